// The picture cache in memory and in its own file.
#include <gtest/gtest.h>

#include <fstream>

#include "src/backend/ImageRequestCache.h"
#include "tests/backend/BackendTestSupport.h"

namespace {

using namespace backend_test;

// Checks how long a picture stays available through the cache's two layers: the map in memory and
// the file store that Put fills as well when its last argument is true. The tests move the engine
// clock by hand and use RestartGame to lose the memory layer while the file remains.
class ImageCacheTest : public BackendTest {
 protected:
  static TexturePtr Picture(std::uint8_t red) {
    auto texture = std::make_shared<engine::Texture2D>(3, 2);
    texture->SetPixel(1, 1, {red, 20, 30, 255});
    return texture;
  }
  XaImageRequestCache& Cache() { return *XaImageRequestCache::instance(); }
};

TEST_F(ImageCacheTest, AFilePictureOutlivesARestartWithItsRemainingLifetime) {
  // A null picture is not stored even with the file flag set; the file count of 1 below would
  // otherwise be 2.
  Cache().Put("none", nullptr, engine::TimeSpan::FromHours(1), true);
  EXPECT_TRUE(Cache().cache.empty());
  Cache().Put("http://pics/a.png", Picture(200), engine::TimeSpan::FromHours(2), true);
  Cache().Put("http://pics/b.png", Picture(100), engine::TimeSpan::FromHours(2), false);
  EXPECT_EQ(Cache().fileCache->Count(), 1u) << "only the file flag writes the file";

  RestartGame();
  engine::Clock::Advance(engine::TimeSpan::FromHours(1));
  EXPECT_EQ(Cache().Get("http://pics/b.png"), nullptr) << "memory entries end with the process";
  TexturePtr a = Cache().Get("http://pics/a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*a, *Picture(200));
  EXPECT_EQ(Cache().Get("http://pics/a.png"), a) << "now served from memory";
  // Put gave 2 hours and 1 had passed when the file was read, so the copy in memory may live 1
  // hour more, not a fresh 2.
  engine::Clock::Advance(engine::TimeSpan::FromHours(1) + engine::TimeSpan(1));
  EXPECT_EQ(Cache().Get("http://pics/a.png"), nullptr) << "the file's remaining hour has passed";
  EXPECT_TRUE(Cache().cache.empty());
}

TEST_F(ImageCacheTest, PuttingAKeyAgainReplacesThePictureAndRestartsItsLifetime) {
  Cache().Put("k", Picture(1), engine::TimeSpan::FromMinutes(10), false);
  engine::Clock::Advance(engine::TimeSpan::FromMinutes(8));
  TexturePtr second = Picture(2);
  Cache().Put("k", second, engine::TimeSpan::FromMinutes(10), false);
  // Now 16 minutes after the first Put but 8 after the second, so a 10-minute lifetime counted
  // from the first would have ended.
  engine::Clock::Advance(engine::TimeSpan::FromMinutes(8));
  EXPECT_EQ(Cache().Get("k"), second);
  Cache().ClearCache();
  EXPECT_EQ(Cache().Get("k"), nullptr);
}

TEST_F(ImageCacheTest, AFileEntryThatNoLongerDecodesIsDroppedAndSaved) {
  // Goes straight to the file store, because the cache's own Put takes pictures, not bytes.
  Cache().fileCache->Put("broken", engine::AsBytes("not a picture"), engine::TimeSpan::FromHours(1));
  Cache().Put("good", Picture(9), engine::TimeSpan::FromHours(1), true);
  RestartGame();
  EXPECT_EQ(Cache().Get("broken"), nullptr);
  EXPECT_EQ(Cache().fileCache->Count(), 1u);
  RestartGame();
  EXPECT_EQ(Cache().fileCache->Count(), 1u) << "the drop was saved";
  EXPECT_NE(Cache().Get("good"), nullptr);
}

}  // namespace
