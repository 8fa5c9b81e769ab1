/*
 * Answers nonce, device login and token refresh requests over HTTP from maps held in memory. Each
 * handler first lets ApplyFault replace the reply; the two POST handlers then spend a nonce in
 * Authorized before they read the body. A handler changes the maps under mutex_, copies out what
 * it needs and sends the reply after the lock is gone. mutex_ is not recursive: NewToken, Now and
 * DropOldNonces expect it held, while ApplyFault and Authorized lock it themselves and must be
 * called without it.
 */
#include "servers/login/LoginService.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/crypto/Hash.h"
#include "engine/crypto/Random.h"

namespace servers {
namespace {

void SendJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Unauthorized(httplib::Response& res, const std::string& message) {
  SendJson(res, 401, {{"message", message}});
}

// The keys an endpoint answers with, for the MissingKeys and BlankValues faults.
std::vector<std::string> KeysOf(LoginService::Endpoint endpoint) {
  // These lists repeat the keys of the normal replies built in the constructor. A key added to a
  // reply has to be added here as well, or BlankValues will leave it out.
  switch (endpoint) {
    case LoginService::Endpoint::Nonce:
      return {"nonce"};
    case LoginService::Endpoint::Refresh:
      return {"user_id", "access_token"};
    case LoginService::Endpoint::DeviceId:
      return {"user_id", "access_token", "refresh_token"};
  }
  return {};
}

// Parsing with exceptions off turns malformed text into a value that is not an object. Bad JSON,
// an array, a missing key and a non-string such as {"device_id": 7} therefore all give nullopt. An
// empty string does come back as a value, so callers test for it themselves.
std::optional<std::string> TextOf(const std::string& body, const char* key) {
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

LoginService::LoginService(std::string publicKey) : publicKey_(std::move(publicKey)) {
  server_.SetMaxBody(16u << 10);  // a device id or a refresh token in a small JSON object
  server_.Get("/auth/nonce", [this](const httplib::Request&, httplib::Response& res) {
    if (ApplyFault(Endpoint::Nonce, res)) return;
    std::string nonce;
    {
      std::lock_guard lock(mutex_);
      // Making room before the insert keeps the map within kMaxOpenNonces with the new nonce
      // counted.
      DropOldNonces();
      nonce = NewToken("nonce-");
      // An empty nonce must not be stored: a request without a NonceSecurity header looks up ""
      // and would find it.
      if (!nonce.empty()) nonces_[nonce] = Now();
    }
    if (nonce.empty()) {
      SendJson(res, 500, {{"message", "cannot issue a nonce"}});
      return;
    }
    SendJson(res, 200, {{"nonce", nonce}});
  });

  server_.Post("/auth/deviceid", [this](const httplib::Request& req, httplib::Response& res) {
    // The fault is tried first, so a faulted endpoint replies without spending the nonce.
    // Authorization comes before the body check, so a request answered with 400 has used up its
    // nonce.
    if (ApplyFault(Endpoint::DeviceId, res) || !Authorized(req, res)) return;
    const std::optional<std::string> deviceId = TextOf(req.body, "device_id");
    if (!deviceId || deviceId->empty()) {
      SendJson(res, 400, {{"message", "device_id missing"}});
      return;
    }
    Account account;
    {
      std::lock_guard lock(mutex_);
      // All three values are drawn before the map is touched. If the random source fails, a known
      // device keeps its working tokens and a new one gets no half-filled account. For a known
      // device the new user id is simply not used.
      const std::string userId = NewUserId();
      const std::string access = NewToken("access-");
      const std::string refresh = NewToken("refresh-");
      if (!userId.empty() && !access.empty() && !refresh.empty()) {
        // For a known device nothing is inserted and the stored user id stays. The tokens are
        // overwritten in both cases, which is what ends the earlier login.
        auto [it, added] = accountsByDevice_.try_emplace(*deviceId);
        if (added) {
          it->second.deviceId = *deviceId;
          it->second.userId = userId;
        }
        it->second.accessToken = access;
        it->second.refreshToken = refresh;
        it->second.accessIssued = it->second.refreshIssued = Now();
        account = it->second;
      }
    }
    // The local account is filled in only on success, so an empty access token here means that a
    // random draw failed.
    if (account.accessToken.empty()) {
      SendJson(res, 500, {{"message", "cannot issue tokens"}});
      return;
    }
    SendJson(res, 200,
             {{"user_id", account.userId}, {"access_token", account.accessToken}, {"refresh_token", account.refreshToken}});
  });

  server_.Post("/auth/refresh", [this](const httplib::Request& req, httplib::Response& res) {
    if (ApplyFault(Endpoint::Refresh, res) || !Authorized(req, res)) return;
    const std::optional<std::string> refreshToken = TextOf(req.body, "refresh_token");
    Account account;
    bool found = false;
    {
      std::lock_guard lock(mutex_);
      // Accounts are keyed by device, so the refresh token is found by a scan. Only the access
      // token and its time are renewed: the refresh token stays usable and still expires 30 days
      // after it was issued, however often it is used.
      for (auto& [device, entry] : accountsByDevice_) {
        if (refreshToken && !refreshToken->empty() && entry.refreshToken == *refreshToken &&
            Now() - entry.refreshIssued < kRefreshTokenLifetime) {
          const std::string access = NewToken("access-");
          if (access.empty()) break;
          entry.accessToken = access;
          entry.accessIssued = Now();
          account = entry;
          found = true;
          break;
        }
      }
    }
    if (!found) {
      Unauthorized(res, "unknown refresh token");
      return;
    }
    SendJson(res, 200, {{"user_id", account.userId}, {"access_token", account.accessToken}});
  });
}

// Handlers use the mutex and maps, which are declared after server_ and so destroyed before it.
// Stopping here ends the handlers while those members still exist.
LoginService::~LoginService() { server_.Stop(); }

bool LoginService::Start() { return server_.Start(); }

void LoginService::SetFault(Endpoint endpoint, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[endpoint] = fault;
}

void LoginService::SetSlowDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  slowDelay_ = delay;
}

// An empty function brings back steady time. The clock is called with mutex_ held, so it must not
// call members of this service that lock.
void LoginService::SetClock(std::function<std::chrono::steady_clock::time_point()> now) {
  std::lock_guard lock(mutex_);
  now_ = std::move(now);
}

std::chrono::steady_clock::time_point LoginService::Now() const {
  return now_ ? now_() : std::chrono::steady_clock::now();
}

// Expired nonces go first, then the oldest ones until there is room for one more. With 4096
// unexpired nonces, one is erased, 4095 remain and the caller's insert makes 4096 again.
void LoginService::DropOldNonces() {
  const auto now = Now();
  std::erase_if(nonces_, [&](const auto& entry) { return now - entry.second >= kNonceLifetime; });
  while (nonces_.size() >= kMaxOpenNonces) {
    nonces_.erase(std::min_element(nonces_.begin(), nonces_.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; }));
  }
}

LoginService::Fault LoginService::FaultOf(Endpoint endpoint) const {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(endpoint);
  return it == faults_.end() ? Fault::None : it->second;
}

// True means that res already holds the whole reply and the handler must return at once.
bool LoginService::ApplyFault(Endpoint endpoint, httplib::Response& res) {
  switch (FaultOf(endpoint)) {
    case Fault::None:
      return false;
    case Fault::Slow: {
      // The delay is copied so that the wait runs without mutex_; holding it would block the other
      // handlers for the whole delay.
      std::chrono::milliseconds delay;
      {
        std::lock_guard lock(mutex_);
        delay = slowDelay_;
      }
      server_.SleepUnlessStopped(delay);
      return false;
    }
    case Fault::Unauthorized:
      Unauthorized(res, "not authorized");
      return true;
    case Fault::EmptyBody:
      res.status = 200;
      return true;
    case Fault::MissingKeys:
      SendJson(res, 200, {{"status", "ok"}});
      return true;
    case Fault::ServerError:
      res.status = 500;
      res.set_content("internal error", "text/plain");
      return true;
    case Fault::NotJson:
      res.status = 200;
      res.set_content("<html>maintenance</html>", "text/html");
      return true;
    case Fault::BlankValues: {
      // A default json value is null, so the object is made explicitly.
      nlohmann::json body = nlohmann::json::object();
      for (const std::string& key : KeysOf(endpoint)) body[key] = "";
      SendJson(res, 200, body);
      return true;
    }
  }
  return false;
}

bool LoginService::Authorized(const httplib::Request& req, httplib::Response& res) {
  // The key is checked before the nonce is looked up, so a wrong key does not spend the nonce.
  if (req.get_header_value("Authorization") != "XaA " + publicKey_) {
    Unauthorized(res, "bad authorization");
    return false;
  }
  const std::string nonce = req.get_header_value("NonceSecurity");
  std::lock_guard lock(mutex_);
  auto it = nonces_.find(nonce);
  const bool fresh = it != nonces_.end() && Now() - it->second < kNonceLifetime;
  // The nonce is erased whether or not it is still fresh, under the same lock as the lookup. Of
  // two simultaneous requests with one nonce, only the first can find it.
  if (it != nonces_.end()) nonces_.erase(it);
  if (!fresh) {
    Unauthorized(res, "bad nonce");
    return false;
  }
  return true;
}

std::string LoginService::NewToken(const std::string& prefix) {
  // 128 random bits; the prefix and tail make it easy for a test to look
  // for it in a log.
  std::uint8_t bytes[16];
  if (!engine::RandomBytes(bytes)) return {};
  std::string token = prefix + engine::HexEncode(engine::ByteView(bytes, sizeof bytes)) + "-Zq7T";
  // Nonces pass through here too, so IssuedTokens lists them along with access and refresh tokens.
  issued_.push_back(token);
  return token;
}

std::string LoginService::NewUserId() {
  // Public (opponents see it) but not to be counted through: random, and
  // short enough for the names shown beside it.
  std::uint8_t bytes[6];
  if (!engine::RandomBytes(bytes)) return {};
  // Six bytes give 12 hex digits, so an id has 13 characters.
  return "u" + engine::HexEncode(engine::ByteView(bytes, sizeof bytes));
}

// Creates the account or renews its tokens without HTTP or a nonce. A known device keeps its user
// id. The result is a copy and does not follow later logins or refreshes.
LoginService::Account LoginService::AddAccount(const std::string& deviceId) {
  std::lock_guard lock(mutex_);
  Account& account = accountsByDevice_[deviceId];
  account.deviceId = deviceId;
  if (account.userId.empty()) account.userId = NewUserId();
  account.accessToken = NewToken("access-");
  account.refreshToken = NewToken("refresh-");
  account.accessIssued = account.refreshIssued = Now();
  return account;
}

std::optional<LoginService::Account> LoginService::AccountForDevice(const std::string& deviceId) const {
  std::lock_guard lock(mutex_);
  auto it = accountsByDevice_.find(deviceId);
  if (it == accountsByDevice_.end()) return std::nullopt;
  return it->second;
}

bool LoginService::IsCurrentAccessToken(const std::string& userId, const std::string& accessToken) const {
  // Empty values are turned away first, so an account field left empty can never count as a match.
  if (userId.empty() || accessToken.empty()) return false;
  std::lock_guard lock(mutex_);
  for (const auto& [device, account] : accountsByDevice_) {
    // The first account with this user id decides. The age test is strict: a token exactly 24
    // hours old is refused, and a refresh starts a new 24 hours.
    if (account.userId == userId)
      return account.accessToken == accessToken && Now() - account.accessIssued < kAccessTokenLifetime;
  }
  return false;
}

std::vector<std::string> LoginService::IssuedTokens() const {
  std::lock_guard lock(mutex_);
  return issued_;
}

std::vector<std::string> LoginService::Paths() const {
  std::vector<std::string> paths;
  // This reads the server's own record of requests, so the list is empty once recording is off.
  for (const RecordedRequest& request : server_.Requests()) paths.push_back(request.path);
  return paths;
}

}  // namespace servers
