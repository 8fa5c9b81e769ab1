// The local services as another program on the same machine meets them: it
// has the game's assets (so the signing keys) and can send any bytes to the
// loopback ports, but holds no other player's secrets. Every attempt here
// must be refused with a clear status and leave what is stored as it was.
#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Random.h"
#include "engine/crypto/UriEscape.h"
#include "servers/backend/BackendServer.h"
#include "servers/login/LoginService.h"
#include "src/records/backend/BackendRecords.h"
#include "src/records/backend/LeaderboardRecords.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/save/CloudSyncRecords.h"
#include "tests/doubles/TempFolder.h"

namespace {

// Runs the backend and the login service on real loopback ports and checks what they refuse, both
// by status and by what remains stored. Signed builds correctly signed targets, so a refusal can
// be traced to a later check such as the player id, the application or the snapshot id. The
// fixture stores a save, a score and a message for one player, records that state and compares it
// after an attempt; a test that changes it on purpose must record it again. The login test drives
// the service's clock by hand, and the body-size test writes raw request heads to a socket so that
// no body follows. The last test looks at file permissions instead of replies.
constexpr const char* kPublicKey = "pk-shipped";
constexpr const char* kPrivateKey = "sk-shipped-in-the-assets";
constexpr const char* kApp = "Bocce";

using Keys = std::vector<std::pair<std::string, std::string>>;

// Gives the current time in UTC, month first, because the backend under test runs on the system
// clock. The text is 19 characters long, so the 32-byte buffer leaves room for its terminator.
std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &utc);
  return text;
}

// A signed target as the game builds it, over `signedBody` (unescaped).
std::string Signed(const std::string& path, const Keys& keys, const std::string& signedBody = "") {
  std::string target = "/" + path + "?timestamp=" + engine::UriEscape(Timestamp()) + "&run_platform=android";
  // Only the values are escaped, so the names must already be fit for a URL. The order of the keys
  // matters as well, since the signature covers the target exactly as it is built here.
  for (const auto& [name, value] : keys) target += "&" + name + "=" + engine::UriEscape(value);
  target += std::string("&ap=") + kPublicKey;
  // The hash runs over the escaped target, then the raw body, then the private key. The sig
  // parameter is added last and so does not cover itself. It needs escaping because Base64 text
  // can hold '+', '/' and '=', which have other meanings in a query.
  return target + "&sig=" + engine::UriEscape(engine::Sha256Base64(target + signedBody + kPrivateKey));
}

// The backend as the game's services start it, on the system clock.
servers::backend::BackendServerOptions Options(const std::filesystem::path& folder) {
  return {.dataFolder = folder, .publicKey = kPublicKey, .privateKey = kPrivateKey, .appName = kApp, .keepAliveSeconds = 0};
}

// No reply becomes -1, which equals no HTTP status, so a dropped connection cannot pass for an
// expected refusal.
int Status(const httplib::Result& result) { return result ? result->status : -1; }

// Gives an empty string when encoding fails. The text is copied into the result because the
// encoded bytes end with this function.
template <class T>
std::string Encoded(const T& record) {
  auto bytes = records::Encode(record);
  return bytes ? std::string(engine::AsText(engine::ByteView(bytes.value()))) : std::string();
}

template <class T>
std::optional<T> Decoded(const std::string& bytes) {
  auto record = records::Decode<T>(engine::AsBytes(bytes));
  if (!record) return std::nullopt;
  return std::move(record.value());
}

// Base64 is applied twice: to the file's text inside the record, then to the whole encoded record,
// which makes it a text body. Equal text must give an equal body, since SetUp signs the result of
// one call and sends that of another.
std::string SaveBody(const std::string& text) {
  ProtoModels::CloudSyncData save;
  ProtoModels::CloudSyncData::CloudSyncFile file;
  file.key = "player.bytes";
  file.revision = 1;
  file.data = engine::Base64Encode(text);
  save.files.push_back(file);
  return engine::Base64Encode(Encoded(save));
}

// Each test gets its own server on its own folder, with one player's data already stored and a
// second player who has an id but no score.
class ServiceAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = servers::backend::StartBackendServer(Options(data_.Path()));
    ASSERT_NE(backend_, nullptr);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", backend_->Port());
    client_->set_read_timeout(10, 0);

    // The victim plays as the game would: an id, a save, a score, a message.
    victimInstall_ = engine::NewGuid();
    victim_ = PlayerId(victimInstall_);
    ASSERT_FALSE(victim_.empty());
    // The signature covers the body before escaping, while the escaped form is what travels.
    // Snapshot 5 becomes the reference for the other tests: ids 6, 7 and 99 are newer, so their
    // refusal cannot be put down to age.
    ASSERT_EQ(Status(Post(Signed("cs/update", {{"app", kApp}, {"pid", victim_}, {"nonce", Nonce()},
                                               {"snapshotId", "5"}, {"snapshotGUID", "g5"}},
                                 SaveBody("the victim's save")),
                          engine::UriEscape(SaveBody("the victim's save")), "text/plain")),
              200);
    ASSERT_EQ(Status(Get(Signed("comp/update", {{"app", kApp}, {"pid", victim_}, {"sR", "1"}, {"c", "cz"},
                                                {"nonce", Nonce()}, {"rank2", "0"}, {"lv", "3"}, {"n", "Victim"},
                                                {"s", "900"}}))),
              200);
    ProtoModels::ServerMessages::XaServerMessage message;
    message.requestId = "gift";
    ASSERT_TRUE(backend_->AddMessage(victim_, message));
    attacker_ = PlayerId(engine::NewGuid());
    ASSERT_FALSE(attacker_.empty());
    // Comes last, so that the recorded state includes everything stored above.
    Snapshot();
  }

  httplib::Result Get(const std::string& target) { return client_->Get(target.c_str()); }
  // Builds the request by hand so that the Content-Type can take any spelling; an empty type adds
  // no such header at all.
  httplib::Result Post(const std::string& target, const std::string& body, const std::string& type) {
    httplib::Headers headers;
    if (!type.empty()) headers.emplace("Content-Type", type);
    httplib::Request req;
    req.method = "POST";
    req.path = target;
    req.headers = headers;
    req.body = body;
    return client_->send(req);
  }
  static std::string Body(const httplib::Result& result) { return result ? result->body : std::string(); }

  // Asking again with the same install id gives the same player id. A failed request, an
  // undecodable reply or a missing field all end as an empty string, which SetUp asserts against.
  std::string PlayerId(const std::string& install) {
    auto reply = Get(Signed("users/getId", {{"installId", install}, {"app", kApp}}));
    std::optional<ProtoModels::Pid> pid = Status(reply) == 200 ? Decoded<ProtoModels::Pid>(Body(reply)) : std::nullopt;
    return pid && pid->pid ? *pid->pid : std::string();
  }
  // This request needs no signature, and its timestamp is just "x". Callers fetch a new nonce for
  // each signed target, so that a used one is not the reason for a refusal.
  std::string Nonce() { return Body(Get("/client/nonce?timestamp=x&run_platform=android")); }

  // What is stored for the victim, to compare after each attempt.
  struct Stored {
    std::optional<std::string> save;
    std::vector<servers::backend::StoredScore> scores;
    std::vector<std::string> read;
    // Scores are compared in stored order by player, score and name. The sizes are checked first,
    // because the loop indexes both lists together. The list holds the scores of all players, so
    // one added for the second player counts as a change too.
    bool operator==(const Stored& other) const {
      if (save != other.save || read != other.read || scores.size() != other.scores.size()) return false;
      for (std::size_t i = 0; i < scores.size(); ++i)
        if (scores[i].pid != other.scores[i].pid || scores[i].score != other.scores[i].score ||
            scores[i].name != other.scores[i].name)
          return false;
      return true;
    }
  };
  Stored Now() const { return {backend_->StoredSave(victim_), backend_->Scores(), backend_->ReadMessageIds(victim_)}; }
  void Snapshot() { before_ = Now(); }
  void ExpectUnchanged(const std::string& what) const { EXPECT_TRUE(Now() == before_) << what << " changed something"; }

  // Declared before the server and the client because members are destroyed in reverse order: both
  // are gone before the folder object is.
  doubles::TempFolder data_;
  std::unique_ptr<servers::backend::BackendServer> backend_;
  std::unique_ptr<httplib::Client> client_;
  std::string victimInstall_;
  std::string victim_;
  std::string attacker_;
  Stored before_;
};

TEST_F(ServiceAccessTest, PlayerIdsAreCredentialsThatNoReplyGivesAway) {
  // 128 random bits at least, issued once per install.
  EXPECT_GE(victim_.size(), 33u);
  EXPECT_EQ(PlayerId(victimInstall_), victim_);
  EXPECT_NE(attacker_, victim_);

  // The leaderboard names the victim by an alias only.
  auto lead = Get(Signed("comp/lead", {{"app", kApp}, {"pid", attacker_}, {"sR", "1"}, {"country", "cz"},
                                       {"res", "protobuf"}, {"topEntries", "5"}, {"lv", "3"}, {"e", "10"}}));
  ASSERT_EQ(Status(lead), 200);
  EXPECT_EQ(Body(lead).find(victim_), std::string::npos) << "the victim's player id is in the leaderboard";
  std::optional<ProtoModels::Lead> board = Decoded<ProtoModels::Lead>(Body(lead));
  // The second player has no score, so the single ranking can only be the victim's. The tests run
  // from left to right, so a reply that did not decode or an empty list stops before the indexing.
  ASSERT_TRUE(board && board->leaderboards.size() == 1 && board->leaderboards[0].rankings.size() == 1);
  const std::string alias = board->leaderboards[0].rankings[0].playerId;
  EXPECT_FALSE(alias.empty());
  EXPECT_EQ(board->leaderboards[0].rankings[0].name, "Victim");

  struct Case {
    const char* what;
    std::string pid;
  };
  // A "p" and 16 characters taken from the real id, 17 in all against at least 33, so knowing a
  // part of the id must not be enough.
  const std::string oldStyle = "p" + victim_.substr(1, 16);
  // Each target is correctly signed and carries a fresh nonce, which leaves the player id as the
  // ground for the 403. Reading, saving and scoring are tried in turn, because each route has to
  // make the check itself or share it.
  for (const Case& c : {Case{"the victim's public alias", alias}, Case{"a guessed id", oldStyle},
                        Case{"an empty id", ""}, Case{"the victim's install id", victimInstall_}}) {
    SCOPED_TRACE(c.what);
    auto read = Get(Signed("cs/get", {{"app", kApp}, {"pid", c.pid}, {"nonce", Nonce()}, {"addSnapshotInfo", "true"}}));
    EXPECT_EQ(Status(read), 403);
    EXPECT_EQ(Body(read), "unknown player");
    const std::string body = SaveBody("overwritten");
    auto write = Post(Signed("cs/update", {{"app", kApp}, {"pid", c.pid}, {"nonce", Nonce()}, {"snapshotId", "99"},
                                           {"snapshotGUID", "x"}},
                             body),
                      engine::UriEscape(body), "text/plain");
    EXPECT_EQ(Status(write), 403);
    auto score = Get(Signed("comp/update", {{"app", kApp}, {"pid", c.pid}, {"sR", "1"}, {"c", "cz"}, {"nonce", Nonce()},
                                            {"rank2", "0"}, {"lv", "3"}, {"n", "Victim"}, {"s", "1"}}));
    EXPECT_EQ(Status(score), 403);
    ExpectUnchanged(c.what);
  }
}

TEST_F(ServiceAccessTest, ABodyTheSignatureDoesNotCoverIsRefusedWhateverItsType) {
  const std::string body = SaveBody("planted");
  // The types differ in letter case, parameters, a leading space or are missing altogether:
  // whether the body is covered by the signature must not depend on the server recognising
  // text/plain.
  for (const char* type : {"text/plain", "Text/Plain", "TEXT/PLAIN; charset=utf-8", "text/plain;charset=UTF-8",
                           " text/plain", "application/octet-stream", "application/x-www-form-urlencoded", ""}) {
    SCOPED_TRACE(type);
    // A signed address made for no body (as a body-less request is signed),
    // with a body added: a newer snapshot the victim never sent.
    const std::string target = Signed("cs/update", {{"app", kApp}, {"pid", victim_}, {"nonce", Nonce()},
                                                    {"snapshotId", "6"}, {"snapshotGUID", "planted"}});
    auto reply = Post(target, engine::UriEscape(body), type);
    EXPECT_EQ(Status(reply), 401);
    EXPECT_EQ(Body(reply), "bad signature");
    ExpectUnchanged(type);
  }
}

TEST_F(ServiceAccessTest, AReplayedOrAppLessStateChangingRequestIsRefused) {
  // The victim marks its message read; the same request sent again later
  // (after a new message of the same id) must not mark that one read.
  const std::string mark = Signed("messages/markAsRead", {{"app", kApp}, {"pid", victim_}, {"requestIds", "gift"}});
  // This target carries no nonce, so the server has to recognise the repeated request by other
  // means.
  ASSERT_EQ(Status(Get(mark)), 200);
  ProtoModels::ServerMessages::XaServerMessage message;
  message.requestId = "gift";
  ASSERT_TRUE(backend_->AddMessage(victim_, message));
  // Recorded after the second "gift" was added, so the comparison below is with the state in which
  // that message is still unread.
  Snapshot();
  auto replay = Get(mark);
  EXPECT_EQ(Status(replay), 401);
  EXPECT_EQ(Body(replay), "replayed request");
  ExpectUnchanged("the replayed markAsRead");

  // Every signed request names the application; leaving it out skips nothing.
  auto appLess = Get(Signed("comp/update", {{"pid", attacker_}, {"sR", "1"}, {"c", "cz"}, {"nonce", Nonce()},
                                            {"rank2", "0"}, {"lv", "3"}, {"n", "x"}, {"s", "5000"}}));
  // The signature is valid for the shorter target, so the refusal is 403 for the application and
  // not 401 for the signature.
  EXPECT_EQ(Status(appLess), 403);
  EXPECT_EQ(Body(appLess), "unknown application");
  ExpectUnchanged("the request without an app");
}

TEST_F(ServiceAccessTest, ASnapshotIdBeyondItsWidthIsRefusedAndCannotReplaceANewerSave) {
  // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits; 2147483648 is one more than a
  // signed 32-bit number holds; the twenty nines exceed 64 bits. A lenient parser would read "+6",
  // " 6" and "6x" as 6, which is newer than the stored 5. The empty text holds no number at all.
  for (const char* id : {"4294967297", "2147483648", "99999999999999999999", "+6", " 6", "6x", ""}) {
    SCOPED_TRACE(id);
    const std::string body = SaveBody("older");
    auto reply = Post(Signed("cs/update", {{"app", kApp}, {"pid", victim_}, {"nonce", Nonce()}, {"snapshotId", id},
                                           {"snapshotGUID", "old"}},
                             body),
                      engine::UriEscape(body), "text/plain");
    EXPECT_EQ(Status(reply), 400);
    EXPECT_EQ(Body(reply), "bad snapshot id");
    ExpectUnchanged(id);
  }
}

TEST(LoginServiceAccess, GuessedOrExpiredTokensAndNoncesLetNobodyIn) {
  servers::LoginService login("pk-login");
  auto now = std::chrono::steady_clock::now();
  // The service reads now by reference, so adding to the variable moves its time forward without
  // waiting.
  login.SetClock([&] { return now; });
  ASSERT_TRUE(login.Start());
  const std::string base = login.BaseUrl();
  // The last colon in the address is the one before the port, so the text after it is the number.
  httplib::Client client("127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1)));
  client.set_read_timeout(10, 0);
  // Parsing with exceptions turned off gives a value that is not an object when the reply is
  // missing or malformed, and the result is then an empty string.
  auto nonce = [&] {
    auto reply = client.Get("/auth/nonce");
    const nlohmann::json json = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
    return json.is_object() && json.contains("nonce") ? json["nonce"].get<std::string>() : std::string();
  };
  // The nonce is a parameter so that a test can pass a fresh one, when the token should decide, or
  // one that it has kept too long.
  auto post = [&](const char* path, const nlohmann::json& body, const std::string& withNonce) {
    httplib::Headers headers = {{"Authorization", "XaA pk-login"}, {"NonceSecurity", withNonce}};
    auto reply = client.Post(path, headers, body.dump(), "application/json");
    return std::make_pair(reply ? reply->status : -1, reply ? reply->body : std::string());
  };
  const servers::LoginService::Account victim = login.AddAccount("victim-phone");
  (void)login.AddAccount("other-phone");

  // Tokens in the shape a counter would give: none is anyone's.
  for (int n = 1; n <= 12; ++n) {
    for (const std::string& guess : {"refresh-" + std::to_string(n) + "-Zq7T", std::to_string(n)}) {
      SCOPED_TRACE(guess);
      const auto [status, body] = post("/auth/refresh", {{"refresh_token", guess}}, nonce());
      EXPECT_EQ(status, 401);
      // The text shows that the nonce was accepted and that the lookup of the token refused the
      // request; a 401 alone could mean either.
      EXPECT_NE(body.find("unknown refresh token"), std::string::npos);
    }
  }
  EXPECT_TRUE(login.IsCurrentAccessToken(victim.userId, victim.accessToken)) << "the victim was logged out";

  // A nonce left unused past its lifetime opens nothing.
  const std::string stale = nonce();
  ASSERT_FALSE(stale.empty());
  now += servers::LoginService::kNonceLifetime + std::chrono::seconds(1);
  EXPECT_EQ(post("/auth/deviceid", {{"device_id", "new-phone"}}, stale).first, 401);
  // The refusal must come before the account is created, or the unknown device would leave one
  // behind.
  EXPECT_FALSE(login.AccountForDevice("new-phone"));

  // Tokens past their lifetime: the access token is no longer current and the
  // refresh token gives no new one.
  now += servers::LoginService::kAccessTokenLifetime;
  EXPECT_FALSE(login.IsCurrentAccessToken(victim.userId, victim.accessToken));
  // The steps add up: the clock already stands a nonce lifetime, a second and an access token
  // lifetime past the start, so the refresh token is certainly out of date.
  now += servers::LoginService::kRefreshTokenLifetime;
  EXPECT_EQ(post("/auth/refresh", {{"refresh_token", victim.refreshToken}}, nonce()).first, 401);
  // The refused refresh must not have replaced the access token stored for the account.
  EXPECT_EQ(login.AccountForDevice("victim-phone")->accessToken, victim.accessToken);
}

// Sends a request's head (and no body) on a fresh connection; the reply's
// status, or -1 when none came.
int StatusOfHead(int port, const std::string& head) {
  // A plain socket is used because an HTTP client would go on to send the body that the head
  // announces.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  timeval limit{30, 0};  // a safety net only: the reply must not wait for a body
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string reply;
  // A failed connect or a short send leaves the reply empty, which ends as -1. MSG_NOSIGNAL turns
  // a connection closed by the server into an error return, where SIGPIPE would end the test
  // process.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
      ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
    char buffer[512];
    // The status line may arrive in pieces, so reading goes on until the first line end. A closed
    // connection, an error or the time limit makes recv return 0 or less and ends the loop.
    for (ssize_t n; reply.find("\r\n") == std::string::npos && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
      reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  int status = -1;
  return std::sscanf(reply.c_str(), "HTTP/1.1 %d", &status) == 1 ? status : -1;
}

TEST_F(ServiceAccessTest, ABodyLargerThanItsRouteTakesIsRefusedFromItsHeaders) {
  struct Case {
    const char* what;
    std::string head;
    int status;
  };
  // Snapshot 7 is newer than the stored 5 and the target is properly signed, so what decides is
  // the announced length, or the lack of one.
  const std::string save = Signed("cs/update", {{"app", kApp}, {"pid", victim_}, {"nonce", Nonce()},
                                                {"snapshotId", "7"}, {"snapshotGUID", "big"}});
  const std::string mark = Signed("messages/markAsRead", {{"app", kApp}, {"pid", victim_}, {"requestIds", "gift"}});
  // 209715200 is 200 * 1024 * 1024, and kMaxSaveBody + 1 tests the exact limit. A chunked body
  // announces no length to compare, hence 411 and not 413. On a route that takes no body, even
  // 4096 bytes are too many.
  const Case cases[] = {
      {"a 200 MiB save", "POST " + save + " HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\nContent-Length: 209715200\r\n\r\n", 413},
      {"a save one byte too large", "POST " + save + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
           std::to_string(servers::backend::BackendServer::kMaxSaveBody + 1) + "\r\n\r\n", 413},
      {"a chunked save", "POST " + save + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
      {"a body on a route that takes none", "GET " + mark + " HTTP/1.1\r\nHost: x\r\nContent-Length: 4096\r\n\r\n", 413},
      {"an unsigned post", "POST /comp/getPositions HTTP/1.1\r\nHost: x\r\nContent-Length: 209715200\r\n\r\n", 413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A server that waited for the body would send nothing within the time limit, and the status
    // would be -1.
    EXPECT_EQ(StatusOfHead(backend_->Port(), c.head), c.status);
    ExpectUnchanged(c.what);
  }
  // The same signed target is sent again, now without a body. Had the refused request been
  // recorded, this one would be answered with 401 as a replay.
  EXPECT_EQ(Status(Get(mark)), 200) << "the refused request was never taken";

  servers::LoginService login("pk-login");
  ASSERT_TRUE(login.Start());
  const int loginPort = std::stoi(login.BaseUrl().substr(login.BaseUrl().rfind(':') + 1));
  // Neither head carries an Authorization or a nonce header, so the length must be judged before
  // either is asked for.
  EXPECT_EQ(StatusOfHead(loginPort, "POST /auth/deviceid HTTP/1.1\r\nHost: x\r\nContent-Length: 209715200\r\n\r\n"), 413);
  EXPECT_EQ(StatusOfHead(loginPort, "POST /auth/refresh HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"), 411);
}

// Player ids are credentials: the backend's folder, its database and the
// database's journal files are the owner's only, even under umask 000 and
// when an earlier run left them open.
TEST(BackendFiles, TheDatabaseItsJournalsAndItsFolderAreTheOwnersOnly) {
  doubles::TempFolder root;
  const std::filesystem::path folder = root / "local-backend";
  std::filesystem::create_directories(folder);
  // Opened to everyone on purpose: the server has to tighten a folder and a database that already
  // exist, not just create new ones with the right mode.
  std::filesystem::permissions(folder, std::filesystem::perms::all);
  const std::filesystem::path db = folder / servers::backend::BackendServer::kDatabaseName;
  std::ofstream(db).close();
  std::filesystem::permissions(db, std::filesystem::perms::all);
  // The umask belongs to the whole process, so it is put back right after the start and before the
  // ASSERT, which could otherwise return with it still at 0.
  const mode_t umaskBefore = ::umask(0);
  std::unique_ptr<servers::backend::BackendServer> backend = servers::backend::StartBackendServer(Options(folder));
  ::umask(umaskBefore);
  ASSERT_NE(backend, nullptr);
  httplib::Client client("127.0.0.1", backend->Port());
  // Issuing an id makes the database write, so its journal files exist when their modes are read.
  // The server has to keep running until then, because SQLite normally removes those files when
  // the last connection closes.
  ASSERT_EQ(Status(client.Get(Signed("users/getId", {{"installId", engine::NewGuid()}, {"app", kApp}}).c_str())), 200);
  // Keeps the nine permission bits. A missing file gives -1, so a journal file that was not
  // created fails the check instead of passing unseen.
  auto mode = [](const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
  };
  EXPECT_EQ(mode(folder), 0700);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(suffix);
    EXPECT_EQ(mode(db.string() + suffix), 0600);
  }
}

}  // namespace
