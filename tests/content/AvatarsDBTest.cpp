/*
 * Checks lookup, the pick list and the player's choice against a catalogue of three avatars, the
 * middle one belonging to the computer. The store for the player's choice is static, so TearDown
 * empties it to keep it from reaching later tests.
 */
#include "src/content/AvatarsDB.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"

namespace {

class AvatarsDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    db.FromJson(nlohmann::json::parse(R"({"avatars": [
      {"id": "a", "sprite": "pic_a"}, {"id": "cpu", "sprite": "pic_cpu", "isComputerAvatar": true},
      {"id": "b", "sprite": "pic_b"}]})"));
  }
  void TearDown() override { AvatarsDB::SetPlayerAvatarStore({}); }
  AvatarsDB db;
};

TEST_F(AvatarsDBTest, LooksUpByExactIdWithTheDocumentedFallbacks) {
  EXPECT_EQ(db.GetAvatar("b")->sprite, "pic_b");
  EXPECT_EQ(db.GetAvatar("B"), nullptr);
  EXPECT_EQ(db.GetSprite("cpu"), "pic_cpu");
  // An unknown id falls back to the first avatar's picture, while GetAvatar above answers null for
  // it.
  EXPECT_EQ(db.GetSprite("nobody"), "pic_a");
  EXPECT_EQ(db.computerAvatar()->id, "cpu");
  AvatarsDB empty;
  // An empty catalogue has no first avatar to fall back on, so the picture name is empty and the
  // avatar getters give null.
  EXPECT_EQ(empty.GetSprite("a"), "");
  EXPECT_EQ(empty.selectedAvatar(), nullptr);
  EXPECT_EQ(empty.computerAvatar(), nullptr);
  EXPECT_EQ(empty.randomAvatar(), nullptr);
}

TEST_F(AvatarsDBTest, ThePickListIsOneReusedListOfPlayerAvatars) {
  const auto& first = db.avatarsAvailableToPick();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]->id, "a");
  EXPECT_EQ(first[1]->id, "b");
  const auto& second = db.avatarsAvailableToPick();
  EXPECT_EQ(&first, &second);
  // Twenty draws make a slip visible: if all three avatars were drawn evenly, the computer's would
  // stay unseen only about 3 times in 10,000 runs.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(db.randomAvatar()->isComputerAvatar);
}

// The choice lives in the player's save, which the player settings connect
// when they start (tested with the settings); without them nothing is stored.
TEST_F(AvatarsDBTest, WithoutThePlayersSaveTheFirstAvatarIsShownAndAChoiceIsNotStored) {
  EXPECT_EQ(db.selectedAvatar()->id, "a");
  engine::LogCapture log;
  db.SetSelectedAvatar(db.GetAvatar("b"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not stored"));
  EXPECT_EQ(db.selectedAvatar()->id, "a");
}

}  // namespace
