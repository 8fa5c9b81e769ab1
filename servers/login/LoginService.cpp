#include "servers/login/LoginService.h"

#include <nlohmann/json.hpp>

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

std::optional<std::string> TextOf(const std::string& body, const char* key) {
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

LoginService::LoginService(std::string publicKey) : publicKey_(std::move(publicKey)) {
  server_.Get("/auth/nonce", [this](const httplib::Request&, httplib::Response& res) {
    if (ApplyFault(Endpoint::Nonce, res)) return;
    std::string nonce;
    {
      std::lock_guard lock(mutex_);
      nonce = NewToken("nonce-");
      nonces_.insert(nonce);
    }
    SendJson(res, 200, {{"nonce", nonce}});
  });

  server_.Post("/auth/deviceid", [this](const httplib::Request& req, httplib::Response& res) {
    if (ApplyFault(Endpoint::DeviceId, res) || !Authorized(req, res)) return;
    const std::optional<std::string> deviceId = TextOf(req.body, "device_id");
    if (!deviceId || deviceId->empty()) {
      SendJson(res, 400, {{"message", "device_id missing"}});
      return;
    }
    Account account;
    {
      std::lock_guard lock(mutex_);
      auto [it, added] = accountsByDevice_.try_emplace(*deviceId);
      if (added) {
        it->second.deviceId = *deviceId;
        it->second.userId = "user" + std::to_string(accountsByDevice_.size());
      }
      it->second.accessToken = NewToken("access-");
      it->second.refreshToken = NewToken("refresh-");
      account = it->second;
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
      for (auto& [device, entry] : accountsByDevice_) {
        if (refreshToken && entry.refreshToken == *refreshToken) {
          entry.accessToken = NewToken("access-");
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

LoginService::Fault LoginService::FaultOf(Endpoint endpoint) const {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(endpoint);
  return it == faults_.end() ? Fault::None : it->second;
}

bool LoginService::ApplyFault(Endpoint endpoint, httplib::Response& res) {
  switch (FaultOf(endpoint)) {
    case Fault::None:
      return false;
    case Fault::Slow: {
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
      nlohmann::json body = nlohmann::json::object();
      for (const std::string& key : KeysOf(endpoint)) body[key] = "";
      SendJson(res, 200, body);
      return true;
    }
  }
  return false;
}

bool LoginService::Authorized(const httplib::Request& req, httplib::Response& res) {
  if (req.get_header_value("Authorization") != "XaA " + publicKey_) {
    Unauthorized(res, "bad authorization");
    return false;
  }
  const std::string nonce = req.get_header_value("NonceSecurity");
  std::lock_guard lock(mutex_);
  if (nonces_.erase(nonce) == 0) {
    Unauthorized(res, "bad nonce");
    return false;
  }
  return true;
}

std::string LoginService::NewToken(const std::string& prefix) {
  // Distinctive enough that a test can look for it in a log.
  std::string token = prefix + std::to_string(++counter_) + "-Zq7T";
  issued_.push_back(token);
  return token;
}

LoginService::Account LoginService::AddAccount(const std::string& deviceId) {
  std::lock_guard lock(mutex_);
  Account& account = accountsByDevice_[deviceId];
  account.deviceId = deviceId;
  if (account.userId.empty()) account.userId = "user" + std::to_string(accountsByDevice_.size());
  account.accessToken = NewToken("access-");
  account.refreshToken = NewToken("refresh-");
  return account;
}

std::optional<LoginService::Account> LoginService::AccountForDevice(const std::string& deviceId) const {
  std::lock_guard lock(mutex_);
  auto it = accountsByDevice_.find(deviceId);
  if (it == accountsByDevice_.end()) return std::nullopt;
  return it->second;
}

bool LoginService::IsCurrentAccessToken(const std::string& userId, const std::string& accessToken) const {
  if (userId.empty() || accessToken.empty()) return false;
  std::lock_guard lock(mutex_);
  for (const auto& [device, account] : accountsByDevice_) {
    if (account.userId == userId) return account.accessToken == accessToken;
  }
  return false;
}

std::vector<std::string> LoginService::IssuedTokens() const {
  std::lock_guard lock(mutex_);
  return issued_;
}

std::vector<std::string> LoginService::Paths() const {
  std::vector<std::string> paths;
  for (const RecordedRequest& request : server_.Requests()) paths.push_back(request.path);
  return paths;
}

}  // namespace servers
