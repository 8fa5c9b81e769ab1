// Reads arbitrary bytes as a reply body of the login service, through the
// requests' own reply parsing (APIRequest::ParseResponse and the typed
// response()): the "auth/nonce" reply, the "auth/deviceid" reply and the
// "auth/refresh" reply, and the "message" of an error reply. No network:
// the requests are built and handed the body as if it had arrived.
//
// Checked: nothing throws; a reply is parsed exactly when it is a JSON
// object; each field holds the key's text, and is absent when the key is
// missing or not a text; a step counts as answered only with text in every
// key it needs; what a reply gives goes back out unchanged: the refresh
// token and the nonce into the next request's body, the nonce into its
// "NonceSecurity" header.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "src/profile/GameServices.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

using namespace XarvelGames::GameServices;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::optional<std::string> Text(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Text that is not only white space.
bool Filled(const std::optional<std::string>& s) {
  if (!s) return false;
  for (char c : *s)
    if (!std::isspace(static_cast<unsigned char>(c))) return true;
  return false;
}

template <class Request>
void Hand(Request& request, std::string_view body) {
  request.ParseResponse(body);
  Check(request.responseObj() == std::string(body));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    // BOCCE_FUZZ_LOG=1 keeps the log, to see what an input does.
    if (!std::getenv("BOCCE_FUZZ_LOG")) engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  const bool object = json.is_object();

  const APIConfig config;
  auto nonceRequest = API::NonceRequest(config);
  auto deviceRequest = API::LoginDeviceId(config, DeviceIdLoginRequest{std::string("device")});
  auto refreshRequest = API::LoginRefresh(config, RefreshTokenLoginRequest{std::nullopt, std::string("refresh")});
  Hand(*nonceRequest, body);
  Hand(*deviceRequest, body);
  Hand(*refreshRequest, body);

  const std::optional<NonceResponse> nonce = nonceRequest->response();
  const std::optional<LoginResponse> login = deviceRequest->response();
  const std::optional<TokenResponse> token = refreshRequest->response();
  const std::string message = nonceRequest->ErrorResponse();
  Check(nonce.has_value() == object && login.has_value() == object && token.has_value() == object);
  if (!object) {
    Check(message.empty());
    return 0;
  }
  Check(message == Text(json, "message").value_or(""));
  Check(nonce->nonce == Text(json, "nonce"));
  Check(login->user_id == Text(json, "user_id") && login->access_token == Text(json, "access_token") &&
        login->refresh_token == Text(json, "refresh_token"));
  Check(token->user_id == Text(json, "user_id") && token->access_token == Text(json, "access_token"));
  if (nonce->HasRequiredKeys()) Check(Filled(nonce->nonce));
  if (login->HasRequiredKeys()) Check(Filled(login->user_id) && Filled(login->access_token) && Filled(login->refresh_token));
  if (token->HasRequiredKeys()) Check(Filled(token->user_id) && Filled(token->access_token));

  // The next login sends the refresh token back, with the nonce.
  const RefreshTokenLoginRequest next{nonce->nonce, login->refresh_token};
  const nlohmann::json sent = nlohmann::json::parse(next.ToJson());
  Check(sent.at("nonce") == nonce->nonce.value_or("") && sent.at("refresh_token") == login->refresh_token.value_or(""));
  const nlohmann::json device = nlohmann::json::parse(DeviceIdLoginRequest{login->user_id}.ToJson());
  Check(device.at("device_id") == login->user_id.value_or(""));

  if (nonce->nonce) {
    refreshRequest->SetNonce(*nonce->nonce);
    const engine::HttpRequestOptions query = refreshRequest->CreateQuery();
    int found = 0;
    for (const auto& header : query.headers)
      if (header.name == "NonceSecurity") {
        ++found;
        Check(header.value == *nonce->nonce);
      }
    Check(found == (Filled(nonce->nonce) ? 1 : 0));
  }
  return 0;
}
