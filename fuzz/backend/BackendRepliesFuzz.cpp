// The backend reply decoders: record replies, Base64 record text, the
// time text, and the error text shown from a failed reply. The first byte
// picks the decoder; the rest is the reply body.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Log.h"
#include "src/backend/Backend.h"

namespace {

using Backend = XaServerRequestsBackend;

template <class R>
void Parse(engine::ByteView body) {
  auto request = std::make_shared<R>();
  // Success without a response object must not happen; the trap makes the fuzzer report the input.
  if (request->ParseResponse(body) && request->response() == nullptr) __builtin_trap();
}

template <class T>
void ParseBase64(engine::ByteView body) {
  Backend::LeaderboardDataRequest<T> request(std::string("https://backend.invalid/r"));
  if (request.ParseResponse(body) && request.response() == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The comma expression installs an empty log sink and yields true; as a static initializer it
  // runs once, on the first input.
  static const bool quiet = (engine::Log::SetSink([](engine::LogLevel, std::string_view) {}), true);
  (void)quiet;
  // The selector byte must exist: with size 0, size - 1 below would wrap around.
  if (size == 0) return 0;
  const engine::ByteView body(data + 1, size - 1);
  // The remainder maps every byte to a case, so a first byte of 13 picks case 3.
  switch (data[0] % 10) {
    case 0: Parse<Backend::ProtoRequest<ProtoModels::Pid>>(body); break;
    case 1: Parse<Backend::ProtoRequest<ProtoModels::CloudSyncData>>(body); break;
    case 2: Parse<Backend::ProtoRequest<ProtoModels::Lead>>(body); break;
    case 3: Parse<Backend::ProtoRequest<ProtoModels::ServerMessages>>(body); break;
    case 4: Parse<Backend::ActiveCompetitionRequest>(body); break;
    case 5: {
      Backend::ServerTimeRequest request;
      // The return value and the request's own flag must agree, for refused bodies too.
      if (request.ParseResponse(body) != request.isTimeValid) __builtin_trap();
      break;
    }
    case 6: ParseBase64<ProtoModels::CloudSyncData>(body); break;
    case 7: ParseBase64<ProtoModels::Snooker::RecMatch>(body); break;
    case 8: {
      const std::string shown = backend_detail::ShowableErrorText(engine::AsText(body));
      // At most 3 characters beyond kMaxErrorLength are allowed, and no '<' may remain.
      if (shown.size() > backend_detail::kMaxErrorLength + 3 || shown.find('<') != std::string::npos) __builtin_trap();
      break;
    }
    // The result is dropped; this case only looks for crashes.
    case 9: backend_detail::ParseInvariantInt64(engine::AsText(body)); break;
  }
  return 0;
}
