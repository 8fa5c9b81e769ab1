/*
 * Switches the result screen's reward widgets on or off and fills them, so one widget can be set
 * up again for another result.
 */
#include "src/frontend/RewardWidgets.h"

#include "src/foundation/Xa.h"

void RewardCoinsAnimation::Show(engine::Vector3 worldPosition) {
  GetGameObject()->SetActive(true);
  if (engine::Transform* t = target.Get()) t->SetPosition(worldPosition);
}

void RewardBox::Init(MainConfig* config, const LootBoxesDB::BoxDescriptor* box, int season) {
  (void)config;  // the season caption is the catalogue's own format
  if (!box) {
    // The old picture and caption stay in place, unseen until the next box replaces them.
    GetGameObject()->SetActive(false);
    return;
  }
  GetGameObject()->SetActive(true);
  Xa::SetSprite(boxImage, box->sprite);
  Xa::ChangeText(seasonLabel, LootBoxesDB::FormatSeason(season));
}

void RewardPot::Init(const SingleCurrencyPrice* prize) {
  // Done before the prize check, so coins from an earlier use are hidden whether or not there is a
  // prize now.
  Xa::Hide(reward);
  Xa::Hide(feeStreams);
  if (!prize) {
    GetGameObject()->SetActive(false);
    return;
  }
  GetGameObject()->SetActive(true);
  Xa::ChangeText(prizeLabel, std::to_string(prize->cost) + " " + prize->CurrencyRichTextString());
}

void RewardPot::Hide() {
  Xa::Hide(reward);
  Xa::Hide(feeStreams);
  GetGameObject()->SetActive(false);
}

void RewardPot::ShowFeeStreams() { Xa::Show(feeStreams); }

void RewardPot::ShowPrizeAnimation(engine::Vector3 worldPosition) {
  // Init and Hide keep the coins hidden; this call activates them and moves their target to the
  // given world position.
  if (RewardCoinsAnimation* r = reward.Get()) r->Show(worldPosition);
}
