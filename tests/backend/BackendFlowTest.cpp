// The request frame and the player-id and nonce flows end to end against
// the local backend on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUID.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/doubles/LoopbackHttpServer.h"

namespace {

using namespace backend_test;
using ProtoModels::CloudSyncData;

// Builds a save with a single file. The data goes in as Base64, so a test that compares contents
// has to decode the field first. The guid comes from the key: two saves with the key
// "player.bytes" both carry "g-player.bytes" and differ in revision and data alone.
CloudSyncData SaveWith(const std::string& key, const std::string& data, int revision = 1) {
  CloudSyncData save;
  CloudSyncData::CloudSyncFile file;
  file.key = key;
  file.revision = revision;
  file.guid = "g-" + key;
  file.data = engine::Base64Encode(data);
  save.files.push_back(file);
  return save;
}

// Yields nullopt for absent bytes. Otherwise the result is whatever the loader leaves in the
// optional, so callers assert that it holds a value before they read its files or its snapshot id.
std::optional<CloudSyncData> Decoded(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  std::optional<CloudSyncData> record;
  ProtoIO::LoadFromByteStream<CloudSyncData>(engine::AsBytes(*bytes), record);
  return record;
}

// A loopback listener that speaks just enough HTTP to drop a connection on
// cue: it reads each request whole (headers and body), then follows its
// script for that connection: hold it until Release(), then drop it without
// a word or answer it. Connections past the script are answered 200 "ok".
class ScriptedListener {
 public:
  // The script entry for one connection. The hold comes first and then the drop or the reply, so
  // {drop, hold} means "keep waiting, then close silently". A drop wins over everything that would
  // be sent, and a non-empty raw replaces status and body together.
  struct Turn {
    bool drop = false;
    int status = 200;
    std::string body = "ok";
    bool hold = false;
    std::string raw;  // sent instead of a well-formed reply when not empty
  };

  // The address leaves its port at zero, so the system picks a free one and getsockname reads it
  // back. Listeners can then follow one another without agreeing on a port. If a step fails, port_
  // stays 0 and no thread starts, which the destructor allows for.
  explicit ScriptedListener(std::vector<Turn> script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    // Started as the last step of the body: by now the mutex, the condition variable and the
    // flags, though declared after thread_, are constructed, and the listening socket is ready for
    // Serve() to poll.
    thread_ = std::thread([this] { Serve(); });
  }

  // The order matters: raise the flag, wake a turn that is being held, join, and close the
  // listening socket last. Closing it before the join would let the thread poll a descriptor that
  // is gone or already reused.
  ~ScriptedListener() {
    {
      // The flag changes under the mutex so that a held turn can't test its predicate, miss the
      // change and then sleep through the notification.
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }

  // Ends in a slash because request paths are appended without a leading one, as in "client/time".
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  // Each connection's request as it came: headers and body.
  std::vector<std::string> Requests() const {
    // Returns a copy taken under the lock, since the serving thread may append and reallocate the
    // vector at any moment. There is one entry per connection served so far, so its size is also
    // the number of sends.
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Waits (generously) until `count` requests have come in.
  bool AwaitRequests(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return requests_.size() >= count; });
  }
  // Lets a held connection go on with its turn; waits until it has.
  bool Release() {
    std::unique_lock lock(mutex_);
    // Call this once the held request shows up in Requests(). Earlier, holding_ is still false, so
    // the wait would return at once, and Serve() would clear released_ when the request came in,
    // leaving the turn held.
    released_ = true;
    changed_.notify_all();
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return !holding_; });
  }

 private:
  // Serves one connection at a time on its own thread. The turn number is simply the count of
  // connections accepted before, so a client that sends again after a drop gets the next entry of
  // the script.
  void Serve() {
    for (std::size_t turn = 0;; ++turn) {
      int connection = -1;
      while (connection < 0) {
        {
          std::lock_guard lock(mutex_);
          if (stopped_) return;
        }
        // The short poll lets the loop look at stopped_ about every 20 ms; a plain blocking accept
        // would keep the destructor's join waiting for a client that never comes. A failed accept
        // leaves -1 and the loop tries again.
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) connection = ::accept(listener_, nullptr, nullptr);
      }
      const std::string request = ReadRequest(connection);
      const Turn t = turn < script_.size() ? script_[turn] : Turn{};
      {
        // Recording the request, setting holding_ and clearing released_ form one critical
        // section. A test that sees the request therefore also finds the hold in place, and a
        // release meant for an earlier turn can't let this one through.
        std::unique_lock lock(mutex_);
        requests_.push_back(request);
        holding_ = t.hold;
        released_ = false;
        changed_.notify_all();
        // The wait gives up the mutex, so Requests() and Release() work while the connection is
        // held. The stop flag is in the predicate too, so that a test that ends early can still
        // tear the listener down.
        if (t.hold) changed_.wait(lock, [&] { return released_ || stopped_; });
      }
      if (!t.drop) {
        // The length is computed from the body, and the reply announces the close that follows it.
        // A raw text goes out untouched, which is how a script sends something that is not valid
        // HTTP.
        const std::string reply = !t.raw.empty() ? t.raw : "HTTP/1.1 " + std::to_string(t.status) + " Scripted\r\nContent-Length: " +
                                  std::to_string(t.body.size()) + "\r\nConnection: close\r\n\r\n" + t.body;
        (void)!::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
      ::shutdown(connection, SHUT_RDWR);
      ::close(connection);
      {
        // Cleared after the socket is closed, not when the hold ends. When Release() returns true,
        // the drop or the reply has therefore already been played on the connection.
        std::lock_guard lock(mutex_);
        holding_ = false;
      }
      changed_.notify_all();
    }
  }

  // Reads until the headers and the announced body are in. The target is unknown until the blank
  // line arrives: with that line at offset 100 and "Content-Length: 25", want becomes 100 + 4 + 25
  // = 129 bytes. Without the header the body counts as empty. A time-out, an error or a close by
  // the peer ends the loop, and the text read so far is returned.
  static std::string ReadRequest(int connection) {
    std::string text;
    std::size_t want = std::string::npos;
    char buffer[4096];
    while (want == std::string::npos || text.size() < want) {
      pollfd p{connection, POLLIN, 0};
      // Bounds each wait for more bytes, so a client that stalls in mid-request can't block the
      // thread for good.
      if (::poll(&p, 1, 30'000) <= 0) break;
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      const std::size_t end = text.find("\r\n\r\n");
      if (want == std::string::npos && end != std::string::npos) {
        std::size_t length = 0;
        const std::size_t at = text.find("Content-Length: ");
        // The name must stand before the blank line, so the same words inside a body are not taken
        // for the header. The 16 skips "Content-Length: " with its space, and stoul stops at the
        // line end after the digits.
        if (at != std::string::npos && at < end) length = std::stoul(text.substr(at + 16));
        want = end + 4 + length;
      }
    }
    return text;
  }

  std::vector<Turn> script_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Guards requests_ and the three flags below. The script, the socket and the port need no lock:
  // they are set before the thread starts, and the socket is closed after the join. It is mutable
  // so that the const Requests() can lock it.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> requests_;
  // True from the moment a held request is recorded until its connection has been closed;
  // Release() waits for it to fall.
  bool holding_ = false;
  bool released_ = false;
  bool stopped_ = false;
};

// Adds the cloud-sync round trips that most scenarios start from. Both helpers run the full facade
// routine, id lookup and nonce included, and hand back the finished request, whose status the
// tests check before they cast it to read the response.
class BackendFlowTest : public BackendTest {
 protected:
  // A snapshot upload through the facade's cloud-sync routine.
  Backend::RequestPtr Upload(const CloudSyncData& save, int snapshotId) {
    auto request = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
    request->AddData(save);
    // The snapshot id orders the copies at the server: a lower one than the stored copy's doesn't
    // replace it. Tests pick the number to decide whether an upload should win.
    request->SetVersionInfo(snapshotId, "guid-" + std::to_string(snapshotId));
    return RunToCallback([&](Backend::OnComplete done) { Facade().UpdateCSData(request, done); });
  }

  Backend::RequestPtr Download() {
    auto request = std::make_shared<Backend::GetCloudSyncDataRequest>();
    return RunToCallback([&](Backend::OnComplete done) { Facade().GetCSData(request, done); });
  }

  // Reads the id from the storage file, not from the facade's memory, so a test can tell what
  // would outlast a restart. A missing file and a file without an id both give the empty string.
  std::string StoredPid() {
    std::optional<ProtoModels::RequestsBackendStorage> stored;
    ProtoIO::LoadFromFile<ProtoModels::RequestsBackendStorage>(Backend::storageFilename, stored);
    return stored && stored->lastKnownPid ? *stored->lastKnownPid : std::string();
  }
};

TEST_F(BackendFlowTest, AFirstRunWithoutNetworkSendsNothingAndHandsTheRequestBackNotSent) {
  Offline();
  auto request = std::make_shared<Backend::XaServerPlayerMessages>();
  // With no stored id and no network the id step yields nothing, so the request itself never
  // starts. The callback still comes, with the very object that was passed in, and NotSent sets
  // this apart from Error, which stands for an exchange that was tried and failed.
  Backend::RequestPtr done = RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequestWithPid(request, cb); });
  EXPECT_EQ(done, request);
  EXPECT_EQ(request->status, RequestStatus::NotSent);
  EXPECT_TRUE(server_->Paths().empty());
  EXPECT_EQ(StoredPid(), "");
  EXPECT_FALSE(XaFileIO::instance()->FileExists(Backend::storageFilename)) << "nothing to store, nothing written";
}

TEST_F(BackendFlowTest, TheIdThenTheNonceThenTheRequestAreSentAndTheSaveSurvivesABackendRestart) {
  Backend::RequestPtr upload = Upload(SaveWith("player.bytes", "first save"), 0);
  ASSERT_EQ(upload->status, RequestStatus::Success) << upload->errorMessage.value_or("");
  // The order is part of the contract: the id is looked up first, then a nonce is fetched, and the
  // update that uses both goes last.
  EXPECT_EQ(server_->Paths(), (std::vector<std::string>{"/users/getId", "/client/nonce", "/cs/update"}));
  const std::string pid = Facade().cachedPlayerId();
  EXPECT_FALSE(pid.empty());
  EXPECT_EQ(server_->PlayerIdFor(*XaUID::InstallId()), pid);
  EXPECT_EQ(StoredPid(), pid);
  const auto* accepted = static_cast<Backend::UpdateCloudSyncDataRequest&>(*upload).response();
  ASSERT_NE(accepted, nullptr);
  EXPECT_EQ(accepted->snapshotId, 0);

  // A second exchange knows the id in memory: no lookup goes out.
  server_->ClearPaths();
  Backend::RequestPtr newer = Upload(SaveWith("player.bytes", "second save", 2), 1);
  ASSERT_EQ(newer->status, RequestStatus::Success);
  // Only the id is kept between exchanges. A nonce is good for one use, so each update fetches its
  // own.
  EXPECT_EQ(server_->Paths(), (std::vector<std::string>{"/client/nonce", "/cs/update"}));

  // Both sides restart, so neither the save nor the player id can come from memory: the server has
  // to have kept the save, and the client has to arrive at the same id again.
  RestartServer();
  RestartGame();
  Backend::RequestPtr download = Download();
  ASSERT_EQ(download->status, RequestStatus::Success) << download->errorMessage.value_or("");
  const auto* save = static_cast<Backend::GetCloudSyncDataRequest&>(*download).response();
  ASSERT_NE(save, nullptr);
  ASSERT_EQ(save->files.size(), 1u);
  EXPECT_EQ(engine::Base64DecodeText(*save->files[0].data), "second save");
  EXPECT_EQ(Facade().cachedPlayerId(), pid) << "the same install keeps its player id";
}

// The install id obtains the player id, and the player id is the player's
// credential at the backend: both files are the owner's only, also when an
// earlier version left them open or the umask is 000.
TEST_F(BackendFlowTest, TheInstallIdAndTheStoredPlayerIdAreTheOwnersOnly) {
  const std::filesystem::path uid = data_ / XaUID::filePath;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // permissions change and before InstallId() reads it.
  std::ofstream(uid) << "0f0e0d0c-0b0a-4908-8706-050403020100";
  std::filesystem::permissions(uid, std::filesystem::perms::all);
  // With no umask a newly created file gets every permission its creator asks for, so 0600 below
  // has to come from the code under test. The umask belongs to the whole process and is put back
  // before the first ASSERT, which could leave the test early.
  const mode_t umaskBefore = ::umask(0);
  EXPECT_EQ(XaUID::InstallId(), "0f0e0d0c-0b0a-4908-8706-050403020100");
  const Backend::RequestPtr upload = Upload(SaveWith("player.bytes", "mine"), 0);
  ::umask(umaskBefore);
  ASSERT_EQ(upload->status, RequestStatus::Success);
  EXPECT_EQ(server_->PlayerIdFor("0f0e0d0c-0b0a-4908-8706-050403020100"), Facade().cachedPlayerId());
  // Keeps the permission bits and drops the file type. A file that can't be examined gives -1,
  // which matches no mode, so a missing file fails the check too.
  auto mode = [](const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
  };
  EXPECT_EQ(mode(uid), 0600);
  EXPECT_EQ(mode(data_ / Backend::storageFilename), 0600);
}

TEST_F(BackendFlowTest, AnOlderSnapshotDoesNotReplaceTheStoredOne) {
  ASSERT_EQ(Upload(SaveWith("player.bytes", "v5"), 5)->status, RequestStatus::Success);
  // Success here means that the exchange worked, not that the upload was stored. The caller learns
  // which copy won from the snapshot id in the reply: 4 was sent and 5 comes back.
  Backend::RequestPtr stale = Upload(SaveWith("player.bytes", "v4"), 4);
  ASSERT_EQ(stale->status, RequestStatus::Success);
  const auto* reply = static_cast<Backend::UpdateCloudSyncDataRequest&>(*stale).response();
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->snapshotId, 5) << "the server answers with the copy it keeps";
  std::optional<CloudSyncData> kept = Decoded(server_->StoredSave(Facade().cachedPlayerId()));
  ASSERT_TRUE(kept);
  EXPECT_EQ(engine::Base64DecodeText(*kept->files[0].data), "v5");
}

TEST_F(BackendFlowTest, AReplayedNonceOrSignatureIsRefusedAndABadSignatureToo) {
  ASSERT_EQ(Upload(SaveWith("player.bytes", "kept"), 0)->status, RequestStatus::Success);
  // The same signed request again, as an eavesdropper would send it.
  auto request = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
  request->AddData(SaveWith("player.bytes", "replayed"));
  // ExecuteRequest() adds neither an id nor a nonce, unlike the routine behind Upload(), so both
  // are set by hand. That is what makes it possible to send the very same request again.
  request->SetPid(Facade().cachedPlayerId());
  request->SetVersionInfo(7, "g7");
  auto nonce = std::make_shared<Backend::NonceRequest>();
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(nonce, cb); });
  ASSERT_EQ(nonce->status, RequestStatus::Success);
  request->nonce = nonce->nonce();
  ASSERT_EQ(RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(request, cb); })->status,
            RequestStatus::Success);
  // Within the same second the address and its signature are the same.
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(request, cb); });
  // The object is used again, so its status goes from Success to Error. The first refusal is of
  // the repeated signature, before the nonce is judged; a second later the signature is new and
  // the spent nonce is what gets refused.
  EXPECT_EQ(request->status, RequestStatus::Error);
  EXPECT_EQ(request->errorMessage, "replayed request");
  // A second later: a new signature, the same nonce.
  engine::Clock::Advance(engine::TimeSpan::FromSeconds(1));
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(request, cb); });
  EXPECT_EQ(request->status, RequestStatus::Error);
  EXPECT_EQ(request->errorMessage, "bad or used nonce");

  // A key the backend does not share.
  XaServerConstants::SetOverrides({.privateKey = std::string("not-the-key")});
  auto forged = std::make_shared<Backend::XaServerPlayerMessages>();
  forged->SetPid(Facade().cachedPlayerId());
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(forged, cb); });
  EXPECT_EQ(forged->status, RequestStatus::Error);
  EXPECT_EQ(forged->errorMessage, "bad signature");
  std::optional<CloudSyncData> kept = Decoded(server_->StoredSave(Facade().cachedPlayerId()));
  ASSERT_TRUE(kept);
  // Version 7 is the copy from the one accepted send, which replaced the first upload's version 0.
  // None of the refused requests changed it.
  EXPECT_EQ(kept->snapshotId, 7);
}

TEST_F(BackendFlowTest, AFailedLookupAnswersWithTheStoredIdAndSaysSo) {
  ASSERT_EQ(Upload(SaveWith("player.bytes", "x"), 0)->status, RequestStatus::Success);
  const std::string pid = Facade().cachedPlayerId();
  RestartGame();
  // Faults are set by path without a leading slash, whereas Paths() and CountOf() report paths
  // with one.
  server_->SetFault(Fault::ServerError, "users/getId");
  Backend::RequestPtr lookup = RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteGetPlayerId(cb); });
  auto& id = static_cast<Backend::IdRequest&>(*lookup);
  // The failed lookup still ends in Success because the id from the storage file stands in for the
  // reply. A caller who needs to know whether the backend confirmed the id has to look at
  // isStoredId.
  EXPECT_EQ(id.status, RequestStatus::Success);
  EXPECT_EQ(id.pid(), pid);
  EXPECT_TRUE(id.isStoredId);
  EXPECT_TRUE(Facade().memoryCachedPlayerId.empty()) << "the next lookup asks the backend again";

  server_->SetFault(Fault::None, "users/getId");
  Backend::RequestPtr fresh = RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteGetPlayerId(cb); });
  // With the backend answering again, the id counts as confirmed and is kept in memory, which the
  // fallback above left empty on purpose.
  EXPECT_FALSE(static_cast<Backend::IdRequest&>(*fresh).isStoredId);
  EXPECT_EQ(Facade().memoryCachedPlayerId, pid);
}

TEST_F(BackendFlowTest, AFailedLookupStillFetchesTheNonceAndLeavesTheSyncNotSent) {
  // Nothing has been stored in this test, so the lookup has no saved id to fall back on. The flow
  // still goes on to the nonce and stops only before the sync request, which would have had no
  // player to name.
  server_->SetFault(Fault::ServerError, "users/getId");
  Backend::RequestPtr download = Download();
  EXPECT_EQ(download->status, RequestStatus::NotSent);
  EXPECT_EQ(server_->Paths(), (std::vector<std::string>{"/users/getId", "/client/nonce"}));
}

TEST_F(BackendFlowTest, AnUpdateWithAFailedNonceReportsNotSent) {
  engine::LogCapture log;
  // A 200 with an empty body counts as a failed nonce, just as an error status does, so the update
  // is held back.
  server_->SetFault(Fault::EmptyOk, "client/nonce");
  auto update = std::make_shared<Backend::UpdateRequest>(3, "Ann", "IT");
  update->SetScore(42);
  Backend::RequestPtr done = RunToCallback([&](Backend::OnComplete cb) { Facade().UpdateUser(update, cb); });
  EXPECT_EQ(done->status, RequestStatus::NotSent);
  // The traced line ends with the status and is written for a withheld update as well, so the word
  // "success" in it says nothing about the outcome.
  EXPECT_TRUE(log.Contains("Update success NotSent"));
  EXPECT_EQ(server_->CountOf("/comp/update"), 0u);

  server_->SetFault(Fault::None, "client/nonce");
  auto second = std::make_shared<Backend::UpdateRequest>(3, "Ann", "IT");
  second->SetScore(42);
  ASSERT_EQ(RunToCallback([&](Backend::OnComplete cb) { Facade().UpdateUser(second, cb); })->status,
            RequestStatus::Success);
  EXPECT_TRUE(log.Contains("Update success Success"));
  // One score, not two: the update that was withheld earlier isn't sent later, once the nonce
  // works again.
  ASSERT_EQ(server_->Scores().size(), 1u);
  EXPECT_EQ(server_->Scores()[0].score, 42);
  EXPECT_EQ(server_->Scores()[0].leadVersion, 3);

  auto lead = std::make_shared<Backend::LeaderboardsRequest>(3, "IT");
  Backend::RequestPtr board =
      RunToCallback([&](Backend::OnComplete cb) { Facade().GetCompetitionLeaderboards(lead, cb); });
  ASSERT_EQ(board->status, RequestStatus::Success);
  ASSERT_NE(lead->response(), nullptr);
  ASSERT_EQ(lead->response()->leaderboards.size(), 1u);
  ASSERT_TRUE(lead->response()->leaderboards[0].player.has_value());
  EXPECT_EQ(lead->response()->leaderboards[0].player->score, "42");
}

TEST_F(BackendFlowTest, TheAllInterfacesFlowWithholdsARequestWhoseNonceFailed) {
  server_->SetFault(Fault::ServerError, "client/nonce");
  auto challenge = std::make_shared<Backend::GetUserChallenge>();
  challenge->challengeId = "c1";
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequestAllInterfacesRequest(challenge, cb); });
  // NotSent and the zero count belong together: the status reports that the request was held back,
  // and the count shows that it never reached the server.
  EXPECT_EQ(challenge->status, RequestStatus::NotSent);
  EXPECT_EQ(server_->CountOf("/getchallengefromid"), 0u);
}

TEST_F(BackendFlowTest, TheNonceFlowSendsTheNonceTheRequestWasGiven) {
  doubles::LoopbackHttpServer recorder;
  // The recorder takes the backend's place and plays its nonce endpoint, so the test can look at
  // the exact parameters that arrive. The player id is set by hand below because this flow makes
  // no lookup.
  recorder.Get("/client/nonce", [](const httplib::Request&, httplib::Response& res) { res.set_content("n-1", "text/plain"); });
  recorder.Get("/getchallengefromid",
               [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(), "text/plain"); });
  ASSERT_TRUE(recorder.Start());
  XaServerConstants::SetOverrides({.urlBase = recorder.BaseUrl()});
  auto challenge = std::make_shared<Backend::GetUserChallenge>();
  challenge->challengeId = "c1";
  challenge->SetPid("p-9");
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequestWithNonce(challenge, cb); });
  const std::vector<doubles::RecordedRequest> seen = recorder.Requests();
  // Exactly the nonce and then the challenge; it is an ASSERT because the lines below index the
  // second entry.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Param("challengeId"), "c1");
  EXPECT_EQ(seen[1].Param("playerId"), "p-9");
  EXPECT_EQ(seen[1].Param("nonce"), "n-1");
  EXPECT_EQ(challenge->status, RequestStatus::Error) << "an empty reply is no answer";
}

TEST_F(BackendFlowTest, CallWhenRequestCompleteWaitsUntilTheRequestHasFinished) {
  auto time = std::make_shared<Backend::ServerTimeRequest>();
  int calls = 0;
  // The watcher is attached before the request has been run at all. It has to stay silent through
  // idle frames, when the status is still NotSent, and fire once after the request ends.
  Facade().CallWhenRequestComplete(time, [&](const Backend::RequestPtr& r) {
    EXPECT_NE(r->status, RequestStatus::NotSent);
    ++calls;
  });
  for (int i = 0; i < 3; ++i) engine::Loop::Frame(1.0f / 60.0f);
  EXPECT_EQ(calls, 0) << "not yet run";
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(time, cb); });
  // The watcher may notice the end a few frames after the request's own callback, hence the small
  // allowance of frames.
  RunFramesUntil([&] { return calls > 0; }, 10);
  EXPECT_EQ(calls, 1);
}

// --- the frame's failures

struct FaultCase {
  const char* name;
  Fault fault;
};

TEST_F(BackendFlowTest, EveryFaultEndsInErrorWithNothingCachedAndNothingStoredLost) {
  ASSERT_EQ(Upload(SaveWith("player.bytes", "safe"), 0)->status, RequestStatus::Success);
  const std::optional<std::string> before = server_->StoredSave(Facade().cachedPlayerId());
  // Far past the frames' time-out even when frames crawl on a loaded
  // machine; stopping the server ends the wait.
  server_->SetFaultDelay(std::chrono::seconds(60));
  // The delay comes last and is the only case that needs the long frames; the others end as soon
  // as the reply or the loss of the connection is noticed.
  const std::vector<FaultCase> cases = {{"empty 200", Fault::EmptyOk},
                                        {"500 with a text body", Fault::ServerError},
                                        {"undecodable bytes", Fault::Undecodable},
                                        {"dropped connection", Fault::DropConnection},
                                        {"delay past the time-out", Fault::Delay}};
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    server_->SetFault(c.fault, "cs/update");
    server_->SetFault(c.fault, "messages/getMessages");

    auto upload = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
    upload->AddData(SaveWith("player.bytes", "lost?"));
    // Version 9 is higher than the stored 0, so the server would keep this copy if it took the
    // upload. That gives the comparison with the bytes stored before, at the end of each pass, its
    // meaning.
    upload->SetVersionInfo(9, "g9");
    // Asks for the reply to be cached, so that a bad reply wrongly taken for an answer would turn
    // up in the cache counts below.
    upload->cache = CacheStategy::CacheToFile;
    // Frames of a second each, so the delay case reaches its time-out quickly.
    const float dt = c.fault == Fault::Delay ? 1.0f : 1.0f / 60.0f;
    Backend::RequestPtr done = RunToCallback([&](Backend::OnComplete cb) { Facade().UpdateCSData(upload, cb); }, 3000, dt);
    EXPECT_EQ(done->status, RequestStatus::Error);
    EXPECT_EQ(upload->response(), nullptr);

    auto messages = std::make_shared<Backend::XaServerPlayerMessages>();
    // With frames of one second the delay case reaches this limit after a few frames, far sooner
    // than the server replies.
    messages->timeoutSec = 2;
    bool finished = false;
    Facade().GetMessagesForPlayer(messages, [&](const Backend::RequestPtr&) { finished = true; });
    ASSERT_TRUE(RunFramesUntil([&] { return finished; }, 3000, dt));
    EXPECT_EQ(messages->status, RequestStatus::Error);
    EXPECT_TRUE(XaRequestCache::instance()->cache.empty());
    EXPECT_EQ(XaRequestFileCache::instance()->Count(), 0u);
    if (c.fault == Fault::EmptyOk) {
      // An empty reply gives an error message that is present but empty, so the log line is the
      // trace that remains of it.
      EXPECT_EQ(messages->errorMessage, "");
      EXPECT_TRUE(log.Contains("ERROR: "));
    }
    if (c.fault == Fault::ServerError) {
      EXPECT_EQ(messages->errorMessage, "Internal Server Error the backend failed") << "markup stripped";
    }
    if (c.fault == Fault::Delay) {
      EXPECT_TRUE(log.Contains("TIMEOUT"));
    }
    EXPECT_EQ(server_->StoredSave(Facade().cachedPlayerId()), before);
  }
}

// A request that keeps its cache for failures answers from it whenever
// the reply is no answer: an error status, an empty body or bytes that do
// not decode.
TEST_F(BackendFlowTest, ARequestThatKeepsItsCacheForFailuresFallsBackToItOnEveryBadReply) {
  auto run = [&] {
    auto messages = std::make_shared<Backend::XaServerPlayerMessages>();
    messages->cache = CacheStategy::GetFromCache;
    // The memory cache is consulted only after the server's reply has failed. The first run fills
    // it, and each later run uses a new request object, so its response can't be left over from
    // before.
    messages->cacheGetStrategy = CacheGetStrategy::GetFromCacheOnlyIfRequestFails;
    bool finished = false;
    Facade().GetMessagesForPlayer(messages, [&](const Backend::RequestPtr&) { finished = true; });
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this lambda
    // returns the request.
    EXPECT_TRUE(RunFramesUntil([&] { return finished; }));
    return messages;
  };
  const auto first = run();
  ASSERT_EQ(first->status, RequestStatus::Success) << first->errorMessage.value_or("");
  ASSERT_FALSE(first->response()->messages.empty());
  const std::vector<FaultCase> cases = {{"empty 200", Fault::EmptyOk},
                                        {"500 with a text body", Fault::ServerError},
                                        {"undecodable bytes", Fault::Undecodable}};
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    server_->SetFault(c.fault, "messages/getMessages");
    const std::size_t asked = server_->CountOf("/messages/getMessages");
    const auto answered = run();
    // One more request than before shows that the answer came from the cache as a fallback and not
    // in place of asking.
    EXPECT_EQ(server_->CountOf("/messages/getMessages"), asked + 1) << "the server is asked first";
    EXPECT_EQ(answered->status, RequestStatus::Success) << answered->errorMessage.value_or("");
    ASSERT_NE(answered->response(), nullptr);
    EXPECT_EQ(answered->response()->messages.size(), first->response()->messages.size());
  }
}

TEST_F(BackendFlowTest, ALongErrorBodyIsShortenedAtACharacterBoundary) {
  doubles::LoopbackHttpServer text;
  std::string body = "<p>";
  for (int i = 0; i < 150; ++i) body += "\xC3\xA9";  // 300 bytes of "é"
  body += "</p>";
  text.Get("/client/time", [body](const httplib::Request&, httplib::Response& res) {
    res.status = 503;
    res.set_content(body, "text/html");
  });
  ASSERT_TRUE(text.Start());
  XaServerConstants::SetOverrides({.urlBase = text.BaseUrl()});
  auto time = std::make_shared<Backend::ServerTimeRequest>();
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(time, cb); });
  ASSERT_TRUE(time->errorMessage.has_value());
  // The text without its tags is 150 characters of two bytes, 300 bytes in all. The cut at 200
  // bytes falls after 100 whole characters, and three dots follow.
  EXPECT_EQ(time->errorMessage->size(), 200u + 3u);
  EXPECT_EQ(time->errorMessage->substr(0, 4), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(time->errorMessage->substr(200), "...");
}

TEST_F(BackendFlowTest, AReplyThatArrivesInTheStepThatReachesTheTimeOutIsKept) {
  auto time = std::make_shared<Backend::ServerTimeRequest>();
  time->timeoutSec = 0.5f;
  bool finished = false;
  Facade().ExecuteRequest(time, [&](const Backend::RequestPtr&) { finished = true; });
  // Tiny frames until the backend has answered, then one frame past the limit.
  ASSERT_TRUE(RunFramesUntil([&] { return server_->CountOf("/client/time") == 1; }, 3000, 1e-5f));
  // The reply's arrival is the next activity on the connection.
  engine::HttpClient::Shared().Wait(std::chrono::milliseconds(3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // In this one step the reply is ready and the limit is passed. The reply has to be looked at
  // first; testing the time-out first would throw away an answer that had already arrived.
  engine::Loop::Frame(1.0f);
  RunFramesUntil([&] { return finished; }, 100, 1e-5f);
  EXPECT_EQ(time->status, RequestStatus::Success);
  EXPECT_TRUE(time->isTimeValid);
}

TEST_F(BackendFlowTest, AQueryThatEndsAtOnceIsEvaluatedInTheSameStep) {
  XaServerConstants::SetOverrides({.urlBase = std::string("http://127.0.0.1:1/not an address/")});
  auto time = std::make_shared<Backend::ServerTimeRequest>();
  int calls = 0;
  // The address can't be queried, so the callback runs inside this very call. Whatever a callback
  // uses must therefore be set up before ExecuteRequest() is called, as the counter is here.
  Facade().ExecuteRequest(time, [&](const Backend::RequestPtr&) { ++calls; });
  EXPECT_EQ(calls, 1) << "no frame was needed";
  EXPECT_EQ(time->status, RequestStatus::Error);
}

TEST_F(BackendFlowTest, TimeSpentPausedDoesNotCountTowardsTheTimeOut) {
  server_->SetFault(Fault::Delay, "client/time");
  server_->SetFaultDelay(std::chrono::milliseconds(300));
  auto time = std::make_shared<Backend::ServerTimeRequest>();
  time->timeoutSec = 1;
  bool finished = false;
  Facade().ExecuteRequest(time, [&](const Backend::RequestPtr&) { finished = true; });
  // One short frame gets the request under way, so that the pause falls in the middle of the
  // exchange.
  engine::Loop::Frame(1e-3f);
  engine::Application::SetPaused(true);
  // Two minutes pass in real time against a limit of one second. The frames after the resume add
  // at most 3000 x 0.0001 = 0.3 seconds, so a time-out here could only come from counting the
  // pause.
  engine::Time::AdvanceRealTime(120);
  engine::Application::SetPaused(false);
  ASSERT_TRUE(RunFramesUntil([&] { return finished; }, 3000, 1e-4f));
  EXPECT_EQ(time->status, RequestStatus::Success);
}

TEST_F(BackendFlowTest, AReplyCachedToFileAnswersAfterARestartWithoutNetwork) {
  auto first = std::make_shared<Backend::XaServerPlayerMessages>();
  first->cache = CacheStategy::CacheToFile;
  ASSERT_EQ(RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequestWithPid(first, cb); })->status,
            RequestStatus::Success);
  EXPECT_EQ(XaRequestFileCache::instance()->Count(), 1u);

  RestartGame();
  Offline();
  // Clears the record of the first exchange, so that the empty list at the end covers the offline
  // request alone.
  server_->ClearPaths();
  auto second = std::make_shared<Backend::XaServerPlayerMessages>();
  second->cache = CacheStategy::CacheToFile;
  Backend::RequestPtr done = RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequestWithPid(second, cb); });
  EXPECT_EQ(done->status, RequestStatus::Success) << "the stored id, then the file cache";
  EXPECT_NE(second->response(), nullptr);
  EXPECT_TRUE(server_->Paths().empty());
}

TEST_F(BackendFlowTest, MessagesAreAskedOnceInTenMinutesAndAgainAfter) {
  auto ask = [&] {
    auto request = std::make_shared<Backend::XaServerPlayerMessages>();
    return RunToCallback([&](Backend::OnComplete cb) { Facade().GetMessagesForPlayer(request, cb); });
  };
  ASSERT_EQ(ask()->status, RequestStatus::Success);
  engine::Clock::Advance(engine::TimeSpan::FromMinutes(10));
  ASSERT_EQ(ask()->status, RequestStatus::Success);
  EXPECT_EQ(server_->CountOf("/messages/getMessages"), 1u) << "at the exact expiry the memory entry still serves";
  // One tick past the ten minutes. Together with the check above this fixes the edge: an entry
  // still serves at exactly its expiry and is stale right after it.
  engine::Clock::Advance(engine::TimeSpan(1));
  ASSERT_EQ(ask()->status, RequestStatus::Success);
  EXPECT_EQ(server_->CountOf("/messages/getMessages"), 2u);
}

TEST_F(BackendFlowTest, ResetCacheForgetsTheIdAndBothCaches) {
  auto first = std::make_shared<Backend::XaServerPlayerMessages>();
  first->cache = CacheStategy::CacheToFile;
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequestWithPid(first, cb); });
  // Puts something in the memory cache as well, so that both caches hold an entry before the reset
  // and the checks for emptiness prove something.
  XaRequestCache::instance()->Put("k", engine::Bytes{1}, engine::TimeSpan::FromHours(1));
  Facade().ResetCache();
  EXPECT_EQ(Facade().cachedPlayerId(), "");
  EXPECT_EQ(StoredPid(), "");
  EXPECT_TRUE(XaRequestCache::instance()->cache.empty());
  EXPECT_EQ(XaRequestFileCache::instance()->Count(), 0u);
}

TEST_F(BackendFlowTest, TheExchangeRequestIsSignedAndAForeignReplayAddressIsNotFetched) {
  auto exchange = std::make_shared<Backend::ExchangeCurrencyRequest>(12.5, std::string("  coins "));
  const std::string url = exchange->GetUrl();
  // The currency is trimmed of its spaces before it enters the address, and the signature comes
  // after the parameters and the public key.
  EXPECT_NE(url.find("&currency=coins&amount=12.5&ap=" + std::string(kPublicKey) + "&sig="), std::string::npos) << url;

  XaServerConstants::SetOverrides({.urlBase = std::string("https://backend.example:8443/api/")});
  using Replay = Backend::LeaderboardDataRequest<ProtoModels::Snooker::RecMatch>;
  // A replay address must use https, name the same host as the base address and carry no user
  // part. Ports are not compared: the base has 8443 and the accepted address has none. A space in
  // an accepted address becomes a plus sign.
  EXPECT_FALSE(Replay("e1", "http://backend.example/r 1").address.has_value()) << "not https";
  EXPECT_FALSE(Replay("e1", "https://elsewhere.example/r").address.has_value());
  EXPECT_FALSE(Replay("e1", "https://user@backend.example/r").address.has_value());
  EXPECT_EQ(Replay("e1", "https://backend.example/r 1").address, "https://backend.example/r+1");

  // A refused address leaves the request with nowhere to go; running it still calls back, with
  // Error, so callers need no separate check.
  auto refused = std::make_shared<Replay>("e1", "https://elsewhere.example/r");
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(refused, cb); });
  EXPECT_EQ(refused->status, RequestStatus::Error);
}

TEST_F(BackendFlowTest, TheActiveCompetitionStaysCachedUntilItEnds) {
  auto ask = [&] {
    auto request = std::make_shared<Backend::ActiveCompetitionRequest>();
    request->cache = CacheStategy::GetFromCache;
    RunToCallback([&](Backend::OnComplete cb) { Facade().GetActiveCompetition(request, cb); });
    return request;
  };
  auto first = ask();
  ASSERT_EQ(first->status, RequestStatus::Success);
  ASSERT_NE(first->response(), nullptr);
  // 2024-03-01 was a Friday: the week's competition ends on Monday 00:00 UTC.
  EXPECT_EQ(first->response()->compEndTimestamp, (2 * 24 + 12) * 3600);
  EXPECT_EQ(first->timeSpanTillEndOfCompetition().ticks, engine::TimeSpan::FromHours(60).ticks);
  engine::Clock::Advance(engine::TimeSpan::FromHours(59));
  auto second = ask();
  EXPECT_EQ(second->status, RequestStatus::Success);
  // The end is fixed by when the reply was first received. Adding the cached 60 hours to the clock
  // at the second call would move the end 59 hours too late.
  EXPECT_EQ(second->endTime, first->endTime);
  EXPECT_EQ(server_->CountOf("/comp/active"), 1u);
  // 59 + 2 = 61 hours after the first call, one hour past the end, so the cached reply no longer
  // serves and the server is asked again.
  engine::Clock::Advance(engine::TimeSpan::FromHours(2));
  ask();
  EXPECT_EQ(server_->CountOf("/comp/active"), 2u);
}

TEST_F(BackendFlowTest, AFakePlayerIdInTheEditorIsUsedWithoutALookupOrAStoredId) {
  std::ofstream(assets_ / "Config.json") << R"({"fakePlayerId": true, "playerId": "fake-7"})";
  // The fake id is tried here with the editor flag on and the config file in place. It is neither
  // looked up nor written to storage, so it can't pass for the install's real id in a later run.
  engine::Application::SetEditor(true);
  engine::LogCapture log;
  Backend::RequestPtr lookup = RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteGetPlayerId(cb); });
  EXPECT_EQ(static_cast<Backend::IdRequest&>(*lookup).pid(), "fake-7");
  EXPECT_TRUE(log.Contains("USING FAKE ID:fake-7"));
  EXPECT_TRUE(server_->Paths().empty());
  EXPECT_EQ(StoredPid(), "");
}

TEST_F(BackendFlowTest, TheIdLookupSendsTheSocialIdOfTheSave) {
  std::ofstream(assets_ / "Config.json") << R"({"facebookAppPlayerSuffix": "-bocce"})";
  // With just an Apple id set, the social id is that id, the marker "-apl-" and the suffix from
  // the config. The suffix brings its own dash, hence the double one in "apple1-apl--bocce".
  XaPlayerSettings::instance()->Model()->applePlayerId = "apple1";
  auto id = std::make_shared<Backend::IdRequest>();
  const std::string url = id->GetUrl();
  EXPECT_NE(url.find("?timestamp="), std::string::npos);
  EXPECT_NE(url.find("&installId=" + *XaUID::InstallId() + "&app=Bocce&fbIdForApp=apple1-apl--bocce&ap="),
            std::string::npos)
      << url;
  // Both ids are set now, and the Facebook one wins: "fb1" plus "-bocce", without the Apple
  // marker.
  XaPlayerSettings::instance()->Model()->facebookPlayerId = "fb1";
  EXPECT_EQ(std::make_shared<Backend::IdRequest>()->facebookId(), "fb1-bocce");
}

TEST_F(BackendFlowTest, TheNonceFlowWithholdsTheRequestWhenTheNonceFails) {
  server_->SetFault(Fault::DropConnection, "client/nonce");
  auto like = std::make_shared<Backend::LikeUserChallengeRequest>();
  like->challengeId = "c";
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequestWithNonce(like, cb); });
  EXPECT_EQ(like->status, RequestStatus::NotSent);
  // The nonce is the only path: this flow looks up no player id, and the like itself is never
  // sent.
  EXPECT_EQ(server_->Paths(), std::vector<std::string>{"/client/nonce"});
}

TEST_F(BackendFlowTest, TheCloudSyncRoutineTracesTheNoncePolicy) {
  engine::LogCapture log;
  EXPECT_EQ(Download()->status, RequestStatus::Success);
  EXPECT_TRUE(log.Contains("nonce cache policy: DontCache"));
  // The capture spans the whole download, signing included, so the trace must not contain the
  // private key anywhere.
  EXPECT_FALSE(log.Contains(kPrivateKey));
}

TEST_F(BackendFlowTest, TheBackendRefusesUnsignedStaleAndForeignKeyedRequests) {
  // Goes straight to the HTTP client, past the facade, so that the server's own status code and
  // text can be compared before any request class interprets them.
  auto get = [&](const std::string& url) {
    engine::HttpRequestPtr reply = engine::HttpClient::Shared().Get(url);
    RunFramesUntil([&] {
      engine::HttpClient::Shared().Poll();
      return reply->IsDone();
    });
    return std::make_pair(reply->ResponseCode(), reply->Body());
  };
  auto messages = std::make_shared<Backend::XaServerPlayerMessages>();
  messages->SetPid("p1");
  const std::string signedUrl = messages->GetUrl();
  // The signature is the last parameter, so cutting from it leaves an address that is otherwise
  // complete and valid.
  const std::string unsignedUrl = signedUrl.substr(0, signedUrl.rfind("&sig="));
  EXPECT_EQ(get(unsignedUrl), std::make_pair(401L, std::string("unsigned request")));

  XaServerConstants::SetOverrides({.publicKey = std::string("someone-else")});
  EXPECT_EQ(get(messages->GetUrl()), std::make_pair(401L, std::string("unknown application key")));
  XaServerConstants::SetOverrides({.publicKey = std::string(kPublicKey)});

  // The backend's clock 16 minutes ahead of the device's.
  serverClock_ = [] { return EngineClockMilliseconds() + 16 * 60 * 1000; };
  RestartServer();
  XaServerConstants::SetOverrides({.urlBase = server_->BaseUrl(), .publicKey = std::string(kPublicKey)});
  EXPECT_EQ(get(messages->GetUrl()), std::make_pair(401L, std::string("stale timestamp")));
  serverClock_ = [] { return EngineClockMilliseconds() + 14 * 60 * 1000; };
  RestartServer();
  XaServerConstants::SetOverrides({.urlBase = server_->BaseUrl(), .publicKey = std::string(kPublicKey)});
  // The id "p1" was never handed out, so this refusal comes from the step after the signature and
  // timestamp checks.
  EXPECT_EQ(get(messages->GetUrl()).second, "unknown player") << "the signature and timestamp pass";
}

}  // namespace

// --- a send that gets no reply

TEST_F(BackendFlowTest, ASendThatGetsNoReplyForADroppedConnectionOrAPauseIsSentOnceMore) {
  using Turn = ScriptedListener::Turn;
  // A body the time request can read, so that isTimeValid follows the status in every case below.
  const Turn answer{.body = "1709294400000"};
  const Turn drop{.drop = true};
  const Turn broken{.raw = "garbage\r\n\r\n"};
  struct Case {
    const char* name;
    std::vector<Turn> script;
    bool pause;  // the first connection is held, the application paused, then the turn is played
    RequestStatus status;
    std::size_t sends;
  };
  // The rule the cases pin down: a send is repeated once if the connection closed without a reply,
  // or if the reply was broken and the application was paused meanwhile. A broken reply without a
  // pause is final, and so is a well-formed error. Unused answers at the end of a script would
  // reveal a resend too many through the count of sends.
  const std::vector<Case> cases = {
      {"dropped (a server restart)", {drop, answer}, false, RequestStatus::Success, 2},
      {"dropped while paused", {Turn{.drop = true, .hold = true}, answer}, true, RequestStatus::Success, 2},
      {"a broken reply while paused", {Turn{.hold = true, .raw = broken.raw}, answer}, true, RequestStatus::Success, 2},
      {"a broken reply without a pause", {broken, answer}, false, RequestStatus::Error, 1},
      {"dropped twice: sent once more only", {drop, drop, answer}, false, RequestStatus::Error, 2},
      {"an error reply is a reply", {Turn{.status = 500, .body = "boom"}, answer}, false, RequestStatus::Error, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedListener listener(c.script);
    XaServerConstants::SetOverrides({.urlBase = listener.BaseUrl()});
    auto time = std::make_shared<Backend::ServerTimeRequest>();
    bool finished = false;
    Facade().ExecuteRequest(time, [&](const Backend::RequestPtr&) { finished = true; });
    if (c.pause) {
      // Waits until the request has been read whole, so that the pause finds it in flight and
      // Release() finds the turn on hold.
      ASSERT_TRUE(RunFramesUntil([&] { return !listener.Requests().empty(); }));
      engine::Application::SetPaused(true);
      engine::Time::AdvanceRealTime(600);
      // Returns once the connection has been dropped or answered, which puts that event inside the
      // pause.
      ASSERT_TRUE(listener.Release());
      // Frames may still run while paused: nothing goes out again before the resume.
      for (int i = 0; i < 20; ++i) {
        engine::Loop::Frame(1e-3f);
        engine::HttpClient::Shared().Wait(std::chrono::milliseconds(5));
      }
      EXPECT_EQ(listener.Requests().size(), 1u);
      engine::Application::SetPaused(false);
    }
    ASSERT_TRUE(RunFramesUntil([&] { return finished; }));
    EXPECT_EQ(time->status, c.status) << time->errorMessage.value_or("");
    EXPECT_EQ(time->isTimeValid, c.status == RequestStatus::Success);
    // The number of connections is the number of sends, which tells an Error after one try from an
    // Error after the allowed second one.
    EXPECT_EQ(listener.Requests().size(), c.sends);
  }

  // A post is sent again with all it carried.
  const CloudSyncData kept = SaveWith("player.bytes", "kept");
  const std::optional<engine::Bytes> reply = ProtoIO::SerializeToByteArray(kept);
  ASSERT_TRUE(reply);
  // The second turn answers with a serialized save, because the upload counts as successful only
  // if the reply decodes.
  ScriptedListener listener({drop, Turn{.body = std::string(engine::AsText(engine::ByteView(*reply)))}});
  XaServerConstants::SetOverrides({.urlBase = listener.BaseUrl()});
  auto upload = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
  upload->AddData(kept);
  upload->SetVersionInfo(3, "g3");
  upload->nonce = "n-1";
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(upload, cb); });
  EXPECT_EQ(upload->status, RequestStatus::Success);
  const std::vector<std::string> sent = listener.Requests();
  ASSERT_EQ(sent.size(), 2u);
  const auto body = [](const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); };
  // Checked first, because two empty bodies would pass the comparison that follows.
  EXPECT_FALSE(body(sent[0]).empty());
  EXPECT_EQ(body(sent[1]), body(sent[0]));
  // The parameters in the address have to survive as well: the second send carries the same nonce
  // and snapshot id as the first.
  for (const std::string& request : sent) {
    EXPECT_NE(request.find("nonce=n-1"), std::string::npos);
    EXPECT_NE(request.find("snapshotId=3"), std::string::npos);
  }
}

// Without keep-alive the backend closes after each reply; it must say so, or
// the client sends its next request into the closed connection and reads an
// empty reply.
TEST_F(BackendFlowTest, BackToBackRequestsWithoutKeepAliveAllGetTheirReply) {
  const std::string url = server_->BaseUrl() + "client/time";
  int failures = 0;
  std::string lastError;
  for (int i = 0; i < 60; ++i) {
    engine::HttpRequestPtr reply = engine::HttpClient::Shared().Get(url);
    // Drives the client without the engine's frames: Poll() moves the exchange on, and the short
    // wait keeps the loop from spinning.
    while (!reply->IsDone()) {
      engine::HttpClient::Shared().Poll();
      engine::HttpClient::Shared().Wait(std::chrono::milliseconds(5));
    }
    // The body is checked next to the success flag, since a request written into a closed
    // connection can show up as an empty reply.
    if (!reply->Succeeded() || reply->Body().empty()) {
      ++failures;
      lastError = reply->Error();
    }
    if (i == 0) {
      EXPECT_EQ(reply->ResponseHeader("Connection").value_or(""), "close");
    }
  }
  EXPECT_EQ(failures, 0) << lastError;
}
