// What the game's own start-up makes ready for the screens after it.
#include <gtest/gtest.h>

#include <string>

#include "app/GameStartup.h"
#include "engine/core/Loop.h"
#include "engine/routine/Routine.h"
#include "src/content/MainConfig.h"
#include "src/economy/LootBoxesDB.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "tests/common/ShippedContent.h"
#include "tests/doubles/TempFolder.h"

namespace {

TEST(GameStartupTest, TheMainConfigurationLoadedAfterStartUpCarriesTheBoxCatalogue) {
  engine::Loop::Reset();
  doubles::TempFolder data;
  std::string error;
  std::unique_ptr<shell::GameStartup> game = shell::GameStartup::Start(data.Path(), {}, error);
  ASSERT_TRUE(game) << error;

  test_common::ShippedContent content;
  MainConfig::Loader loader;
  ASSERT_NE(content.LoadMainConfig(loader), nullptr);

  // Read as the game's own type, not as a bare document: the box slots and
  // the loot road work from it.
  LootBoxesDB* boxes = LootBoxesDB::Of(*loader.config);
  ASSERT_NE(boxes, nullptr);
  EXPECT_FALSE(boxes->dropRates.empty()) << "the shipped drop table";
  MultiplayerRoomsDB* rooms = MultiplayerRoomsDB::Of(*loader.config);
  ASSERT_NE(rooms, nullptr);
  EXPECT_FALSE(rooms->visibleRooms().empty()) << "the shipped rooms";

  engine::Loop::Reset();
  game.reset();
}

}  // namespace
