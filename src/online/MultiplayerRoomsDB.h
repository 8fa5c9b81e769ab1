#pragma once
// The online rooms of the main configuration, and each room's bookkeeping
// around a match: the fee and the provisional trophy loss at the start, the
// prize, trophies and streaks at the end.
//
// A room's progress lives in the save (XaPlayerSettings::DataForRoom); every
// change is saved at once. Without player settings the bookkeeping changes
// nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "src/content/ArtSceneDB.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/match/GameArguments.h"
#include "src/online/LockCondition.h"
#include "src/records/save/RoomRecords.h"

class MainConfig;
class XaPlayerSettings;

class MultiplayerRoomsDB : public engine::SettingsAsset {
 public:
  static constexpr const char* kTypeName = "MultiplayerRoomsDB";

  class Room {
   public:
    std::string id;
    std::string displayName;
    std::string rulesText;
    std::string artSceneName;
    std::string serverRoomName_;  // blank: the id
    int32_t lootSeason_ = 0;
    bool isOnlyForEditor = false;
    std::string displaySprite_;
    std::string gameConfigToken_;
    SingleCurrencyPrice fee;
    SingleCurrencyPrice prize;
    int32_t losesTrophy = -3;
    int32_t winTrophy = 3;
    int32_t maxTrophy = 20;
    LockCondition lockCondition;
    ArtSceneDB* artSceneDB_ = nullptr;
    MultiplayerRoomsDB* roomsDb = nullptr;

    void Init(MultiplayerRoomsDB* db);
    ArtSceneDB::ArtSceneDef* artSceneDef() const;
    // The base name (or the id), the configuration token when there is one,
    // then the arena's name and version when the arena is known; no
    // separators.
    std::string serverRoomName() const;
    int32_t lootSeason() const { return lootSeason_; }
    const std::string& displaySprite() const { return displaySprite_; }
    const std::string& gameConfigToken() const { return gameConfigToken_; }
    ArtSceneDB* artSceneDB() const { return artSceneDB_; }

    // The room's save record, created (and saved) when missing; null without
    // player settings.
    ProtoModels::MultiplayerRoomsData::MultiplayerRoomData* data() const;
    bool isPlayed() const;
    bool isSeenUnlocked() const;
    void setSeenUnlocked(bool seen);
    int32_t wonTrophyCount() const;
    void Save() const;
    void MarkThisRoomAsLastPlayed();

    // A match of this room can start only when its fee can be paid.
    bool CanPayFee() const;
    void HookToGameArgumentsCallbacks(GameArguments& ga);
    // Charges the fee and takes the trophies of a loss in advance. A fee
    // the wallet cannot pay starts nothing: false, nothing changed.
    bool OnMatchStart(GameArguments* ga);
    // Settles the match: Won pays the prize and trophies, Lost ends the
    // streaks, Cancel undoes the start (fee back to the count before the
    // match, trophies, play count). Only coin prizes add to totalCoinsWon.
    std::shared_ptr<GameArguments::Winnings> OnMatchEnd(const MatchEndArguments& endArguments);

   private:
    // The next box of the drop sequence into the first free slot.
    void GiveNextBox(XaPlayerSettings& settings, const GameArguments& ga, GameArguments::Winnings& winnings) const;
    // What the start took from the wallet, so a cancel gives back exactly
    // that even above the currency's cap.
    int64_t feePaidAtStart_ = 0;
    bool started_ = false;
  };

  ArtSceneDB* artSceneDB = nullptr;
  std::vector<std::unique_ptr<Room>> rooms_;

  // The catalogue of a main configuration; null when it has none or it was
  // read before RegisterOnlineTypes.
  static MultiplayerRoomsDB* Of(const MainConfig& config);

  const std::vector<Room*>& rooms();
  const std::vector<Room*>& nonEditorRooms();
  const std::vector<Room*>& visibleRooms() { return nonEditorRooms(); }
  Room* GetRoom(const std::string& name) { return GetRoomById(name); }
  Room* GetRoomById(const std::string& id);
  // The save's last room, else the first room; null for an empty catalogue.
  Room* LastRoomPlayed();
  // The first room unlocked by trophies whose unlock the player has not seen.
  Room* FirstNewRoom();
  int32_t MaxPlayedPlayerSeason();

  // {"artSceneDB": {"asset": name}, "rooms": [...]}; a broken catalogue
  // throws std::invalid_argument naming the room and the field.
  void FromJson(const nlohmann::json& json) override;

 private:
  std::vector<Room*> rooms_view_;
  std::vector<Room*> nonEditorRooms_;
};

// Registers the rooms catalogue's asset type; call before the main
// configuration is read.
void RegisterOnlineTypes();
