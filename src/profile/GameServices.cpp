#include "src/profile/GameServices.h"

#include <exception>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/net/Uri.h"
#include "src/foundation/Xa.h"
#include "src/profile/ProfileConfig.h"

namespace XarvelGames::GameServices {
namespace {

constexpr const char* kNoncePath = "auth/nonce";
constexpr const char* kDeviceIdPath = "auth/deviceid";
constexpr const char* kRefreshPath = "auth/refresh";

std::optional<std::string> TextKey(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool HasText(const std::optional<std::string>& text) { return Xa::HasText(text); }

}  // namespace

// ---------------------------------------------------------------- settings

APIConfig APIConfig::FromConfiguration() {
  const profile_config::ServicesApi settings = profile_config::servicesApiConfig();
  APIConfig config;
  config.baseURL = settings.baseURL;
  config.publicKey = settings.publicKey;
  config.privateKey = settings.privateKey;
  config.connectTimeout = settings.connectTimeout;
  config.timeout = settings.timeout;
  return config;
}

void APIConfig::Sign(engine::HttpRequestOptions* request) {
  if (request == nullptr) return;
  request->headers.push_back({"Authorization", "XaA " + publicKey});
}

// ---------------------------------------------------------------- bodies and replies

std::string DeviceIdLoginRequest::ToJson() const {
  nlohmann::ordered_json json;
  json["device_id"] = device_id.value_or("");
  return json.dump();
}

std::string RefreshTokenLoginRequest::ToJson() const {
  nlohmann::ordered_json json;
  json["nonce"] = nonce.value_or("");
  json["refresh_token"] = refresh_token.value_or("");
  return json.dump();
}

NonceResponse NonceResponse::FromJson(const nlohmann::json& json) { return {TextKey(json, "nonce")}; }
bool NonceResponse::HasRequiredKeys() const { return HasText(nonce); }

LoginResponse LoginResponse::FromJson(const nlohmann::json& json) {
  return {TextKey(json, "user_id"), TextKey(json, "access_token"), TextKey(json, "refresh_token")};
}
bool LoginResponse::HasRequiredKeys() const {
  return HasText(user_id) && HasText(access_token) && HasText(refresh_token);
}

TokenResponse TokenResponse::FromJson(const nlohmann::json& json) {
  return {TextKey(json, "user_id"), TextKey(json, "access_token")};
}
bool TokenResponse::HasRequiredKeys() const { return HasText(user_id) && HasText(access_token); }

GenericResponse GenericResponse::FromJson(const nlohmann::json& json) { return {TextKey(json, "message")}; }

// ---------------------------------------------------------------- APIRequest

APIRequest::APIRequest(APIConfig config) : apiConfig(std::move(config)) {}

std::string APIRequest::GetURI(std::string_view path) const {
  return engine::ResolveUri(apiConfig.baseURL, path).value_or("");
}

void APIRequest::Get(std::string_view path) {
  DisposeWebRequest(webReq);
  engine::HttpRequestOptions options;
  options.method = engine::HttpMethod::Get;
  options.url = GetURI(path);
  options.connectTimeout = apiConfig.connectTimeout;
  options.timeout = apiConfig.timeout;
  webReq = std::move(options);
}

void APIRequest::PostJson(std::string_view path, std::string body) {
  DisposeWebRequest(webReq);
  engine::HttpRequestOptions options;
  options.method = engine::HttpMethod::Post;
  options.url = GetURI(path);
  options.body = std::move(body);
  options.connectTimeout = apiConfig.connectTimeout;
  options.timeout = apiConfig.timeout;
  webReq = std::move(options);
}

std::shared_ptr<APIRequest> APIRequest::Sign(std::shared_ptr<IRequestSign> signer) {
  requestSign = std::move(signer);
  return shared_from_this();
}

std::shared_ptr<APIRequest> APIRequest::SetNonce(std::string value) {
  nonce_ = std::move(value);
  return shared_from_this();
}

void APIRequest::Run(XaGameServices* runner) {
  if (runner != nullptr) runner->Run(shared_from_this());
}

engine::Routine APIRequest::DoQuery() { return Query(shared_from_this()); }

engine::HttpRequestOptions APIRequest::CreateQuery() {
  engine::HttpRequestOptions options = webReq.value_or(engine::HttpRequestOptions{});
  if (requestSign) requestSign->Sign(&options);
  if (HasText(nonce_)) options.headers.push_back({"NonceSecurity", *nonce_});
  return options;
}

void APIRequest::ParseQueryResponse(const engine::HttpRequest& query) {
  if (!query.Body().empty()) ParseResponse(query.Body());
}

void APIRequest::ParseResponse(std::string_view bytes) { responseObj_ = std::string(bytes); }

std::optional<nlohmann::json> APIRequest::ParsedBody() const {
  if (!responseObj_) return std::nullopt;
  nlohmann::json json = nlohmann::json::parse(*responseObj_, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

std::string APIRequest::ErrorResponse() const {
  std::optional<GenericResponse> reply;
  if (!TryGetJSONResponse(reply)) return "";
  return reply->message.value_or("");
}

engine::Routine APIRequest::Query(std::shared_ptr<APIRequest> self) {
  self->responseObj_.reset();
  self->status_ = RequestStatus::NotSent;

  if (self->getNonceFromServer) {
    std::shared_ptr<APIRequestJSON<NonceResponse>> nonceRequest = API::NonceRequest(self->apiConfig);
    co_await nonceRequest->DoQuery();
    std::optional<NonceResponse> reply = nonceRequest->response();
    // Without a nonce the service cannot check the request: nothing is sent.
    if (nonceRequest->status() != RequestStatus::Success || !reply || !reply->HasRequiredKeys()) {
      self->responseCode_ = nonceRequest->responseCode();
      self->error_ = nonceRequest->error().value_or("the nonce request got no nonce");
      self->status_ = RequestStatus::Error;
      co_return;
    }
    self->SetNonce(*reply->nonce);
  }

  engine::HttpRequestPtr query = engine::HttpClient::Shared().Send(self->CreateQuery());
  while (!query->IsDone()) co_yield engine::NextFrame{};

  const bool failed = !query->Succeeded() || query->Body().empty();
  self->ParseQueryResponse(*query);
  self->responseCode_ = query->ResponseCode();
  if (query->Succeeded())
    self->error_.reset();
  else
    self->error_ = query->Error();
  if (failed && !self->error_) self->error_ = "the reply had no body";
  DisposeWebRequest(self->webReq);
  self->status_ = failed ? RequestStatus::Error : RequestStatus::Success;
}

// ---------------------------------------------------------------- API

std::shared_ptr<APIRequestJSON<NonceResponse>> API::NonceRequest(const APIConfig& config) {
  auto request = std::make_shared<APIRequestJSON<NonceResponse>>(config);
  request->Get(kNoncePath);
  return request;
}

std::shared_ptr<APIRequestJSON<LoginResponse>> API::LoginDeviceId(const APIConfig& config,
                                                                  const DeviceIdLoginRequest& body) {
  auto request = std::make_shared<APIRequestJSON<LoginResponse>>(config);
  request->PostJson(kDeviceIdPath, body.ToJson());
  request->Sign(std::make_shared<APIConfig>(config));
  request->getNonceFromServer = true;
  return request;
}

std::shared_ptr<APIRequestJSON<TokenResponse>> API::LoginRefresh(const APIConfig& config,
                                                                 const RefreshTokenLoginRequest& body) {
  auto request = std::make_shared<APIRequestJSON<TokenResponse>>(config);
  request->PostJson(kRefreshPath, body.ToJson());
  request->Sign(std::make_shared<APIConfig>(config));
  request->getNonceFromServer = true;
  return request;
}

// ---------------------------------------------------------------- LoginRequest

bool LoginRequest::LoginArgs::hasRefreshToken() const { return HasText(refreshToken); }

void LoginRequest::LoginArgs::CallOnComplete(LoginRequest& request) const {
  if (onComplete) onComplete(request);
}

void LoginRequest::Run() {
  if (args.gs != nullptr) args.gs->Run(shared_from_this());
}

engine::Routine LoginRequest::DoQuery() { return Login(shared_from_this()); }

engine::Routine LoginRequest::Login(std::shared_ptr<LoginRequest> self) {
  self->response_.reset();
  self->status_ = RequestStatus::NotSent;
  self->errorText_.clear();
  const LoginArgs& args = self->args;

  if (args.hasRefreshToken()) {
    RefreshTokenLoginRequest body;
    body.refresh_token = args.refreshToken;
    auto refresh = API::LoginRefresh(args.config, body);
    refresh->Run(args.gs);
    while (refresh->isRunning()) co_yield engine::NextFrame{};
    std::optional<TokenResponse> reply = refresh->response();
    if (refresh->status() == RequestStatus::Success && reply && reply->HasRequiredKeys()) {
      self->response_ = ResponseArgs{reply->access_token, args.refreshToken, reply->user_id, AuthMethod::RefreshToken};
      self->status_ = RequestStatus::Success;
      args.CallOnComplete(*self);
      co_return;
    }
  }

  DeviceIdLoginRequest body;
  body.device_id = args.deviceId;
  auto device = API::LoginDeviceId(args.config, body);
  device->Run(args.gs);
  while (device->isRunning()) co_yield engine::NextFrame{};
  std::optional<LoginResponse> reply = device->response();
  if (device->status() == RequestStatus::Success && reply && reply->HasRequiredKeys()) {
    self->response_ = ResponseArgs{reply->access_token, reply->refresh_token, reply->user_id, AuthMethod::DeviceId};
    self->status_ = RequestStatus::Success;
  } else {
    self->status_ = RequestStatus::Error;
    std::string why = device->error().value_or("");
    const std::string message = device->ErrorResponse();
    if (!message.empty()) why += (why.empty() ? "" : ": ") + message;
    if (why.empty()) why = device->status() == RequestStatus::Success ? "the reply lacks the login's keys" : "no reply";
    const long long code = device->responseCode();
    if (code != 0) why = "HTTP " + std::to_string(code) + ": " + why;
    self->errorText_ = why;
  }
  args.CallOnComplete(*self);
}

// ---------------------------------------------------------------- XaGameServices

void XaGameServices::Run(std::shared_ptr<IRequest> request) {
  if (!request) return;
  running.push_back(std::make_shared<engine::Routine>(request->DoQuery()));
}

void XaGameServices::Update() {
  engine::HttpClient::Shared().Poll();
  // The successor is taken before each step: a routine appended while the
  // last entry runs waits for the next frame.
  for (auto it = running.begin(); it != running.end();) {
    auto next = std::next(it);
    const std::shared_ptr<engine::Routine> routine = *it;
    bool more = false;
    try {
      more = routine->Step();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Login service request failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("Login service request failed");
    }
    if (!more) running.erase(it);
    it = next;
  }
}

}  // namespace XarvelGames::GameServices
