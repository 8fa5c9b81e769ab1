#pragma once
// The game's backend as a local service: signed HTTP on 127.0.0.1 with a
// free port (cpp-httplib), state in SQLite in its own data folder, so a
// restart loses nothing.
//
// What it does:
//  - "client/nonce" issues single-use nonces and "client/time" answers the
//    time in milliseconds since 1970 (both unsigned); that answer can be
//    moved ahead of the backend's clock (AdvanceToldTime), so the game's
//    timers on the server clock (a box opening) can be waited out at once;
//  - every other endpoint must be signed: "ap" must be the public key,
//    "app" the application name, and "sig" the SHA-256 (standard Base64,
//    URI-escaped) of the request target up to "&sig=", the unescaped body
//    (whenever there is one, whatever its type) and the private key; the
//    timestamp must lie within kTimestampWindow of the server's clock; a
//    request that carries a nonce must name an issued, unused one, and a
//    signature seen before on such a request, on one with a body or on one
//    that changes what is stored (markAsRead too) is a replay and is refused;
//  - the signing keys ship with the game, so they prove nothing about the
//    sender: the player id is the credential. "users/getId" issues each
//    install id its own player id (128 random bits, the same one every time
//    for that install id); replies that name other players (the
//    leaderboard) name them by a public alias that grants nothing; "cs/get" and
//    "cs/update" keep each player's cloud save (a CloudSyncData with its
//    snapshot id and GUID; its replies carry field 15, the backend's own,
//    so that they are never empty); "comp/update" keeps leaderboard scores and
//    "comp/lead" and "comp/getPositions" read them; "comp/active" answers
//    what the game reads of it;
//  - "messages/getMessages" lists a player's unread server messages (every
//    player starts with a greeting; field 15 of the reply, the backend's
//    own, counts them, so the reply is never empty) and "messages/markAsRead"
//    marks the listed ids (comma-separated "requestIds") read;
//  - "images/<name>" serves a stored picture (unsigned), as its bytes or,
//    with "encoding=base64", as Base64 text.
// Refusals are HTTP 401, 403 or 404 with a short text body.
//
// Fault switches for tests replace the normal answer of one endpoint, or of
// every endpoint: a delay past a client's time-out, an empty 200, a 500
// with a text body, undecodable bytes, a connection dropped mid-reply. A
// faulted request changes nothing stored.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "servers/httphost/ConnectionLimits.h"
#include "src/records/backend/MessageRecords.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace servers {
class GuardedHttpServer;
}  // namespace servers

namespace servers::backend {

struct BackendServerOptions {
  // Holds "backend.sqlite3"; created when missing.
  std::filesystem::path dataFolder;
  std::string publicKey;
  // The signing secret; never logged.
  std::string privateKey;
  // The application name requests must carry as "app" (empty: any).
  std::string appName;
  // 0: a free port.
  int port = 0;
  // How long an idle connection is kept open for its next request (a stop
  // closes idle connections at once; tests use 0: every reply then says
  // "Connection: close", so no client reuses a closed connection).
  int keepAliveSeconds = 5;
  // Each request's deadline and the connections one client may hold.
  ConnectionLimits limits;
  // Milliseconds since 1970 (UTC); the system clock when empty.
  std::function<std::int64_t()> nowUnixMilliseconds;
};

enum class Fault {
  None,
  Delay,           // the normal answer after the fault delay (SetFaultDelay)
  EmptyOk,         // HTTP 200 with no body
  ServerError,     // HTTP 500 with a text body with markup
  Undecodable,     // HTTP 200 with bytes no record or time decodes from
  DropConnection,  // the reply's headers, then the connection is closed
};

struct StoredScore {
  std::string pid;
  std::string name;
  std::string country;
  std::int32_t score = 0;
  std::int32_t leadVersion = 0;
};

class BackendServer {
 public:
  static constexpr std::chrono::minutes kTimestampWindow{15};
  // How long an issued nonce may wait for its request, and how many unused
  // ones are kept (the oldest go first).
  static constexpr std::chrono::minutes kNonceLifetime{5};
  static constexpr std::size_t kMaxOpenNonces = 10000;
  // The largest request bodies: an escaped Base64 cloud save, and a
  // position list. Every other route takes none.
  static constexpr std::size_t kMaxSaveBody = 8u << 20;
  static constexpr std::size_t kMaxPositionsBody = 256u << 10;
  static constexpr const char* kDatabaseName = "backend.sqlite3";

  explicit BackendServer(BackendServerOptions options);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  // Opens the database, binds and serves on its own threads; false (with
  // the reason in LastError) when any of it fails. A database that cannot
  // be used (damaged, not a database, a folder in its place) is moved aside
  // with its log files ("<name>.corrupt-<time>") and a new one is started.
  bool Start();
  void Stop();
  bool IsRunning() const;
  const std::string& LastError() const { return lastError_; }
  // Why and where Start moved an unusable database; empty when it did not.
  const std::string& MovedAsideNotice() const { return movedAsideNotice_; }

  int Port() const { return port_; }
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>/"

  // `path` without the leading "/" ("cs/update"); empty for every endpoint.
  void SetFault(Fault fault, const std::string& path = "");
  void SetFaultDelay(std::chrono::milliseconds delay);

  // Moves the time "client/time" answers further ahead of the backend's
  // clock, as if that much time had passed for the game. Kept in the
  // database: after a restart it answers as far ahead. Request timestamps,
  // which the game stamps with the device clock, are still checked
  // against the backend's own clock. False (nothing changes) for a
  // negative amount (the answer never goes back) or when it cannot store it.
  bool AdvanceToldTime(std::chrono::milliseconds by);
  std::chrono::milliseconds ToldTimeAhead() const;
  // What "client/time" answers now (milliseconds since 1970).
  std::int64_t ToldTimeNow() const;

  // --- what it saw and holds (tests)
  // The paths of the requests received, in order ("/client/nonce", ...).
  std::vector<std::string> Paths() const;
  std::size_t CountOf(const std::string& path) const;
  void ClearPaths();
  std::optional<std::string> PlayerIdFor(const std::string& installId) const;
  // The stored cloud save's encoding (a CloudSyncData).
  std::optional<std::string> StoredSave(const std::string& pid) const;
  std::vector<StoredScore> Scores() const;
  // Stores (or replaces) the picture served as "images/<name>"; names are
  // letters, digits, '_', '-' and '.'. False for another name.
  bool PutImage(const std::string& name, const std::string& bytes);
  std::string ImageUrl(const std::string& name) const { return BaseUrl() + "images/" + name; }
  // Adds an unread message for the player (its requestId names it; an
  // existing one is replaced and unread again). False without a requestId.
  bool AddMessage(const std::string& pid, const ProtoModels::ServerMessages::XaServerMessage& message);
  // The ids of the player's messages marked read.
  std::vector<std::string> ReadMessageIds(const std::string& pid) const;

 private:
  struct Database;
  // Opens `file` into db_ with its tables and checks it; false with the
  // reason in lastError_.
  bool OpenDatabase(const std::string& file);
  // The path the database (and its log files) went to, or empty.
  std::string MoveDatabaseAside(const std::string& file);
  using Handler = void (BackendServer::*)(const httplib::Request&, httplib::Response&);
  // Open: unsigned. Signed: signed right and fresh. SignedOnce: also never
  // accepted twice (it changes what is stored).
  enum class Access { Open, Signed, SignedOnce };

  // `path` names the endpoint for faults; `pattern` (a regular expression
  // after it) takes path arguments.
  void Route(const std::string& path, bool post, Handler handler, Access access, const std::string& pattern = "");
  // False (the refusal written) when the request is not signed right.
  bool CheckSignature(const httplib::Request& req, httplib::Response& res, bool once);
  bool UseNonce(const httplib::Request& req, httplib::Response& res);
  bool KnownPlayer(const httplib::Request& req, httplib::Response& res, std::string& pid);
  std::int64_t NowMilliseconds() const;
  // A request's statements run in the transaction open now (one is begun
  // when none is) and its reply waits for that transaction's commit: the
  // requests that come while one is flushed share the next flush. False when
  // that commit failed (nothing of the batch was stored).
  bool RunInBatch(const std::function<void()>& statements);
  // True when the fault replaced the answer.
  bool ApplyFault(const std::string& path, httplib::Response& res);

  void Nonce(const httplib::Request& req, httplib::Response& res);
  void Time(const httplib::Request& req, httplib::Response& res);
  void GetId(const httplib::Request& req, httplib::Response& res);
  void CloudGet(const httplib::Request& req, httplib::Response& res);
  void CloudUpdate(const httplib::Request& req, httplib::Response& res);
  void ScoreUpdate(const httplib::Request& req, httplib::Response& res);
  void Leaderboard(const httplib::Request& req, httplib::Response& res);
  void Positions(const httplib::Request& req, httplib::Response& res);
  void ActiveCompetition(const httplib::Request& req, httplib::Response& res);
  void Messages(const httplib::Request& req, httplib::Response& res);
  void MarkAsRead(const httplib::Request& req, httplib::Response& res);
  void Image(const httplib::Request& req, httplib::Response& res);

  BackendServerOptions options_;
  std::unique_ptr<GuardedHttpServer> server_;
  std::unique_ptr<Database> db_;
  std::string movedAsideNotice_;
  std::thread thread_;
  int port_ = -1;
  std::string lastError_;

  // Faults, paths, the told time and the database; held for a whole
  // request's statements (the handlers lock it again for their own).
  mutable std::recursive_mutex mutex_;
  std::map<std::string, Fault> faults_;
  std::chrono::milliseconds faultDelay_{2'000};
  std::int64_t toldTimeAheadMs_ = 0;
  std::vector<std::string> paths_;
  // The batch of requests' statements under way (one transaction).
  bool batchOpen_ = false;
  std::uint64_t batchNo_ = 0;      // the open (or last) batch
  std::uint64_t committedNo_ = 0;  // batches up to it are committed (or rolled back)
  std::size_t batchRequests_ = 0;
  std::vector<std::uint64_t> failedBatches_;
  std::atomic<int> arriving_{0};  // requests about to join the open batch
  std::condition_variable_any batchDone_;
  std::condition_variable_any stopping_;
  bool stopped_ = false;
};

// Starts a backend on a free port over `dataFolder`; nullptr when it could
// not start (the reason is logged to standard error).
std::unique_ptr<BackendServer> StartBackendServer(BackendServerOptions options);

}  // namespace servers::backend
