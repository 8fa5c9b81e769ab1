/*
 * Serves the game's HTTP requests on the loopback address and keeps the players, saves, scores,
 * messages and pictures in one SQLite file. A request passes the body-size check, then the wrapper
 * made by Route(), which notes its path, applies a test fault, checks the signature and calls the
 * handler. Apart from the time and the pictures, that work runs inside a transaction shared by
 * several requests, and the reply is held back until RunInBatch() has seen it committed. One mutex
 * guards the connection, the batch counters, the faults and the recorded paths. Start() opens and
 * upgrades the database before it listens; Stop() ends the listening thread before it closes the
 * database.
 */
#include "servers/backend/BackendServer.h"

#include <fcntl.h>
#include <httplib.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "engine/crypto/Base64.h"
#include "servers/httphost/BodyLimit.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Random.h"
#include "engine/crypto/UriEscape.h"
#include "servers/httphost/GuardedHttpServer.h"
#include "src/records/backend/BackendRecords.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/save/CloudSyncRecords.h"

namespace servers::backend {

namespace {

// --- SQLite in small pieces

struct Statement {
  // Null when the SQL could not be prepared. Step() then answers SQLITE_ERROR, so a caller that
  // compares the result with SQLITE_ROW or SQLITE_DONE takes the failing branch without a test of
  // its own.
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) {
    // SQLite compiles just the first statement of the text here; scripts of several statements,
    // such as kSchema, have to go through Database::Exec().
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
  }
  // Finalizing null does nothing, so a failed prepare needs no special case. Statements have to be
  // gone before their connection closes: sqlite3_close() refuses while one is left, which is why
  // they live as locals in short scopes.
  ~Statement() { sqlite3_finalize(stmt); }
  // The destructor owns stmt, so a copy would finalize the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt != nullptr; }
  // Parameters count from 1, while the columns read by Text(), Blob() and Int() count from 0.
  // SQLITE_TRANSIENT makes SQLite take its own copy, which lets callers bind temporaries such as
  // the result of Param().
  Statement& Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& BindBlob(int index, const std::string& bytes) {
    // An empty string still has a non-null data pointer, so it is stored as a blob of length zero
    // and not as NULL, which the NOT NULL data columns would reject.
    sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt, index, value);
    return *this;
  }
  // SQLITE_ROW or SQLITE_DONE (or an error code).
  int Step() { return stmt ? sqlite3_step(stmt) : SQLITE_ERROR; }
  // The text is fetched before its length, because the fetch may convert the value and
  // sqlite3_column_bytes() then counts the converted form. NULL and the empty string both come
  // back empty; a zero byte inside the text is kept.
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
  }
  // SQLite gives a null pointer for a blob of length zero as well as for NULL; both become an
  // empty string.
  std::string Blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
};

// The tables in one commit (one flush of the log, not one per table).
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "BEGIN;"
    "CREATE TABLE IF NOT EXISTS players(pid TEXT PRIMARY KEY, install_id TEXT UNIQUE NOT NULL, alias TEXT);"
    "CREATE TABLE IF NOT EXISTS nonces(nonce TEXT PRIMARY KEY, used INTEGER NOT NULL DEFAULT 0,"
    " issued_ms INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS signatures(sig TEXT PRIMARY KEY, stamp_ms INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS saves(pid TEXT PRIMARY KEY, data BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(app TEXT NOT NULL, pid TEXT NOT NULL, lv INTEGER NOT NULL,"
    " name TEXT NOT NULL, country TEXT NOT NULL, score INTEGER NOT NULL, PRIMARY KEY(app, pid, lv));"
    "CREATE TABLE IF NOT EXISTS messages(pid TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL,"
    " read INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(pid, id));"
    "CREATE TABLE IF NOT EXISTS images(name TEXT PRIMARY KEY, data BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS told_time(id INTEGER PRIMARY KEY CHECK(id = 0), ahead_ms INTEGER NOT NULL);"
    "COMMIT;";

// The parentheses matter: Route() appends this to the images path, and Image() reads the name from
// the first capture group. A slash is not among the characters, so a name cannot run over several
// path segments.
constexpr const char* kImageNamePattern = "([A-Za-z0-9_.-]+)";

// Accepts the same names as kImageNamePattern. Keep the two in step: PutImage() goes by this one,
// and a name that the pattern does not match could be stored but not requested.
bool IsImageName(const std::string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// Nothing when the secure source fails: a guessable value is never handed out.
std::optional<std::string> RandomHex(std::size_t bytes) {
  std::vector<std::uint8_t> buffer(bytes);
  if (!engine::RandomBytes(buffer)) return std::nullopt;
  return engine::HexEncode(buffer);
}

// A player id is the player's credential (the client sends nothing else
// that is secret): 128 random bits. Its public alias names the player to
// others and grants nothing.
constexpr std::size_t kPidBytes = 16;
// The letter in front plus two hex digits per byte: 1 + 2 * 16 = 33 characters. Upgrade() replaces
// stored ids of another length, so a change of kPidBytes gives existing players new ids at the
// next start.
constexpr std::size_t kPidLength = 1 + 2 * kPidBytes;
std::optional<std::string> NewPid() {
  std::optional<std::string> hex = RandomHex(kPidBytes);
  return hex ? std::optional<std::string>("p" + *hex) : std::nullopt;
}
// Eight random bytes give "a" and 16 hex digits. The unique index players_alias makes the insert
// fail if an alias is already taken.
std::optional<std::string> NewAlias() {
  std::optional<std::string> hex = RandomHex(8);
  return hex ? std::optional<std::string>("a" + *hex) : std::nullopt;
}

bool HasColumn(sqlite3* db, const char* table, const char* column) {
  Statement info(db, (std::string("PRAGMA table_info(") + table + ")").c_str());
  while (info.Step() == SQLITE_ROW)
    if (info.Text(1) == column) return true;
  return false;
}

// Gives an empty string when encoding fails, which looks the same as a record with nothing to
// write. Replies for which an empty body would mislead the client add a field of their own
// afterwards.
template <class T>
std::string EncodeRecord(const T& record) {
  auto encoded = records::Encode(record);
  if (!encoded) return {};
  return std::string(engine::AsText(engine::ByteView(encoded.value())));
}

template <class T>
std::optional<T> DecodeRecord(std::string_view bytes) {
  auto decoded = records::Decode<T>(engine::AsBytes(bytes));
  if (!decoded) return std::nullopt;
  return std::move(decoded.value());
}

// Just fills in the response, so the caller still has to return. It replaces whatever status and
// body were set before, which Route() uses to turn a finished reply into a 500 when the commit
// fails.
void Refuse(httplib::Response& res, int code, const std::string& why) {
  res.status = code;
  res.set_content(why, "text/plain");
}

void SendRecordBytes(httplib::Response& res, const std::string& bytes) {
  res.status = 200;
  res.set_content(bytes, "application/octet-stream");
}

// A cloud save as the backend sends it. Field 15 is the backend's own (an
// unknown field to clients, which keep and ignore it): whether a save is
// stored. It is always written, so a player without a save still gets a
// reply body; clients take an empty body for no answer.
std::string CloudReply(ProtoModels::CloudSyncData data, bool stored) {
  // Unknown fields read from the stored save are dropped first, so that an older field 15 among
  // them cannot go out beside the one appended below.
  data.extensions.Clear();
  std::string bytes = EncodeRecord(data);
  // The tag of field 15 with a varint value: 15 * 8 + 0 = 120 = 0x78, followed by one byte, 1 or
  // 0. It can simply be appended because the fields of an encoded message may come in any order.
  bytes += '\x78';
  bytes += stored ? '\x01' : '\x00';
  return bytes;
}

// Collects the differences of all bytes instead of stopping at the first, so the time taken does
// not tell how much of a signature was right. Just a difference in length ends it early.
bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// "MM/dd/yyyy HH:mm:ss" (UTC) as milliseconds since 1970.
std::optional<std::int64_t> ParseTimestamp(const std::string& text) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  // The extra %c catches trailing text: a well-formed stamp fills six values, while one with a "Z"
  // behind the seconds fills seven and is refused, as is a shorter one.
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &month, &day, &year, &hour, &minute, &second, &tail) != 6)
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 || year < 1970)
    return std::nullopt;
  // Days from civil (proleptic Gregorian).
  const int y = year - (month <= 2 ? 1 : 0);
  // Years are counted from March, so a leap day falls at the end of a year and the month lengths
  // follow one formula: (153 * mp + 2) / 5 gives 0 days before March and 31 before April. January
  // and February belong to the year before, hence the adjusted y.
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int mp = (month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 moves the origin to the Unix epoch.
  // Traced for 01/01/1970: y = 1969, era = 4, yoe = 369, mp = 10, doy = 306, doe = 134685 + 92 - 3
  // + 306 = 135080, and 4 * 146097 + 135080 - 719468 = 0.
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  return ((days * 24 + hour) * 60 + minute) * 60'000LL + second * 1000LL;
}

// A missing parameter and an empty one look alike here. Where the presence itself decides, as for
// "snapshotId", "s" and "nonce", the code asks req.has_param().
std::string Param(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

}  // namespace

// Owns the connection. The handle has to be closed even after a failed sqlite3_open(), which
// usually still creates one to carry the error; closing null does nothing. A transaction left open
// is rolled back by the close.
struct BackendServer::Database {
  sqlite3* db = nullptr;
  ~Database() { sqlite3_close(db); }
  // Runs the statements of the text in order and stops at the first that fails. In kSchema that
  // leaves the transaction open, and OpenDatabase() then drops the connection and with it the
  // half-made tables.
  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Brings a database of an earlier version up to date in one transaction:
  // every player gets an alias, and a player id too short to be a credential
  // is replaced (with everything kept under it) by a new one, which the
  // game learns at its next id lookup.
  bool Upgrade(std::int64_t nowMs) {
    // The columns and indexes come before the transaction below. Each is looked up or made with IF
    // NOT EXISTS, so a start that was cut short repeats nothing that is already done. The columns
    // must exist before the indexes on them can be created.
    if (!HasColumn(db, "players", "alias") && !Exec("ALTER TABLE players ADD COLUMN alias TEXT")) return false;
    if (!HasColumn(db, "nonces", "issued_ms") &&
        !Exec("ALTER TABLE nonces ADD COLUMN issued_ms INTEGER NOT NULL DEFAULT 0"))
      return false;
    if (!HasColumn(db, "signatures", "stamp_ms") &&
        !Exec("ALTER TABLE signatures ADD COLUMN stamp_ms INTEGER NOT NULL DEFAULT 0"))
      return false;
    // SQLite cannot add a column that is declared UNIQUE, so an index of its own keeps aliases
    // distinct. It can be built before the aliases are filled in, because NULLs do not collide in
    // a unique index.
    if (!Exec("CREATE UNIQUE INDEX IF NOT EXISTS players_alias ON players(alias);"
              "CREATE INDEX IF NOT EXISTS nonces_issued ON nonces(issued_ms);"
              "CREATE INDEX IF NOT EXISTS signatures_stamp ON signatures(stamp_ms)") ||
        !Exec("BEGIN IMMEDIATE"))
      return false;
    bool ok = true;
    // The ids are collected first and the SELECT is finalized at the end of its block, so no query
    // is still walking through players while the loop below rewrites pids in it.
    std::vector<std::string> outdated;
    {
      Statement find(db, "SELECT pid FROM players WHERE alias IS NULL OR length(pid) != ?");
      find.Bind(1, static_cast<std::int64_t>(kPidLength));
      while (find.Step() == SQLITE_ROW) outdated.push_back(find.Text(0));
    }
    for (const std::string& old : outdated) {
      // A row is here because it lacks an alias or because its pid has the wrong length. With the
      // right length the pid stays and the updates below write it over itself; otherwise a new one
      // replaces it. The alias is new in both cases.
      std::optional<std::string> pid = old.size() == kPidLength ? std::optional<std::string>(old) : NewPid();
      std::optional<std::string> alias = NewAlias();
      if (!pid || !alias) {
        ok = false;
        break;
      }
      // Each table that stores a pid must be in this list, or its rows would stay behind under the
      // old id. A new table keyed by pid needs an entry here too.
      for (const char* sql : {"UPDATE players SET pid = ?1, alias = ?3 WHERE pid = ?2", "UPDATE saves SET pid = ?1 WHERE pid = ?2",
                              "UPDATE scores SET pid = ?1 WHERE pid = ?2", "UPDATE messages SET pid = ?1 WHERE pid = ?2"}) {
        Statement move(db, sql);
        move.Bind(1, *pid).Bind(2, old);
        // ?3 occurs in the players statement alone; the other three have no such parameter to
        // bind.
        if (std::string_view(sql).find("?3") != std::string_view::npos) move.Bind(3, *alias);
        ok = ok && move.Step() == SQLITE_DONE;
      }
      if (!ok) break;
    }
    // Rows from before these columns existed carry 0, which is older than any window: the nonces
    // would be refused and the signatures forgotten at the next request. Stamping them with the
    // present time lets them live out a window from now.
    for (const char* sql : {"UPDATE nonces SET issued_ms = ? WHERE issued_ms = 0",
                            "UPDATE signatures SET stamp_ms = ? WHERE stamp_ms = 0"}) {
      Statement stamp(db, sql);
      stamp.Bind(1, nowMs);
      ok = ok && stamp.Step() == SQLITE_DONE;
    }
    // Exec() stands first so that the transaction is ended in either case; the result is true just
    // when the steps succeeded and the COMMIT did too.
    return Exec(ok ? "COMMIT" : "ROLLBACK") && ok;
  }
};

BackendServer::BackendServer(BackendServerOptions options) : options_(std::move(options)) {}

namespace {

// One row "ok" from the check, or the database is damaged.
int CheckAnswer(void* ok, int columns, char** values, char**) {
  *static_cast<bool*>(ok) = *static_cast<bool*>(ok) && columns == 1 && values[0] && std::string(values[0]) == "ok";
  // quick_check gives one row per problem, and the flag, once false, stays false. Returning 0 lets
  // the query run to its end; another value would abort sqlite3_exec() with an error, and
  // OpenDatabase() could no longer tell damage from a failed query.
  return 0;
}

}  // namespace

// Opens, creates or upgrades the file and checks it. On failure lastError_ holds the reason, and a
// connection made here has been closed again, so the caller may rename the file.
bool BackendServer::OpenDatabase(const std::string& file) {
  // Creating the file here, before SQLite does, gives it mode 0600 from its first moment.
  // O_NOFOLLOW refuses a symbolic link in its place. The descriptor is closed before
  // sqlite3_open(), because closing it later would drop the process's POSIX locks on the file,
  // including SQLite's.
  const int created = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (created < 0) {
    lastError_ = "cannot open the database " + file + ": " + std::strerror(errno);
    return false;
  }
  ::close(created);
  // Narrows the mode of files left from earlier runs. The log and journal files often do not
  // exist, so a failed chmod counts just for the database itself, the entry with the empty suffix.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    if (::chmod((file + suffix).c_str(), 0600) != 0 && *suffix == '\0') {
      lastError_ = "cannot make the database " + file + " private";
      return false;
    }
  db_ = std::make_unique<Database>();
  // The order is needed: Upgrade() alters tables that kSchema has to have created first.
  bool ok = sqlite3_open(file.c_str(), &db_->db) == SQLITE_OK && db_->Exec(kSchema) && db_->Upgrade(NowMilliseconds());
  if (ok) {
    bool sound = true;
    ok = sqlite3_exec(db_->db, "PRAGMA quick_check", CheckAnswer, &sound, nullptr) == SQLITE_OK && sound;
    // When the check itself ran and merely found problems, SQLite has no error to report and its
    // message would be of no use, so this case gets its own text. Real errors fall through to
    // sqlite3_errmsg() below.
    if (!ok && sqlite3_errcode(db_->db) == SQLITE_OK) {
      lastError_ = "the database " + file + " is damaged";
      db_.reset();
      return false;
    }
  }
  if (!ok) {
    // The message belongs to the connection, so it is read before db_.reset(). A null handle means
    // that SQLite could not even allocate one.
    lastError_ = "cannot open the database " + file + ": " + (db_->db ? sqlite3_errmsg(db_->db) : "out of memory");
    db_.reset();
  }
  return ok;
}

// Gives the new name, or an empty string when the file could not be moved; the reason is then
// added to lastError_, after the text that OpenDatabase() left there.
std::string BackendServer::MoveDatabaseAside(const std::string& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string aside = file + ".corrupt-" + stamp;
  std::error_code error;
  // Two moves within one second would get the same stamp, and a rename replaces an existing file.
  // So the plain name is tried first, then "-2", "-3" and so on. symlink_status() also sees a link
  // whose target is missing.
  for (int n = 2; std::filesystem::symlink_status(aside, error).type() != std::filesystem::file_type::not_found; ++n)
    aside = file + ".corrupt-" + stamp + "-" + std::to_string(n);
  std::filesystem::rename(file, aside, error);
  if (error) {
    lastError_ += "; it cannot be moved aside: " + error.message();
    return {};
  }
  // Its log files belong to it: a new database must not replay them.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code logError;
    if (std::filesystem::exists(file + suffix, logError)) std::filesystem::rename(file + suffix, aside + suffix, logError);
  }
  return aside;
}

// Stop() checks each part before it touches it, so this also works after a failed Start() or an
// earlier Stop().
BackendServer::~BackendServer() { Stop(); }

// The clock for timestamps, nonces and competition weeks, replaceable through the options. The
// waits in RunInBatch() use the steady clock and are not affected by a replacement.
std::int64_t BackendServer::NowMilliseconds() const {
  if (options_.nowUnixMilliseconds) return options_.nowUnixMilliseconds();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool BackendServer::Start() {
  // A server object exists from here until Stop(). A failed bind drops it again, so Start() can be
  // called once more.
  if (server_) {
    lastError_ = "already started";
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(options_.dataFolder, error);
  if (error) {
    lastError_ = "cannot create the data folder: " + error.message();
    return false;
  }
  // Player ids are credentials: the folder and the database with its
  // journal files are the owner's only, whatever the umask (SQLite gives its
  // journal files the database's own mode).
  std::filesystem::permissions(options_.dataFolder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, error);
  if (error) {
    lastError_ = "cannot make the data folder private: " + error.message();
    return false;
  }
  const std::string file = (options_.dataFolder / kDatabaseName).string();
  if (!OpenDatabase(file)) {
    // A damaged database would block every later start: keep it for
    // inspection and start anew.
    const std::string reason = lastError_;
    // Reached after any failure of OpenDatabase(). The reason was copied beforehand, because both
    // this call and the second attempt may change lastError_.
    const std::string aside = MoveDatabaseAside(file);
    if (aside.empty() || !OpenDatabase(file)) return false;
    movedAsideNotice_ = reason + "; it was moved to " + aside + " and a new database is started";
  }
  // With another connection holding the lock, a statement now waits up to two seconds before it
  // fails as busy.
  sqlite3_busy_timeout(db_->db, 2000);
  {
    std::lock_guard lock(mutex_);
    // The shift set by AdvanceToldTime() survives a restart; without a row it is 0.
    Statement ahead(db_->db, "SELECT ahead_ms FROM told_time WHERE id = 0");
    toldTimeAheadMs_ = ahead && ahead.Step() == SQLITE_ROW ? ahead.Int(0) : 0;
  }

  server_ = std::make_unique<GuardedHttpServer>(options_.limits);
  server_->set_keep_alive_timeout(std::max(options_.keepAliveSeconds, 0));
  // Small replies go out at once rather than waiting for the peer's acknowledgement.
  server_->set_tcp_nodelay(true);
  // Without keep-alive the server closes after each reply; saying so keeps
  // clients from sending their next request into the closed connection
  // (which they would see as an empty reply).
  if (options_.keepAliveSeconds <= 0) server_->set_keep_alive_max_count(1);
  // Each route takes the body it needs and no more, refused from its
  // headers before any of it is read.
  server_->set_payload_max_length(kMaxSaveBody);
  // Routes not named here get a limit of 0, so a new route that reads a body needs its own line as
  // well as its Route() call. The paths carry the leading slash here, unlike the names given to
  // Route(). Handled means that the refusal is already in the response.
  server_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    const std::size_t limit = req.path == "/cs/update"           ? kMaxSaveBody
                              : req.path == "/comp/getPositions" ? kMaxPositionsBody
                                                                 : 0;
    return servers::RefuseOversizedBody(req, res, limit) ? httplib::Server::HandlerResponse::Handled
                                                         : httplib::Server::HandlerResponse::Unhandled;
  });
  // Open skips the signature, Signed checks it, and SignedOnce also remembers it so that the same
  // address is refused a second time. CheckSignature() remembers it for a Signed route too when
  // the request carries a nonce or a body.
  Route("client/nonce", false, &BackendServer::Nonce, Access::Open);
  Route("client/time", false, &BackendServer::Time, Access::Open);
  Route("users/getId", false, &BackendServer::GetId, Access::Signed);
  Route("cs/get", false, &BackendServer::CloudGet, Access::Signed);
  Route("cs/update", true, &BackendServer::CloudUpdate, Access::SignedOnce);
  Route("comp/update", false, &BackendServer::ScoreUpdate, Access::SignedOnce);
  Route("comp/lead", false, &BackendServer::Leaderboard, Access::Signed);
  Route("comp/getPositions", true, &BackendServer::Positions, Access::Signed);
  Route("comp/active", false, &BackendServer::ActiveCompetition, Access::Signed);
  Route("messages/getMessages", false, &BackendServer::Messages, Access::Signed);
  Route("messages/markAsRead", false, &BackendServer::MarkAsRead, Access::SignedOnce);
  Route("images", false, &BackendServer::Image, Access::Open, std::string("/") + kImageNamePattern);

  // A configured port must be free, or this gives -1; with no port configured the system picks
  // one, which BaseUrl() then reports.
  port_ = options_.port > 0 ? (server_->BindToPort("127.0.0.1", options_.port) ? options_.port : -1)
                            : server_->BindToAnyPort("127.0.0.1");
  if (port_ <= 0) {
    lastError_ = "cannot bind 127.0.0.1";
    server_.reset();
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    // Cleared before the thread starts: after an earlier Stop() the flag is still set, and a
    // delayed request would be dropped at once.
    stopped_ = false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The thread needs a moment before it accepts connections. Waiting up to 5000 steps of a
  // millisecond lets the caller send requests as soon as Start() returns true.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server_->is_running()) {
    lastError_ = "the server did not start";
    Stop();
    return false;
  }
  return true;
}

// Order matters: wake the delayed requests, stop and join the server, and just then close the
// database that its handlers use. The flag is set under the mutex, so a request about to wait in
// ApplyFault() cannot miss the wake-up.
void BackendServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
  std::lock_guard lock(mutex_);
  // Closing the connection with a transaction open would undo it, so a batch still open is
  // committed first.
  if (db_ && batchOpen_) db_->Exec("COMMIT");
  batchOpen_ = false;
  db_.reset();
}

bool BackendServer::IsRunning() const { return server_ && server_->is_running(); }

std::string BackendServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

// The path is the name given to Route(), such as "cs/get", without a leading slash; the empty path
// stands for the routes that have no fault of their own.
void BackendServer::SetFault(Fault fault, const std::string& path) {
  std::lock_guard lock(mutex_);
  faults_[path] = fault;
}

void BackendServer::SetFaultDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  faultDelay_ = delay;
}

std::vector<std::string> BackendServer::Paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

// Compares with the path as it was requested, so it takes "/cs/get" with the slash, while
// SetFault() takes "cs/get". Requests that ended in a fault or a refused signature are counted
// too.
std::size_t BackendServer::CountOf(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count(paths_.begin(), paths_.end(), path));
}

void BackendServer::ClearPaths() {
  std::lock_guard lock(mutex_);
  paths_.clear();
}

// Reads through the same connection as the handlers, so it also sees rows of a batch that is not
// committed yet. After Stop() there is no database and the answer is empty.
std::optional<std::string> BackendServer::PlayerIdFor(const std::string& installId) const {
  std::lock_guard lock(mutex_);
  if (!db_) return std::nullopt;
  Statement find(db_->db, "SELECT pid FROM players WHERE install_id = ?");
  find.Bind(1, installId);
  if (find.Step() != SQLITE_ROW) return std::nullopt;
  return find.Text(0);
}

std::optional<std::string> BackendServer::StoredSave(const std::string& pid) const {
  std::lock_guard lock(mutex_);
  if (!db_) return std::nullopt;
  Statement find(db_->db, "SELECT data FROM saves WHERE pid = ?");
  find.Bind(1, pid);
  if (find.Step() != SQLITE_ROW) return std::nullopt;
  return find.Blob(0);
}

std::vector<StoredScore> BackendServer::Scores() const {
  std::lock_guard lock(mutex_);
  std::vector<StoredScore> scores;
  if (!db_) return scores;
  Statement all(db_->db, "SELECT pid, name, country, score, lv FROM scores ORDER BY score DESC, pid");
  while (all.Step() == SQLITE_ROW) {
    scores.push_back({all.Text(0), all.Text(1), all.Text(2), static_cast<std::int32_t>(all.Int(3)),
                      static_cast<std::int32_t>(all.Int(4))});
  }
  return scores;
}

// Wraps a handler in the steps common to the routes. The path is noted before the fault is
// applied, so that a dropped or delayed request still shows up in Paths(). The wrapper keeps
// copies of path, handler and access because it outlives this call.
void BackendServer::Route(const std::string& path, bool post, Handler handler, Access access,
                          const std::string& pattern) {
  auto wrapped = [this, path, handler, access](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mutex_);
      paths_.push_back(req.path);
    }
    if (ApplyFault(path, res)) return;
    auto run = [&] {
      // Being inside the batch, the remembered signature and the handler's own writes are
      // committed or undone together. After a failed commit the same signed request can therefore
      // be sent again without counting as a replay.
      if (access != Access::Open && !CheckSignature(req, res, access == Access::SignedOnce)) return;
      (this->*handler)(req, res);
    };
    // The time and the pictures store nothing; they wait for no flush.
    if (path == "client/time" || path == "images") return run();
    // The handler has filled in its reply by now, but nothing is sent before the wrapper returns.
    // A failed commit can thus still replace a success with this error.
    if (!RunInBatch(run)) Refuse(res, 500, "cannot store the request");
  };
  if (post)
    server_->Post("/" + path + pattern, wrapped);
  else
    server_->Get("/" + path + pattern, wrapped);
}

// Lets requests that arrive together share one COMMIT, and so one flush. The statements run one
// request at a time under mutex_; afterwards the request waits until its batch is closed and
// learns whether it was stored. Handlers lock mutex_ again inside statements(), so it has to be a
// recursive mutex.
bool BackendServer::RunInBatch(const std::function<void()>& statements) {
  // Past this many requests a batch is committed even while more arrive.
  constexpr std::size_t kMostPerBatch = 256;
  // Zero stands for no batch; batchNo_ is raised before it is used.
  std::uint64_t batch = 0;
  // Counted before the lock is taken, so that a request still queueing for the mutex is visible to
  // the one deciding whether it is the last.
  ++arriving_;
  {
    std::lock_guard lock(mutex_);
    --arriving_;
    // IMMEDIATE takes the write lock now, so a busy database shows here and not halfway through a
    // handler's statements.
    if (db_ && !batchOpen_ && db_->Exec("BEGIN IMMEDIATE")) {
      batchOpen_ = true;
      ++batchNo_;
      batchRequests_ = 0;
    }
    // Without a transaction (none could begin) each statement commits itself.
    if (batchOpen_) {
      batch = batchNo_;
      ++batchRequests_;
    }
    statements();
  }
  if (batch == 0) return true;
  // Taken anew, after the lock above was released, so that it is held once. Waiting on it then
  // really frees the mutex; a wait inside statements() would keep the outer hold and block the
  // others.
  std::unique_lock lock(mutex_);
  const auto waitedFrom = std::chrono::steady_clock::now();
  // Batches close one at a time, in order: until it is committed, this
  // request's batch is the open one.
  while (committedNo_ < batch) {
    // The last request of those here commits for all (one that comes
    // meanwhile joins first); one that has waited a little commits anyway.
    const bool last = arriving_ == 0 || batchRequests_ >= kMostPerBatch ||
                      std::chrono::steady_clock::now() - waitedFrom >= std::chrono::milliseconds(2);
    // Say A opens batch 7 while B queues for the mutex: A sees arriving_ = 1 and waits, B runs its
    // statements, finds arriving_ = 0 and commits. A then wakes, sees committedNo_ = 7 and leaves.
    // The short timeout makes A look again even if nobody notifies it.
    if (!last) {
      batchDone_.wait_for(lock, std::chrono::milliseconds(1));
      continue;
    }
    const bool committed = db_->Exec("COMMIT");
    // The rollback ends the transaction in SQLite as well, so that batchOpen_ = false is true and
    // the next BEGIN can succeed. The number is kept for the other requests of the batch, which
    // have yet to look; just the newest 64 are remembered.
    if (!committed) {
      db_->Exec("ROLLBACK");
      failedBatches_.push_back(batch);
      if (failedBatches_.size() > 64) failedBatches_.erase(failedBatches_.begin());
    }
    batchOpen_ = false;
    // Raised after a failed commit too: it means closed, not stored. The waiting requests leave
    // the loop by it and find the outcome in failedBatches_.
    committedNo_ = batch;
    batchDone_.notify_all();
  }
  return std::find(failedBatches_.begin(), failedBatches_.end(), batch) == failedBatches_.end();
}

// True means that the reply is decided and the handler must not run. The fault and the delay are
// copied under the lock, so a change made meanwhile applies to later requests.
bool BackendServer::ApplyFault(const std::string& path, httplib::Response& res) {
  Fault fault = Fault::None;
  std::chrono::milliseconds delay{};
  {
    std::lock_guard lock(mutex_);
    auto it = faults_.find(path);
    // A fault set for the route itself wins over the one under the empty path. Setting None for a
    // route does not exempt it: the lookup then falls back to the general fault.
    if (it == faults_.end() || it->second == Fault::None) it = faults_.find("");
    if (it != faults_.end()) fault = it->second;
    delay = faultDelay_;
  }
  switch (fault) {
    case Fault::None: return false;
    case Fault::Delay: {
      std::unique_lock lock(mutex_);
      // The wait releases the mutex, so other requests go on. It gives false when the full delay
      // has passed without a stop, and the request is then served as usual.
      if (!stopping_.wait_for(lock, delay, [this] { return stopped_; })) return false;
      // Stopping: the delayed request is dropped, not served.
      lock.unlock();
      Refuse(res, 503, "stopping");
      return true;
    }
    case Fault::EmptyOk:
      res.status = 200;
      return true;
    case Fault::ServerError:
      Refuse(res, 500, "<html><body><h1>Internal Server Error</h1><p>the backend failed</p></body></html>");
      return true;
    case Fault::Undecodable:
      res.status = 200;
      res.set_content(std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01not a record", 23), "application/octet-stream");
      return true;
    case Fault::DropConnection:
      res.status = 200;
      // Announces a body and then stops: the connection closes mid-reply.
      res.set_content_provider(
          1024, "application/octet-stream",
          [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return true;
  }
  return false;
}

// Fills in the refusal itself when it gives false. The signature is checked over the target
// exactly as received, not over parsed parameters, so differences in escaping cannot creep in
// between client and server.
bool BackendServer::CheckSignature(const httplib::Request& req, httplib::Response& res, bool once) {
  const std::string& target = req.target;
  // The signature must be the last parameter: it covers what stands before "&sig=", so anything
  // behind it would be unsigned. For "/cs/get?ap=k&sig=X" the signed part is "/cs/get?ap=k".
  const std::size_t sigAt = target.rfind("&sig=");
  if (sigAt == std::string::npos || target.find('&', sigAt + 1) != std::string::npos) {
    Refuse(res, 401, "unsigned request");
    return false;
  }
  if (Param(req, "ap") != options_.publicKey) {
    Refuse(res, 401, "unknown application key");
    return false;
  }
  // Every request the game signs names its application.
  if (!options_.appName.empty() && Param(req, "app") != options_.appName) {
    Refuse(res, 403, "unknown application");
    return false;
  }
  // The signature covers the body whenever there is one, whatever type it
  // claims: handlers read it regardless, so a body left out would ride on
  // the signed address of a request without one.
  std::string body;
  if (!req.body.empty()) {
    // The client signs the body before escaping it, so it is unescaped for the hash. The handlers
    // start from req.body again and unescape it for themselves.
    std::optional<std::string> unescaped = engine::UriUnescape(req.body);
    if (!unescaped) {
      Refuse(res, 400, "badly escaped body");
      return false;
    }
    body = std::move(*unescaped);
  }
  const std::string expected =
      engine::UriEscape(engine::Sha256Base64(target.substr(0, sigAt) + body + options_.privateKey));
  // The 5 skips "&sig=". Both sides are in escaped form: the target is raw text, which is why the
  // expected value was escaped above and not the received one unescaped.
  if (!ConstantTimeEquals(expected, target.substr(sigAt + 5))) {
    Refuse(res, 401, "bad signature");
    return false;
  }
  const std::optional<std::int64_t> stamp = ParseTimestamp(Param(req, "timestamp"));
  const std::int64_t window = std::chrono::duration_cast<std::chrono::milliseconds>(kTimestampWindow).count();
  // A missing or malformed timestamp is refused like an old one. The window reaches both ways, so
  // a client's clock may run ahead as well as behind.
  if (!stamp || *stamp < NowMilliseconds() - window || *stamp > NowMilliseconds() + window) {
    Refuse(res, 401, "stale timestamp");
    return false;
  }
  // A request that changes something is accepted once; its signature is
  // kept while its timestamp could still pass.
  if (once || req.has_param("nonce") || !req.body.empty()) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // Rows whose timestamp is out of the window refuse nothing any more.
    Statement expire(db_->db, "DELETE FROM signatures WHERE stamp_ms < ?");
    // The same bound as in the timestamp check above. With a shorter one a signature would be
    // forgotten while its request could still pass.
    expire.Bind(1, NowMilliseconds() - window);
    expire.Step();
    Statement remember(db_->db, "INSERT INTO signatures(sig, stamp_ms) VALUES(?, ?)");
    remember.Bind(1, expected).Bind(2, *stamp);
    // sig is the primary key, so inserting it a second time fails, and that failure is how a
    // replay is noticed.
    if (remember.Step() != SQLITE_DONE) {
      Refuse(res, 401, "replayed request");
      return false;
    }
  }
  return true;
}

// Checks and spends the nonce in one DELETE: a changed row means that it existed, was unused and
// was young enough. Handlers call this after KnownPlayer(), so a request from an unknown player
// does not use one up.
bool BackendServer::UseNonce(const httplib::Request& req, httplib::Response& res) {
  const std::string nonce = Param(req, "nonce");
  const std::int64_t issuedAfter =
      NowMilliseconds() - std::chrono::duration_cast<std::chrono::milliseconds>(kNonceLifetime).count();
  std::lock_guard lock(mutex_);
  // A used nonce is gone: its row is not needed to refuse it again.
  Statement use(db_->db, "DELETE FROM nonces WHERE nonce = ? AND used = 0 AND issued_ms >= ?");
  use.Bind(1, nonce).Bind(2, issuedAfter);
  if (nonce.empty() || use.Step() != SQLITE_DONE || sqlite3_changes(db_->db) != 1) {
    Refuse(res, 401, "bad or used nonce");
    return false;
  }
  return true;
}

// Writes the requested id to pid even when it gives false, and has then already filled in the 403,
// so the caller just returns.
bool BackendServer::KnownPlayer(const httplib::Request& req, httplib::Response& res, std::string& pid) {
  pid = Param(req, "pid");
  std::lock_guard lock(mutex_);
  Statement find(db_->db, "SELECT 1 FROM players WHERE pid = ?");
  find.Bind(1, pid);
  if (pid.empty() || find.Step() != SQLITE_ROW) {
    Refuse(res, 403, "unknown player");
    return false;
  }
  return true;
}

void BackendServer::Nonce(const httplib::Request&, httplib::Response& res) {
  const std::optional<std::string> nonce = RandomHex(16);
  const std::int64_t now = NowMilliseconds();
  std::lock_guard lock(mutex_);
  // Anyone may ask for nonces: unused ones expire, and only the newest
  // kMaxOpenNonces are kept.
  Statement expire(db_->db, "DELETE FROM nonces WHERE issued_ms < ?");
  expire.Bind(1, now - std::chrono::duration_cast<std::chrono::milliseconds>(kNonceLifetime).count());
  expire.Step();
  Statement trim(db_->db,
                 "DELETE FROM nonces WHERE rowid IN (SELECT rowid FROM nonces ORDER BY issued_ms DESC, rowid DESC"
                 " LIMIT -1 OFFSET ?)");
  // One less than the limit leaves room for the nonce about to be added. With a limit of 3, the
  // two newest stay, the rest go and the insert makes three. LIMIT -1 means no limit; SQLite needs
  // one before an OFFSET.
  trim.Bind(1, static_cast<std::int64_t>(kMaxOpenNonces - 1));
  trim.Step();
  Statement add(db_->db, "INSERT INTO nonces(nonce, issued_ms) VALUES(?, ?)");
  if (!nonce || !add) {
    Refuse(res, 500, "cannot issue a nonce");
    return;
  }
  add.Bind(1, *nonce).Bind(2, now);
  if (add.Step() != SQLITE_DONE) {
    Refuse(res, 500, "cannot issue a nonce");
    return;
  }
  res.set_content(*nonce, "text/plain");
}

void BackendServer::Time(const httplib::Request&, httplib::Response& res) {
  res.set_content(std::to_string(ToldTimeNow()), "text/plain");
}

// The shift applies to the time told to clients. The checks of timestamps and nonces and the
// competition week go by NowMilliseconds() and do not move with it.
std::int64_t BackendServer::ToldTimeNow() const {
  std::lock_guard lock(mutex_);
  return NowMilliseconds() + toldTimeAheadMs_;
}

// Moves forward only; a negative step is refused. The new shift is stored before the member
// changes, so a failed write leaves the told time as it was.
bool BackendServer::AdvanceToldTime(std::chrono::milliseconds by) {
  if (by.count() < 0) return false;
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  const std::int64_t ahead = toldTimeAheadMs_ + by.count();
  Statement store(db_->db, "INSERT INTO told_time(id, ahead_ms) VALUES(0, ?1) ON CONFLICT(id) DO UPDATE SET ahead_ms = ?1");
  if (!store) return false;
  store.Bind(1, ahead);
  if (store.Step() != SQLITE_DONE) return false;
  toldTimeAheadMs_ = ahead;
  return true;
}

std::chrono::milliseconds BackendServer::ToldTimeAhead() const {
  std::lock_guard lock(mutex_);
  return std::chrono::milliseconds(toldTimeAheadMs_);
}

void BackendServer::GetId(const httplib::Request& req, httplib::Response& res) {
  const std::string installId = Param(req, "installId");
  if (installId.empty()) {
    Refuse(res, 400, "no install id");
    return;
  }
  ProtoModels::Pid reply;
  {
    // Lookup and insert happen under one lock, so two first requests with the same install id
    // cannot both create a player: the second finds the row of the first and gets the same pid.
    std::lock_guard lock(mutex_);
    Statement find(db_->db, "SELECT pid FROM players WHERE install_id = ?");
    find.Bind(1, installId);
    if (find.Step() == SQLITE_ROW) {
      reply.pid = find.Text(0);
    } else {
      const std::optional<std::string> pid = NewPid();
      const std::optional<std::string> alias = NewAlias();
      Statement add(db_->db, "INSERT INTO players(pid, install_id, alias) VALUES(?, ?, ?)");
      if (!pid || !alias || !add) {
        Refuse(res, 500, "cannot issue a player id");
        return;
      }
      add.Bind(1, *pid).Bind(2, installId).Bind(3, *alias);
      if (add.Step() != SQLITE_DONE) {
        Refuse(res, 500, "cannot store the player");
        return;
      }
      reply.pid = *pid;
    }
  }
  SendRecordBytes(res, EncodeRecord(reply));
}

void BackendServer::CloudGet(const httplib::Request& req, httplib::Response& res) {
  std::string pid;
  if (!KnownPlayer(req, res, pid) || !UseNonce(req, res)) return;
  ProtoModels::CloudSyncData data;
  bool hasStored = false;
  {
    std::lock_guard lock(mutex_);
    Statement find(db_->db, "SELECT data FROM saves WHERE pid = ?");
    find.Bind(1, pid);
    if (find.Step() == SQLITE_ROW) {
      // A stored save that no longer decodes is treated as no save: the reply then carries an
      // empty record and says that nothing is stored.
      if (std::optional<ProtoModels::CloudSyncData> stored = DecodeRecord<ProtoModels::CloudSyncData>(find.Blob(0))) {
        data = std::move(*stored);
        hasStored = true;
      }
    }
  }
  // The snapshot's id and GUID go out just on request; the files are sent either way.
  if (Param(req, "addSnapshotInfo") != "true") {
    data.snapshotId = 0;
    data.snapshotGUID.clear();
  }
  SendRecordBytes(res, CloudReply(std::move(data), hasStored));
}

void BackendServer::CloudUpdate(const httplib::Request& req, httplib::Response& res) {
  std::string pid;
  if (!KnownPlayer(req, res, pid) || !UseNonce(req, res)) return;
  std::optional<std::string> text = engine::UriUnescape(req.body);
  // The body is a record in base64, escaped for transport. Each step passes an empty result on to
  // the next, so a failure at any of them ends in the single refusal below.
  std::optional<engine::Bytes> bytes = text ? engine::Base64Decode(*text) : std::nullopt;
  std::optional<ProtoModels::CloudSyncData> upload =
      bytes ? DecodeRecord<ProtoModels::CloudSyncData>(engine::AsText(engine::ByteView(*bytes))) : std::nullopt;
  if (!upload) {
    Refuse(res, 400, "the body is no cloud save");
    return;
  }
  // Unknown fields are not stored, neither at the top nor in the files. Clients keep the field 15
  // that CloudReply() sent them, and it would otherwise come back with the upload.
  upload->extensions.Clear();
  for (auto& file : upload->files) file.extensions.Clear();
  std::lock_guard lock(mutex_);
  ProtoModels::CloudSyncData stored;
  bool hasStored = false;
  {
    Statement find(db_->db, "SELECT data FROM saves WHERE pid = ?");
    find.Bind(1, pid);
    if (find.Step() == SQLITE_ROW) {
      if (std::optional<ProtoModels::CloudSyncData> decoded = DecodeRecord<ProtoModels::CloudSyncData>(find.Blob(0))) {
        stored = std::move(*decoded);
        hasStored = true;
      }
    }
  }
  bool accepted = false;
  if (req.has_param("snapshotId")) {
    // A snapshot replaces the stored one only when it is newer. Ids are
    // read in the width they are kept in: one beyond it would wrap and let
    // an older save replace a newer one.
    const std::string idText = Param(req, "snapshotId");
    std::int32_t id = 0;
    const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    // The whole text must be one number: "12x" stops before its end, and "3000000000" is beyond 32
    // bits and reports an error. Both are refused.
    if (idText.empty() || error != std::errc() || end != idText.data() + idText.size()) {
      Refuse(res, 400, "bad snapshot id");
      return;
    }
    // With 5 stored, an upload numbered 5 or 4 is left aside and one numbered 6 replaces the save.
    // With nothing stored, any number is taken. The id and the GUID come from the address, not
    // from the uploaded record.
    if (!hasStored || id > stored.snapshotId) {
      stored = std::move(*upload);
      stored.snapshotId = id;
      stored.snapshotGUID = Param(req, "snapshotGUID");
      accepted = true;
    }
  } else {
    // Per file: a file replaces the stored one of its key when its revision is newer.
    for (ProtoModels::CloudSyncData::CloudSyncFile& file : upload->files) {
      // With file A at revision 3 stored, an upload of A at 3 and B at 1 keeps A and adds B.
      // Stored files absent from the upload stay. If a key occurs twice in the upload, the second
      // is compared with the first, which is in the list by then.
      auto same = std::find_if(stored.files.begin(), stored.files.end(),
                               [&](const auto& kept) { return kept.key == file.key; });
      if (same == stored.files.end()) {
        stored.files.push_back(std::move(file));
        accepted = true;
      } else if (file.revision > same->revision) {
        *same = std::move(file);
        accepted = true;
      }
    }
  }
  if (accepted) {
    Statement save(db_->db, "INSERT INTO saves(pid, data) VALUES(?, ?) ON CONFLICT(pid) DO UPDATE SET data = excluded.data");
    save.Bind(1, pid).BindBlob(2, EncodeRecord(stored));
    if (save.Step() != SQLITE_DONE) {
      Refuse(res, 500, "cannot store the save");
      return;
    }
  }
  // The reply carries the save as it now stands, also when the upload was left aside, so a client
  // that is behind receives the newer data at once.
  SendRecordBytes(res, CloudReply(std::move(stored), hasStored || accepted));
}

void BackendServer::ScoreUpdate(const httplib::Request& req, httplib::Response& res) {
  std::string pid;
  if (!KnownPlayer(req, res, pid) || !UseNonce(req, res)) return;
  ProtoModels::StatusMessage reply;
  // Without a score parameter nothing is stored and the reply still reports success.
  if (req.has_param("s")) {
    std::lock_guard lock(mutex_);
    // One row per application, player and lv: the latest score replaces the one before, even if it
    // is lower.
    Statement save(db_->db,
                   "INSERT INTO scores(app, pid, lv, name, country, score) VALUES(?, ?, ?, ?, ?, ?)"
                   " ON CONFLICT(app, pid, lv) DO UPDATE SET name = excluded.name, country = excluded.country,"
                   " score = excluded.score");
    // A missing or non-numeric value reads as 0. The braces give a 64-bit integer, which selects
    // the integer form of Bind().
    save.Bind(1, Param(req, "app")).Bind(2, pid).Bind(3, std::int64_t{std::atoi(Param(req, "lv").c_str())});
    save.Bind(4, Param(req, "n")).Bind(5, Param(req, "c")).Bind(6, std::int64_t{std::atoi(Param(req, "s").c_str())});
    // A failed write is told inside the record, with the usual status, and not as an HTTP error.
    reply.success = save.Step() == SQLITE_DONE;
    if (!reply.success) reply.message = "cannot store the score";
  } else {
    reply.success = true;
  }
  SendRecordBytes(res, EncodeRecord(reply));
}

void BackendServer::Leaderboard(const httplib::Request& req, httplib::Response& res) {
  std::string pid;
  if (!KnownPlayer(req, res, pid)) return;
  // A missing count gives 0, which leaves the rankings empty; the player's own row and the total
  // are still filled in.
  const int topEntries = std::clamp(std::atoi(Param(req, "topEntries").c_str()), 0, 100);
  ProtoModels::Lead lead;
  ProtoModels::Lead::Leaderboard board;
  board.name = "global";
  {
    std::lock_guard lock(mutex_);
    // Others are named by their public alias; their player ids never leave.
    Statement all(db_->db,
                  "SELECT s.pid, ifnull(p.alias, ''), s.name, s.country, s.score FROM scores s"
                  " LEFT JOIN players p ON p.pid = s.pid WHERE s.app = ? AND s.lv = ? ORDER BY s.score DESC, p.alias");
    all.Bind(1, Param(req, "app")).Bind(2, std::int64_t{std::atoi(Param(req, "lv").c_str())});
    int index = 0;
    // Walks the whole list, not just its top. With topEntries = 10, 250 scores and the caller in
    // 42nd place, rankings gets 10 rows, player has index 41 and the total is 250.
    while (all.Step() == SQLITE_ROW) {
      ProtoModels::Lead::Leaderboard::Ranking row;
      row.playerId = all.Text(1);
      row.name = all.Text(2);
      row.country = all.Text(3);
      row.score = std::to_string(all.Int(4));
      row.leaderboardIndex = index;
      // Has to come before the next line, which moves row away.
      if (all.Text(0) == pid) board.player = row;
      if (index < topEntries) board.rankings.push_back(std::move(row));
      ++index;
    }
    board.totalInLead = index;
  }
  lead.leaderboards.push_back(std::move(board));
  SendRecordBytes(res, EncodeRecord(lead));
}

void BackendServer::Positions(const httplib::Request& req, httplib::Response& res) {
  std::string pid;
  if (!KnownPlayer(req, res, pid)) return;
  std::optional<std::string> text = engine::UriUnescape(req.body);
  std::optional<engine::Bytes> bytes = text ? engine::Base64Decode(*text) : std::nullopt;
  std::optional<ProtoModels::PlayerPositions> asked =
      bytes ? DecodeRecord<ProtoModels::PlayerPositions>(engine::AsText(engine::ByteView(*bytes))) : std::nullopt;
  if (!asked) {
    Refuse(res, 400, "the body is no position list");
    return;
  }
  SendRecordBytes(res, EncodeRecord(*asked));
}

void BackendServer::ActiveCompetition(const httplib::Request&, httplib::Response& res) {
  // Competitions run for a week from Monday 00:00 UTC.
  const std::int64_t nowSeconds = NowMilliseconds() / 1000;
  constexpr std::int64_t week = 7 * 24 * 3600;
  // Three days added to the epoch's Thursday put the origin on a Monday. At time 0 this gives
  // 259200 seconds since Monday, index 0, and 604800 - 259200 = 345600 seconds to go, which is
  // four days. compEndTimestamp thus carries the seconds left, not a point in time.
  const std::int64_t sinceMonday = (nowSeconds + 3 * 24 * 3600) % week;  // 1970-01-01 was a Thursday
  ProtoModels::CompetitionMessage reply;
  reply.competitionIndex = static_cast<std::int32_t>((nowSeconds + 3 * 24 * 3600) / week);
  reply.compEndTimestamp = week - sinceMonday;
  SendRecordBytes(res, EncodeRecord(reply));
}

void BackendServer::Messages(const httplib::Request& req, httplib::Response& res) {
  std::string pid;
  if (!KnownPlayer(req, res, pid)) return;
  ProtoModels::ServerMessages reply;
  {
    std::lock_guard lock(mutex_);
    ProtoModels::ServerMessages::XaServerMessage welcome;
    welcome.requestId = "welcome";
    welcome.type = "info";
    welcome.title = "Welcome";
    welcome.message = "Welcome to Bocce";
    // Runs at each call, but the key of pid and id lets the greeting in once. Read messages are
    // flagged rather than deleted, so a greeting that was read is not inserted again.
    Statement greet(db_->db, "INSERT OR IGNORE INTO messages(pid, id, data) VALUES(?, ?, ?)");
    greet.Bind(1, pid).Bind(2, std::string("welcome")).BindBlob(3, EncodeRecord(welcome));
    greet.Step();
    Statement unread(db_->db, "SELECT data FROM messages WHERE pid = ? AND read = 0 ORDER BY rowid");
    unread.Bind(1, pid);
    while (unread.Step() == SQLITE_ROW) {
      // A message that does not decode is left out of the list and of the count below.
      if (auto message = DecodeRecord<ProtoModels::ServerMessages::XaServerMessage>(unread.Blob(0)))
        reply.messages.push_back(std::move(*message));
    }
  }
  // Field 15 (the backend's own): how many messages are unread. An empty
  // list would otherwise encode as an empty body, which clients take for
  // no answer.
  std::string bytes = EncodeRecord(reply);
  bytes += '\x78';
  // The count must fit one varint byte, whose top bit would announce another byte, hence the cap:
  // 200 unread messages are told as 127.
  bytes += static_cast<char>(std::min<std::size_t>(reply.messages.size(), 127));
  SendRecordBytes(res, bytes);
}

void BackendServer::MarkAsRead(const httplib::Request& req, httplib::Response& res) {
  std::string pid;
  if (!KnownPlayer(req, res, pid)) return;
  const std::string ids = Param(req, "requestIds");
  int marked = 0;
  int asked = 0;
  {
    std::lock_guard lock(mutex_);
    std::size_t start = 0;
    // For "a,,b" the pieces are "a", an empty one and "b", and the empty one is skipped. The last
    // piece ends at ids.size(), which puts start beyond it and ends the loop. An empty list yields
    // one empty piece, so asked stays 0 and the reply is no success.
    while (start <= ids.size()) {
      std::size_t end = ids.find(',', start);
      if (end == std::string::npos) end = ids.size();
      const std::string id = ids.substr(start, end - start);
      start = end + 1;
      if (id.empty()) continue;
      ++asked;
      Statement mark(db_->db, "UPDATE messages SET read = 1 WHERE pid = ? AND id = ?");
      mark.Bind(1, pid).Bind(2, id);
      // SQLite counts the rows an UPDATE matches, changed or not, so marking a message a second
      // time still counts. Known ids are marked even if another one in the list is unknown and the
      // reply reports failure.
      if (mark.Step() == SQLITE_DONE) marked += sqlite3_changes(db_->db);
    }
  }
  ProtoModels::StatusMessage reply;
  reply.success = asked > 0 && marked == asked;
  reply.message = reply.success ? "marked " + std::to_string(marked) : "unknown message id";
  SendRecordBytes(res, EncodeRecord(reply));
}

void BackendServer::Image(const httplib::Request& req, httplib::Response& res) {
  const std::string name = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
  std::string bytes;
  {
    // This route runs outside RunInBatch(), so the lock is held just for the lookup; the base64
    // encoding below does not hold up other requests.
    std::lock_guard lock(mutex_);
    Statement find(db_->db, "SELECT data FROM images WHERE name = ?");
    find.Bind(1, name);
    if (!IsImageName(name) || find.Step() != SQLITE_ROW) {
      Refuse(res, 404, "no such picture");
      return;
    }
    bytes = find.Blob(0);
  }
  if (Param(req, "encoding") == "base64") {
    res.status = 200;
    res.set_content(engine::Base64Encode(engine::AsBytes(bytes)), "text/plain");
    return;
  }
  res.status = 200;
  // Tests whether the data starts with the PNG signature; whatever does not is sent as JPEG.
  res.set_content(bytes, bytes.rfind("\x89PNG", 0) == 0 ? "image/png" : "image/jpeg");
}

// Called outside a request, so the statement commits by itself. If a batch happens to be open, the
// write joins it and is kept or undone with it.
bool BackendServer::PutImage(const std::string& name, const std::string& bytes) {
  if (!IsImageName(name)) return false;
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  Statement put(db_->db, "INSERT INTO images(name, data) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET data = excluded.data");
  put.Bind(1, name).BindBlob(2, bytes);
  return put.Step() == SQLITE_DONE;
}

bool BackendServer::AddMessage(const std::string& pid, const ProtoModels::ServerMessages::XaServerMessage& message) {
  // MarkAsRead() skips empty ids, so a message without one could not be marked as read.
  if (!message.requestId || message.requestId->empty()) return false;
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  // Sending an id again replaces the text and makes the message unread once more. The row keeps
  // its place in the order, because an update does not change its rowid.
  Statement add(db_->db,
                "INSERT INTO messages(pid, id, data) VALUES(?, ?, ?)"
                " ON CONFLICT(pid, id) DO UPDATE SET data = excluded.data, read = 0");
  add.Bind(1, pid).Bind(2, *message.requestId).BindBlob(3, EncodeRecord(message));
  return add.Step() == SQLITE_DONE;
}

std::vector<std::string> BackendServer::ReadMessageIds(const std::string& pid) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> ids;
  if (!db_) return ids;
  Statement read(db_->db, "SELECT id FROM messages WHERE pid = ? AND read = 1 ORDER BY rowid");
  read.Bind(1, pid);
  while (read.Step() == SQLITE_ROW) ids.push_back(read.Text(0));
  return ids;
}

// Gives a server that is already listening, or null after writing the reason to the error stream.
std::unique_ptr<BackendServer> StartBackendServer(BackendServerOptions options) {
  auto server = std::make_unique<BackendServer>(std::move(options));
  if (!server->Start()) {
    std::cerr << "backend server: " << server->LastError() << '\n';
    return nullptr;
  }
  return server;
}

}  // namespace servers::backend
