#pragma once
// The local login service: "auth/nonce", "auth/refresh" and "auth/deviceid"
// over JSON, on 127.0.0.1 with a free port (the app's local services and the
// tests start it). Accounts live in memory for the life of the service.
//
//   servers::LoginService service("public-key");
//   ASSERT_TRUE(service.Start());
//   ... log in against service.BaseUrl() ...
//
// It behaves as the real service is relied on to behave:
//  - GET auth/nonce gives {"nonce": ...}, a fresh single-use nonce;
//  - POST auth/deviceid and auth/refresh need "Authorization: XaA <public
//    key>" and a "NonceSecurity" header holding an unused nonce, else 401
//    with {"message": ...};
//  - auth/deviceid {"device_id": ...} gives {"user_id", "access_token",
//    "refresh_token"}: the same user for the same device, new tokens each
//    time;
//  - auth/refresh {"refresh_token": ...} gives {"user_id", "access_token"}
//    for a refresh token it issued, else 401.
// Nonces, tokens and user ids come from the secure random source, so none
// can be guessed from another. A nonce lives kNonceLifetime unused, an
// access token kAccessTokenLifetime and a refresh token
// kRefreshTokenLifetime; a new login or refresh ends the tokens it replaces.
// Each endpoint can be switched to a failure (SetFault, for tests). Handlers
// run on the server's threads; every member is safe to call meanwhile.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "servers/httphost/LoopbackHttpServer.h"

namespace servers {

class LoginService {
 public:
  enum class Endpoint { Nonce, Refresh, DeviceId };
  enum class Fault {
    None,
    Unauthorized,  // HTTP 401 with a JSON body {"message": ...}
    EmptyBody,     // HTTP 200 with no body at all
    Slow,          // the normal reply, after SetSlowDelay (beyond a client's time-out)
    MissingKeys,   // HTTP 200 with a JSON object lacking the keys the endpoint gives
    BlankValues,   // HTTP 200 with every key present but empty
    ServerError,   // HTTP 500 with a plain-text body
    NotJson,       // HTTP 200 with a body that is not JSON
  };

  struct Account {
    std::string userId;
    std::string deviceId;
    std::string accessToken;
    std::string refreshToken;
    std::chrono::steady_clock::time_point accessIssued;
    std::chrono::steady_clock::time_point refreshIssued;
  };

  static constexpr std::chrono::minutes kNonceLifetime{5};
  static constexpr std::chrono::hours kAccessTokenLifetime{24};
  static constexpr std::chrono::hours kRefreshTokenLifetime{24 * 30};
  // Unused nonces kept at most; the oldest go first.
  static constexpr std::size_t kMaxOpenNonces = 4096;

  explicit LoginService(std::string publicKey = "test-public-key");
  ~LoginService();
  LoginService(const LoginService&) = delete;
  LoginService& operator=(const LoginService&) = delete;

  bool Start();
  void Stop() { server_.Stop(); }
  std::string BaseUrl() const { return server_.BaseUrl(); }
  const std::string& PublicKey() const { return publicKey_; }

  void SetFault(Endpoint endpoint, Fault fault);
  // The clock lifetimes are measured on (tests move it); steady time by default.
  void SetClock(std::function<std::chrono::steady_clock::time_point()> now);
  void SetSlowDelay(std::chrono::milliseconds delay);

  // An account as if a device had logged in before (for refresh tests).
  Account AddAccount(const std::string& deviceId);
  std::optional<Account> AccountForDevice(const std::string& deviceId) const;
  // Every token handed out so far (to check that none reached a log).
  std::vector<std::string> IssuedTokens() const;
  // Whether `accessToken` is the access token last given to `userId` (by a
  // device login or a refresh): what the matchmaker asks of a request.
  bool IsCurrentAccessToken(const std::string& userId, const std::string& accessToken) const;

  // Tests see what was sent; the game's own service keeps nothing.
  void StopRecording() { server_.SetRecording(false); }
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  // The paths of the requests received, in order ("/auth/nonce", ...).
  std::vector<std::string> Paths() const;
  void ClearRequests() { server_.ClearRequests(); }

 private:
  Fault FaultOf(Endpoint endpoint) const;
  // Sends the fault's reply and returns true when the endpoint has one
  // that replaces the normal answer (Slow only waits).
  bool ApplyFault(Endpoint endpoint, httplib::Response& res);
  // The public key and an unused nonce; a 401 reply otherwise.
  bool Authorized(const httplib::Request& req, httplib::Response& res);
  // Under mutex_; empty when the secure source fails.
  std::string NewToken(const std::string& prefix);
  std::string NewUserId();
  std::chrono::steady_clock::time_point Now() const;  // under mutex_
  void DropOldNonces();                                // under mutex_

  std::string publicKey_;
  LoopbackHttpServer server_;
  mutable std::mutex mutex_;
  std::map<Endpoint, Fault> faults_;
  std::chrono::milliseconds slowDelay_{2'000};
  std::function<std::chrono::steady_clock::time_point()> now_;
  std::map<std::string, std::chrono::steady_clock::time_point> nonces_;  // issued and not yet used
  std::map<std::string, Account> accountsByDevice_;
  std::vector<std::string> issued_;
};

}  // namespace servers
