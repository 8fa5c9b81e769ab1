// Pictures from the local backend: the picture request with its image
// cache, and the fetcher's tickets and batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/bundle/BundleCache.h"
#include "src/backend/TextureRequest.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/doubles/LoopbackHttpServer.h"

namespace {

using namespace backend_test;
using Fetcher = XaFetchTextureIncremental;

// The one pixel that is set carries the id in its red channel, so a mix-up between two pictures
// shows as an unequal texture: id 3 gives 60, id 9 gives 180. Ids above 12 would no longer fit the
// byte; 13 gives 260, which wraps to 4.
engine::Texture2D Picture(int id) {
  engine::Texture2D texture(2, 3);
  texture.SetPixel(1, 2, {static_cast<std::uint8_t>(id * 20), 40, 60, 255});
  return texture;
}

// PNG is lossless, so a reply made from these bytes must decode to exactly Picture(id), and the
// tests can compare whole textures.
std::string PictureBytes(int id) {
  const std::vector<std::uint8_t> png = Picture(id).EncodeToPNG();
  return std::string(png.begin(), png.end());
}

// One call of the fetcher's callback. hadList tells a null result pointer from an empty list,
// which would look the same in results alone.
struct Batch {
  std::vector<Fetcher::TextureResult> results;
  bool hadList = false;
  bool finished = false;
};

class TextureFetchTest : public BackendTest {
 protected:
  // Pictures "p0.png" .. "p<count-1>.png" on the backend.
  std::vector<Fetcher::TextureRequest> StorePictures(int count) {
    std::vector<Fetcher::TextureRequest> list;
    for (int i = 0; i < count; ++i) {
      const std::string name = "p" + std::to_string(i) + ".png";
      EXPECT_TRUE(server_->PutImage(name, PictureBytes(i)));
      // The set id is 100 plus the picture's number, so a test gets the number back from a result
      // by subtracting 100, in whatever order results come.
      list.push_back({100 + i, server_->ImageUrl(name)});
    }
    return list;
  }

  // The callback keeps a reference, so the vector must outlive the ticket. The results are copied
  // out, which leaves the test independent of the fetcher's list once the callback has returned.
  Fetcher::OnIncrementComplete Into(std::vector<Batch>& batches) {
    return [&batches](const std::vector<Fetcher::TextureResult>* results, bool finished) {
      batches.push_back({results ? *results : std::vector<Fetcher::TextureResult>{}, results != nullptr, finished});
    };
  }

  std::shared_ptr<Backend::TextureRequest> RunPicture(std::shared_ptr<Backend::TextureRequest> request) {
    Backend::RequestPtr done = RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(request, cb); });
    // The cast is unchecked. It holds because the callback is handed the request that was
    // executed, and that is a TextureRequest here.
    return std::static_pointer_cast<Backend::TextureRequest>(done);
  }

  std::size_t ImageRequests() const {
    std::size_t n = 0;
    // rfind with start position 0 matches a prefix only, and the comparison adds 0 or 1. Requests
    // to other paths, such as "/client/time", are not counted.
    for (const std::string& path : server_->Paths()) n += path.rfind("/images/", 0) == 0;
    return n;
  }
};

TEST_F(TextureFetchTest, TenPicturesComeInBatchesOfFourAndTheSecondListComesFromTheCache) {
  // The bundle loader's download cache must survive the fetcher's creation.
  const engine::Hash128 bundleHash = engine::Hash128::Compute("bundle");
  ASSERT_TRUE(engine::BundleCache::Write("mainconfig", bundleHash, engine::AsBytes("bundle")).ok());

  std::vector<Fetcher::TextureRequest> list = StorePictures(10);
  // Two ways to fail under ids that stay in the list: 105 points to a name the server does not
  // have, while 107 gets a reply that is no picture.
  list[5].url = server_->ImageUrl("missing.png");
  ASSERT_TRUE(server_->PutImage("p7.png", "not a picture at all"));

  std::vector<Batch> batches;
  Fetcher* fetcher = Fetcher::instance();
  ASSERT_NE(fetcher, nullptr);
  EXPECT_TRUE(engine::BundleCache::IsCached("mainconfig", bundleHash));
  EXPECT_EQ(fetcher->GetTicketForFetchTexturesQueue(list, Into(batches)), 0);
  // Ten requests in batches of four make 4 + 4 + 2, hence three callbacks.
  ASSERT_TRUE(RunFramesUntil([&] { return batches.size() == 3; }));

  std::vector<std::size_t> sizes;
  std::vector<std::int32_t> seen;
  for (const Batch& batch : batches) {
    sizes.push_back(batch.results.size());
    for (const auto& result : batch.results) {
      seen.push_back(result.textureSetId);
      const int id = result.textureSetId - 100;
      if (id == 5 || id == 7) {
        EXPECT_EQ(result.texture, nullptr) << "missing or undecodable: no picture, id " << id;
      } else {
        // The assertion leaves the test on null, before the next line dereferences the texture.
        ASSERT_NE(result.texture, nullptr) << id;
        EXPECT_EQ(*result.texture, Picture(id));
      }
    }
  }
  // Failed pictures take a place in their batch too; without ids 105 and 107 the sizes would add
  // up to 8, not 10.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 4, 2}));
  EXPECT_EQ((std::vector<bool>{batches[0].finished, batches[1].finished, batches[2].finished}),
            (std::vector<bool>{false, false, true}));
  // Sorted because the order in which downloads finish is not part of what is checked; each id
  // must turn up exactly once.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::int32_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
  EXPECT_FALSE(XaRequestCache::instance()->Get<TexturePtr>(list[7].url)) << "what does not decode is not cached";

  // Everything that arrived is answered from the memory cache within the call.
  const std::size_t sent = ImageRequests();
  std::vector<Fetcher::TextureRequest> cached = {list[0], list[9], list[3]};
  std::vector<Batch> again;
  fetcher->GetTicketForFetchTexturesQueue(cached, Into(again));
  // No frame has run since the call, so a batch can be here only if the callback ran inside it.
  // Three pictures fit one batch, which is therefore also the last.
  ASSERT_EQ(again.size(), 1u);
  EXPECT_TRUE(again[0].finished);
  EXPECT_EQ(again[0].results.size(), 3u);
  EXPECT_EQ(ImageRequests(), sent);

  // Six hours later the memory entries have expired: the pictures are fetched again.
  engine::Clock::Advance(engine::TimeSpan::FromHours(6) + engine::TimeSpan(1));
  std::vector<Batch> late;
  fetcher->GetTicketForFetchTexturesQueue({list[0]}, Into(late));
  // This time frames are needed, because the expired entry sends the fetcher back to the server.
  // The count below rises by exactly one.
  ASSERT_TRUE(RunFramesUntil([&] { return late.size() == 1; }));
  EXPECT_EQ(ImageRequests(), sent + 1);
  EXPECT_TRUE(engine::BundleCache::IsCached("mainconfig", bundleHash));
}

TEST_F(TextureFetchTest, TicketsRunInOrderAndAStoppedQueuedTicketIsSkipped) {
  std::vector<Fetcher::TextureRequest> list = StorePictures(6);
  Fetcher* fetcher = Fetcher::instance();
  std::vector<Batch> a, b, c, empty;
  // All four tickets are queued before a frame runs. The first is still busy with its downloads,
  // so the second is waiting when it is stopped.
  const std::int32_t ta = fetcher->GetTicketForFetchTexturesQueue(list, Into(a));
  const std::int32_t tb = fetcher->GetTicketForFetchTexturesQueue({list[0], list[1]}, Into(b));
  fetcher->GetTicketForFetchTexturesQueue({}, Into(empty));
  fetcher->GetTicketForFetchTexturesQueue({list[2]}, Into(c));
  EXPECT_EQ(ta, 0);
  EXPECT_EQ(tb, 1);
  fetcher->StopRequest(tb);
  // The last ticket in the queue is the one to wait for: once it is served, the earlier ones have
  // had their turn, and an empty b means skipped rather than late.
  ASSERT_TRUE(RunFramesUntil([&] { return c.size() == 1; }));
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].results.size(), 4u);
  EXPECT_EQ(a[1].results.size(), 2u);
  EXPECT_TRUE(a[1].finished);
  EXPECT_TRUE(b.empty()) << "the stopped ticket is never served";
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_FALSE(empty[0].hadList) << "an empty list reports once, without results";
  EXPECT_TRUE(empty[0].finished);
  EXPECT_TRUE(c[0].finished);

  // Stopping the running ticket drops its downloads and serves the next one.
  std::vector<Batch> d, e;
  // Without this, the pictures fetched for the first ticket would be answered from memory within
  // the call, and there would be no running ticket left to stop.
  XaRequestCache::instance()->Clear();
  const std::int32_t td = fetcher->GetTicketForFetchTexturesQueue(list, Into(d));
  fetcher->GetTicketForFetchTexturesQueue({list[5]}, Into(e));
  fetcher->StopRequest(td);
  ASSERT_TRUE(RunFramesUntil([&] { return e.size() == 1; }));
  // Extra frames give a dropped download time to arrive. Checking d as soon as e is served could
  // miss a late callback.
  for (int i = 0; i < 10; ++i) engine::Loop::Frame(1.0f / 60.0f);
  EXPECT_TRUE(d.empty());
}

TEST_F(TextureFetchTest, DownloadedImagesAreKeptInTheirFileAndAnswerOfflineAfterARestart) {
  // Four pictures are stored but p0 is left out of the side-by-side downloads, so it has no file
  // entry yet when the one-hour part needs it.
  StorePictures(4);
  // A batch of downloads running side by side.
  std::vector<std::shared_ptr<Backend::TextureRequest>> batch;
  int finished = 0;
  for (int i = 1; i <= 3; ++i) {
    batch.push_back(Backend::TextureRequest::DownloadImage(server_->ImageUrl("p" + std::to_string(i) + ".png"), nullptr));
    // No frame runs between these calls, so the three requests overlap. The batch keeps them alive
    // for reading their results after the callbacks.
    Facade().ExecuteRequest(batch.back(), [&finished](const Backend::RequestPtr&) { ++finished; });
  }
  ASSERT_TRUE(RunFramesUntil([&] { return finished == 3; }));
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(batch[i - 1]->status, RequestStatus::Success) << batch[i - 1]->errorMessage.value_or("");
    EXPECT_EQ(*batch[i - 1]->response(), Picture(i));
  }

  // After the restart, with the server out of reach and the clock more than 270 years on, the file
  // is the one source left. What DownloadImage stores must therefore outlast 99,999 days.
  RestartGame();
  Offline();
  engine::Clock::Advance(engine::TimeSpan::FromDays(99'999));
  for (int i = 1; i <= 3; ++i) {
    auto offline = RunPicture(Backend::TextureRequest::DownloadImage(server_->ImageUrl("p" + std::to_string(i) + ".png"), nullptr));
    ASSERT_EQ(offline->status, RequestStatus::Success) << i;
    EXPECT_EQ(*offline->response(), Picture(i));
  }
  // Three downloads in total, one per picture: the offline answers added none.
  EXPECT_EQ(ImageRequests(), 3u);

  // A picture kept for an hour is gone from the file after it.
  Online();
  auto hour = std::make_shared<Backend::TextureRequest>(server_->ImageUrl("p0.png"));
  hour->cache = CacheStategy::CacheToFile;
  // Built by hand instead of through DownloadImage, so that the lifetime can be set to one hour.
  hour->cacheTimeToLive = engine::TimeSpan::FromHours(1);
  ASSERT_EQ(RunPicture(hour)->status, RequestStatus::Success);
  RestartGame();
  Offline();
  engine::Clock::Advance(engine::TimeSpan::FromHours(1) + engine::TimeSpan::FromSeconds(1));
  // This request sets no lifetime of its own; the one given when the picture was stored decides.
  // One second past the hour the file has no answer, and offline there is no other, so the request
  // ends in an error.
  auto expired = std::make_shared<Backend::TextureRequest>(server_->ImageUrl("p0.png"));
  expired->cache = CacheStategy::CacheToFile;
  EXPECT_EQ(RunPicture(expired)->status, RequestStatus::Error);
}

TEST_F(TextureFetchTest, BytesAndBase64RepliesAndOnesThatDoNotDecode) {
  StorePictures(1);
  // The reply starts like a PNG, so a look at its first bytes is not enough to tell that it does
  // not decode.
  ASSERT_TRUE(server_->PutImage("junk.png", "\x89PNG but nothing after"));
  // The url decides how the server sends the reply and encoding how the request reads it. They are
  // set apart so that a case can make them disagree, as the third one does.
  struct Case {
    std::string url;
    Backend::TextureRequest::EncodingType encoding;
    bool decodes;
  };
  const std::vector<Case> cases = {
      {server_->ImageUrl("p0.png"), Backend::TextureRequest::EncodingType::Bytes, true},
      {server_->ImageUrl("p0.png") + "?encoding=base64", Backend::TextureRequest::EncodingType::Base64, true},
      {server_->ImageUrl("p0.png"), Backend::TextureRequest::EncodingType::Base64, false},  // bytes are no Base64
      {server_->ImageUrl("junk.png"), Backend::TextureRequest::EncodingType::Bytes, false},
      {server_->ImageUrl("junk.png") + "?encoding=base64", Backend::TextureRequest::EncodingType::Base64, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto request = std::make_shared<Backend::TextureRequest>(c.url);
    request->encoding = c.encoding;
    request->cache = CacheStategy::GetFromCache;
    auto done = RunPicture(request);
    EXPECT_EQ(done->status, c.decodes ? RequestStatus::Success : RequestStatus::Error);
    EXPECT_EQ(done->response() != nullptr, c.decodes);
    if (c.decodes) {
      EXPECT_EQ(*done->response(), Picture(0));
    }
    // The cache key is the full address with its query, so the "?encoding=base64" form has an
    // entry of its own.
    EXPECT_EQ(XaImageRequestCache::instance()->Get(c.url) != nullptr, c.decodes) << "only pictures are cached";
    // The first and third cases share an address. Left in the cache, the first one's picture would
    // answer the third, which has to fail on its encoding.
    XaImageRequestCache::instance()->ClearCache();
  }
  EXPECT_EQ(XaImageRequestCache::instance()->fileCache->Count(), 0u) << "memory caching leaves the file alone";
}

// Each kind of reply has its bound; a reply past it is an error that says
// so, and nothing of it is kept.
TEST_F(TextureFetchTest, AReplyPastItsKindsBoundIsAnErrorThatSaysSo) {
  const std::uint64_t pictureBound = backend_detail::kMaxPictureReplyBytes;
  // A valid picture followed by zero bytes. The padding alone equals the bound, so the reply
  // exceeds it by the length of the PNG.
  ASSERT_TRUE(server_->PutImage("huge.png", PictureBytes(1) + std::string(pictureBound, '\0')));
  const std::string tooLarge = "the reply is larger than the " + std::to_string(pictureBound) + " bytes this request takes";

  auto picture = RunPicture(Backend::TextureRequest::DownloadImage(server_->ImageUrl("huge.png"), nullptr));
  EXPECT_EQ(picture->status, RequestStatus::Error);
  EXPECT_EQ(picture->errorMessage, tooLarge);
  EXPECT_EQ(picture->response(), nullptr);
  // DownloadImage stores to the file on success, so a count of 0 shows that the oversized reply
  // left nothing there.
  EXPECT_EQ(XaImageRequestCache::instance()->fileCache->Count(), 0u);

  std::vector<Batch> batches;
  Fetcher::instance()->GetTicketForFetchTexturesQueue({{1, server_->ImageUrl("huge.png")}}, Into(batches));
  ASSERT_TRUE(RunFramesUntil([&] { return !batches.empty() && batches.back().finished; }));
  // The fetcher still reports the picture it could not take: one result with a null texture, not a
  // missing one.
  ASSERT_EQ(batches.back().results.size(), 1u);
  EXPECT_EQ(batches.back().results[0].texture, nullptr);

  // A record: a time far longer than any time.
  doubles::LoopbackHttpServer clock;
  clock.Get("/client/time", [](const httplib::Request&, httplib::Response& res) {
    // One byte past the bound, the smallest reply that must be refused. It consists of digits, so
    // its length is what sets it apart from a number.
    res.set_content(std::string(backend_detail::kMaxRecordReplyBytes + 1, '1'), "text/plain");
  });
  ASSERT_TRUE(clock.Start());
  // Sends the time request to this test's own server, which has to be started first because its
  // address goes into the override.
  XaServerConstants::SetOverrides({.urlBase = clock.BaseUrl()});
  auto time = std::make_shared<Backend::ServerTimeRequest>();
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(time, cb); });
  EXPECT_EQ(time->status, RequestStatus::Error);
  EXPECT_EQ(time->errorMessage, "the reply is larger than the " + std::to_string(backend_detail::kMaxRecordReplyBytes) +
                                    " bytes this request takes");
  EXPECT_FALSE(time->isTimeValid);
}

TEST_F(TextureFetchTest, APictureAddressNamingALocalFileIsRefused) {
  // A real picture on disk: only the address's scheme may refuse it.
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "local-picture.png";
  {
    std::ofstream out(file, std::ios::binary);
    out << PictureBytes(0);
  }
  const std::string url = "file://" + file.string();
  auto request = std::make_shared<Backend::TextureRequest>(url);
  request->cache = CacheStategy::GetFromCache;
  auto done = RunPicture(request);
  EXPECT_EQ(done->status, RequestStatus::Error);
  EXPECT_EQ(done->response(), nullptr);

  std::vector<Batch> batches;
  Fetcher* fetcher = Fetcher::instance();
  ASSERT_NE(fetcher, nullptr);
  fetcher->GetTicketForFetchTexturesQueue({{7, url}}, Into(batches));
  ASSERT_TRUE(RunFramesUntil([&] { return !batches.empty() && batches.back().finished; }));
  std::size_t results = 0;
  for (const Batch& b : batches) {
    for (const Fetcher::TextureResult& r : b.results) {
      ++results;
      EXPECT_EQ(r.texture, nullptr) << r.textureSetId;
    }
  }
  // Guards the loop above, which would pass without checking a thing if no result had come.
  EXPECT_EQ(results, 1u);
  std::filesystem::remove(file);
}

TEST_F(TextureFetchTest, ACachedFileThatNoLongerDecodesIsFetchedAgain) {
  StorePictures(1);
  const std::string url = server_->ImageUrl("p0.png");
  ASSERT_EQ(RunPicture(Backend::TextureRequest::DownloadImage(url, nullptr))->status, RequestStatus::Success);
  // Overwrites the entry under the same key. With a day to live it has not expired, so a second
  // download can come only from the failed decoding.
  XaImageRequestCache::instance()->fileCache->Put(url, engine::AsBytes("damaged"), engine::TimeSpan::FromDays(1));

  // The restart drops the picture held in memory; otherwise the damaged file entry would not be
  // read.
  RestartGame();
  auto again = RunPicture(Backend::TextureRequest::DownloadImage(url, nullptr));
  ASSERT_EQ(again->status, RequestStatus::Success);
  EXPECT_EQ(*again->response(), Picture(0));
  EXPECT_EQ(ImageRequests(), 2u) << "the damaged entry was dropped and the picture downloaded";

  // A second restart, now offline, leaves the file as the only source and so shows that the new
  // download was written back to it.
  RestartGame();
  Offline();
  auto offline = RunPicture(Backend::TextureRequest::DownloadImage(url, nullptr));
  EXPECT_EQ(offline->status, RequestStatus::Success) << "the fresh download replaced the damaged entry";
}

}  // namespace
