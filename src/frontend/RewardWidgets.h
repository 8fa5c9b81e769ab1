#pragma once
// The result screen's rewards: the won box with its season, the prize pot
// and the coins that fly from it.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "src/economy/LootBoxesDB.h"
#include "src/economy/SingleCurrencyPrice.h"

class MainConfig;

class RewardCoinsAnimation : public engine::Cloneable<RewardCoinsAnimation> {
 public:
  engine::Ref<engine::Transform> target;  // where the coins fly to

  void Show(engine::Vector3 worldPosition);
};

class RewardBox : public engine::Cloneable<RewardBox> {
 public:
  engine::Ref<engine::Image> boxImage;
  engine::Ref<engine::TextLabel> seasonLabel;

  // Hidden without a box.
  void Init(MainConfig* config, const LootBoxesDB::BoxDescriptor* box, int season);
};

class RewardPot : public engine::Cloneable<RewardPot> {
 public:
  engine::Ref<engine::TextLabel> prizeLabel;
  engine::Ref<RewardCoinsAnimation> reward;
  std::vector<engine::Ref<RewardCoinsAnimation>> feeStreams;

  // Hidden without a prize; otherwise shows "<cost> <currency icon>".
  void Init(const SingleCurrencyPrice* prize);
  void Hide();
  // The fee coins streaming in while a match is being found.
  void ShowFeeStreams();
  void ShowPrizeAnimation(engine::Vector3 worldPosition);
};
