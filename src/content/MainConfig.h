#pragma once
// The game-content configuration: the ball, loot-box, online-room, avatar
// and currency-shop catalogues. It is a component of the template object
// "mainconfig" inside the content bundle "mainconfig", whose fields name
// the catalogue assets of the bundle ({"asset": "<name>"}).
//
// The rooms, boxes and shop catalogues belong to subsystems built above
// this one; until their types are registered with engine::AssetTypes they
// arrive as engine::JsonAsset (the document as read). The arena catalogue
// is the rooms catalogue's "artSceneDB".
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/scenefile/ComponentTypes.h"
#include "engine/routine/Routine.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/AvatarsDB.h"

class MainConfig : public engine::Cloneable<MainConfig> {
 public:
  static constexpr const char* MAIN_BUNDLE_NAME = "mainconfig";
  static constexpr const char* MAIN_CONFIG_ASSET_NAME = "mainconfig";

  enum class MainConfigLoadType : int32_t { Local = 0, Remote = 1 };

  engine::Ref<BocceBallsDB> balls;
  engine::Ref<engine::SettingsAsset> boxesDB;   // LootBoxesDB
  engine::Ref<engine::SettingsAsset> roomsDB;   // MultiplayerRoomsDB
  engine::Ref<AvatarsDB> avatarsDB;
  engine::Ref<engine::SettingsAsset> shopDB_;   // CurrencyShopDB

  // The rooms catalogue's arena catalogue.
  ArtSceneDB* artDB() const { return artDB_.Get(); }
  engine::SettingsAsset* shop() const { return shopDB_.Get(); }

  // Gets the shop ready (registers it with the store and asks for its
  // items) when the shop catalogue's type has an Init (SettingsAssetInit).
  void Init();

  // Reads the fields from a scene file; resolves the rooms catalogue's
  // arena catalogue and the balls' look templates from the same bundle.
  static void ReadFields(MainConfig& config, const engine::FieldReader& fields);

  class Loader {
   public:
    bool IsDone = false;
    bool IsError = false;
    bool IsNewVersionNeeded = false;
    float Progress = 0;
    MainConfig* config = nullptr;

    // The loading routine; nothing runs until the caller steps it, once per
    // frame, until it reports no more steps.
    engine::Routine Load(MainConfigLoadType loadType);
    bool IsDownloadMessageSet() const;
    std::string DownloadMessage() const;
    void DoneError();

    // The storage host's folder of this game's bundles (a setting; the
    // folder path ends in "bocce_vorla_ab/").
    static std::string RemoteUri();
    static void SetRemoteUri(std::string uri);  // empty: the default
    static std::string LocalUri();
  };

 private:
  engine::Ref<ArtSceneDB> artDB_;
};
