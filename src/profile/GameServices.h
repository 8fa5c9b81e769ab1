#pragma once
// The client of the login service: a small JSON-over-HTTP API that trades a
// device id or a refresh token for an access token and a user id.
//
//   XaGameServices  the runner: steps its list of request routines once per
//                   frame (and polls the shared HTTP client first).
//   APIRequest      one HTTP request, optionally after fetching a fresh
//                   nonce, optionally signed; APIRequestJSON<T> parses the
//                   reply as T.
//   API             the three endpoint requests.
//   LoginRequest    refresh-token login, falling back to the device id.
//
// A request succeeds only on a 2xx reply that carries a body; a login step
// counts as answered only when its request succeeded and the reply holds
// every key that step needs. A nonce reply without a nonce ends the request
// with an error before anything is sent. Every request has a connect and a
// total time-out (from the settings) and ends with an error when either
// passes. Tokens, keys and bodies are never logged.
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/net/Http.h"
#include "engine/routine/Routine.h"
#include "src/foundation/Singleton.h"

namespace XarvelGames::GameServices {

enum class [[nodiscard]] RequestStatus { Success = 0, Error = 1, NotSent = 2 };
enum class AuthMethod { DeviceId = 0, RefreshToken = 1 };
enum class Method { GET = 0, POST = 1 };

class IRequestSign {
 public:
  virtual ~IRequestSign() = default;
  virtual void Sign(engine::HttpRequestOptions* request) = 0;
};

// The login service's settings; read from the configuration
// (FromConfiguration), empty when constructed.
class APIConfig : public IRequestSign {
 public:
  std::string baseURL;
  std::string publicKey;
  std::string privateKey;  // not read by the service
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds timeout{30'000};

  static APIConfig FromConfiguration();

  // Sets "Authorization" to "XaA " and the public key; nothing for nullptr.
  void Sign(engine::HttpRequestOptions* request) override;
};

// --- request bodies (compact JSON, keys in this order)

struct DeviceIdLoginRequest {
  std::optional<std::string> device_id;
  std::string ToJson() const;
};

// The nonce travels in the "NonceSecurity" header; the body's key is sent
// empty when absent.
struct RefreshTokenLoginRequest {
  std::optional<std::string> nonce;
  std::optional<std::string> refresh_token;
  std::string ToJson() const;
};

// --- replies (read by key; other keys ignored; a missing key, or one that
// is not a text, leaves the field absent)

struct NonceResponse {
  std::optional<std::string> nonce;
  static NonceResponse FromJson(const nlohmann::json& json);
  bool HasRequiredKeys() const;
};

struct LoginResponse {
  std::optional<std::string> user_id;
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;
  static LoginResponse FromJson(const nlohmann::json& json);
  bool HasRequiredKeys() const;
};

struct TokenResponse {
  std::optional<std::string> user_id;
  std::optional<std::string> access_token;
  static TokenResponse FromJson(const nlohmann::json& json);
  bool HasRequiredKeys() const;
};

struct GenericResponse {
  std::optional<std::string> message;
  static GenericResponse FromJson(const nlohmann::json& json);
  bool HasRequiredKeys() const { return true; }
};

class XaGameServices;

class IRequest {
 public:
  virtual ~IRequest() = default;
  // The request's routine; it keeps the request alive while it runs.
  virtual engine::Routine DoQuery() = 0;
};

class APIRequest : public IRequest, public std::enable_shared_from_this<APIRequest> {
 public:
  explicit APIRequest(APIConfig apiConfig);

  // The address of `path` resolved against the base address (RFC 3986);
  // empty when either cannot be parsed (the request then fails).
  std::string GetURI(std::string_view path) const;
  void Get(std::string_view path);
  // A POST whose body is the JSON text, sent as it is, with no content type.
  void PostJson(std::string_view path, std::string body);

  std::shared_ptr<APIRequest> Sign(std::shared_ptr<IRequestSign> signer);
  std::shared_ptr<APIRequest> SetNonce(std::string value);
  void Run(XaGameServices* runner);

  engine::Routine DoQuery() override;
  // The prepared request, signed, with "NonceSecurity" when a nonce has text.
  virtual engine::HttpRequestOptions CreateQuery();
  virtual void ParseQueryResponse(const engine::HttpRequest& query);
  virtual void ParseResponse(std::string_view bytes);

  // The reply parsed as T, when it is a JSON object.
  template <class T>
  bool TryGetJSONResponse(std::optional<T>& response) const {
    response.reset();
    std::optional<nlohmann::json> json = ParsedBody();
    if (!json) return false;
    response = T::FromJson(*json);
    return true;
  }
  // The "message" of an error reply, or "".
  std::string ErrorResponse() const;

  RequestStatus status() const { return status_; }
  bool isComplete() const { return status_ != RequestStatus::NotSent; }
  bool isRunning() const { return status_ == RequestStatus::NotSent; }
  long long responseCode() const { return responseCode_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::optional<std::string>& responseObj() const { return responseObj_; }
  const std::optional<std::string>& nonce() const { return nonce_; }
  bool getNonceFromServer = false;

 protected:
  static void DisposeWebRequest(std::optional<engine::HttpRequestOptions>& request) { request.reset(); }

  APIConfig apiConfig;
  std::shared_ptr<IRequestSign> requestSign;
  std::optional<engine::HttpRequestOptions> webReq;

 private:
  static engine::Routine Query(std::shared_ptr<APIRequest> self);
  std::optional<nlohmann::json> ParsedBody() const;

  RequestStatus status_ = RequestStatus::NotSent;
  long long responseCode_ = 0;
  std::optional<std::string> error_;
  std::optional<std::string> responseObj_;
  std::optional<std::string> nonce_;
};

template <class T>
class APIRequestJSON : public APIRequest {
 public:
  using APIRequest::APIRequest;
  // The reply parsed as a T, or nothing.
  std::optional<T> response() const {
    std::optional<T> parsed;
    TryGetJSONResponse(parsed);
    return parsed;
  }
};

class API {
 public:
  static std::shared_ptr<APIRequestJSON<NonceResponse>> NonceRequest(const APIConfig& config);
  static std::shared_ptr<APIRequestJSON<LoginResponse>> LoginDeviceId(const APIConfig& config,
                                                                      const DeviceIdLoginRequest& request);
  static std::shared_ptr<APIRequestJSON<TokenResponse>> LoginRefresh(const APIConfig& config,
                                                                     const RefreshTokenLoginRequest& request);
};

class LoginRequest : public IRequest, public std::enable_shared_from_this<LoginRequest> {
 public:
  struct ResponseArgs {
    std::optional<std::string> accessToken;
    std::optional<std::string> refreshToken;
    std::optional<std::string> userId;
    AuthMethod authMethod = AuthMethod::DeviceId;
  };

  struct LoginArgs {
    XaGameServices* gs = nullptr;
    APIConfig config;
    std::optional<std::string> refreshToken;
    std::optional<std::string> deviceId;
    std::function<void(LoginRequest&)> onComplete;

    bool hasRefreshToken() const;
    void CallOnComplete(LoginRequest& request) const;
  };

  explicit LoginRequest(LoginArgs args) : args(std::move(args)) {}

  // Starts the login on its runner (nothing without one).
  void Run();
  engine::Routine DoQuery() override;

  RequestStatus status() const { return status_; }
  bool isComplete() const { return status_ != RequestStatus::NotSent; }
  bool isRunning() const { return status_ == RequestStatus::NotSent; }
  const std::optional<ResponseArgs>& response() const { return response_; }
  // Why the login failed (the transport's error, the service's message or a
  // missing key); empty after a success. Never holds a token.
  const std::string& errorText() const { return errorText_; }

  LoginArgs args;

 private:
  static engine::Routine Login(std::shared_ptr<LoginRequest> self);

  RequestStatus status_ = RequestStatus::NotSent;
  std::optional<ResponseArgs> response_;
  std::string errorText_;
};

class XaGameServices : public BehaviourSingleton<XaGameServices> {
 public:
  // Appends the request's routine; it is first stepped by the next walk that
  // reaches it. Nothing for nullptr.
  void Run(std::shared_ptr<IRequest> request);
  std::size_t RunningCount() const { return running.size(); }

  std::list<std::shared_ptr<engine::Routine>> running;

 protected:
  void Update() override;
};

}  // namespace XarvelGames::GameServices
