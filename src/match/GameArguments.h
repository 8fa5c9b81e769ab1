#pragma once
// Everything one match needs. A menu builds it, the match screen completes
// it and every match component reads it; the pieces of a match find each
// other only through it. The match screen, the container and the actions
// share it (std::shared_ptr); the rules and the players point back at it
// without owning it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/ArtSceneLoading.h"
#include "src/content/MainConfig.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/frontend/WinScreen.h"
#include "src/match/BoccePlayer.h"

namespace engine::physics {
class World;
}
class BocceGameScreen;
class GameContainer;
class GameMechanicsUI;
class IGameType;
class MatchEndArguments;
class RoomServer;

class GameArguments {
 public:
  // The rewards the menu hands back for the win screen.
  class Winnings {
   public:
    int32_t season = 0;
    BoxDescriptorHandle box;
    std::shared_ptr<SingleCurrencyPrice> prize = std::make_shared<SingleCurrencyPrice>();
    bool showNextMatch = false;
  };

  // Called at the end of a match; returns the winnings to show (or none).
  using MatchEndDelegate = engine::Delegate<std::shared_ptr<Winnings>(const MatchEndArguments&)>;

  // --- fields (declaration order)
  // The arena definition; its name is what the load sequence loads when no
  // arena is given.
  ArtSceneDB::ArtSceneDef* artSceneDef = nullptr;
  engine::Ref<MainConfig> mainConfig;
  engine::Ref<BocceBallsDB> bocceBallsDB;
  engine::Ref<ArtScene> artScene;
  std::vector<std::shared_ptr<BoccePlayer>> players;
  engine::Ref<GameContainer> gameContainer;
  engine::Ref<GameMechanicsUI> ui;
  engine::Ref<BocceGameScreen> gameScreen;
  engine::Ref<engine::Camera> uiCamera;
  engine::Vector3 gameOffset;
  // The physics world this match's bodies live in; none: the default world
  // (a match beside another on one device has its own, standing at the
  // game offset).
  engine::physics::World* physicsWorld = nullptr;
  bool copyArtScene = false;
  RoomServer* roomServer = nullptr;
  std::shared_ptr<IGameType> gameType;
  std::vector<BallIdAndLevel> balls;
  std::shared_ptr<ArtSceneLoading::LoadRequest> loadRequest;
  int32_t turnCount = 3;
  engine::Delegate<void(bool)> onGameEnded;
  int32_t roomTrophiesAtStart = 0;
  bool useClosestBall = false;
  engine::Delegate<void(GameArguments*)> onMatchStart;
  MatchEndDelegate onMatchEnd;

  // physicsWorld, else the default world (none when neither is set).
  engine::physics::World* PhysicsWorld() const;

  // The player at that position; an index outside the list throws
  // std::out_of_range (a programming error).
  BoccePlayer* GetPlayer(int index) const;
  // The first player with that id (ordinal comparison), or null.
  BoccePlayer* GetPlayer(const std::string& playerId) const;
  // The first player whose id differs, or null.
  BoccePlayer* GetOtherPlayer(const std::string& playerId) const;
};

// The result handed to the menu, always from the side of player index 0.
class MatchEndArguments {
 public:
  enum class EndType : int32_t { Won = 0, Lost = 1, Cancel = 2 };
  EndType endType = EndType::Won;
  GameArguments* gameArguments = nullptr;
};
