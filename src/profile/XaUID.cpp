#include "src/profile/XaUID.h"

#include "engine/core/Log.h"
#include "engine/crypto/Random.h"
#include "src/foundation/Singleton.h"
#include "src/foundation/Xa.h"
#include "src/profile/XaFileIO.h"

namespace xauid_detail {

std::optional<std::string> InstallIdentifier::InstallId() {
  if (Xa::HasText(uid)) return uid;
  XaFileIO* store = XaFileIO::instance();
  if (store->FileExists(filePath)) {
    std::optional<std::string> text = store->ReadText(filePath);
    if (!text) {
      // Unreadable now; never overwrite what may still be a good identifier.
      engine::Log::Warning(std::string("Cannot read ") + filePath);
      return uid;
    }
    if (Xa::HasText(std::string_view(*text))) {
      uid = std::move(text);
      // A file written before it was kept private is written again
      // owner-only (nothing is written when it already is).
      Save();
      return uid;
    }
    engine::Log::Warning(std::string(filePath) + " holds no identifier; a new one is made");
  }
  uid = XaUID::NewGuid();
  Save();
  return uid;
}

void InstallIdentifier::Save() {
  engine::IoStatus written = XaFileIO::instance()->Write(filePath, std::string_view(uid.value_or("")));
  if (!written) engine::Log::Warning(std::string("Cannot save ") + filePath + ": " + written.message);
}

}  // namespace xauid_detail

namespace {

xauid_detail::InstallIdentifier& Identifier(const char* filePath) {
  static xauid_detail::InstallIdentifier publicId{XaUID::filePath, std::nullopt};
  static xauid_detail::InstallIdentifier privateId{XaUIDPrivate::filePath, std::nullopt};
  static const bool resetRegistered = (RegisterSingletonReset([] {
                                         publicId.uid.reset();
                                         privateId.uid.reset();
                                       }),
                                       true);
  (void)resetRegistered;
  return std::string_view(filePath) == XaUID::filePath ? publicId : privateId;
}

}  // namespace

std::string XaUID::NewGuid() { return engine::NewGuid(); }
std::optional<std::string> XaUID::InstallId() { return Identifier(filePath).InstallId(); }
void XaUID::Save() { Identifier(filePath).Save(); }
std::optional<std::string>& XaUID::uid() { return Identifier(filePath).uid; }

std::optional<std::string> XaUIDPrivate::InstallId() { return Identifier(filePath).InstallId(); }
void XaUIDPrivate::Save() { Identifier(filePath).Save(); }
void XaUIDPrivate::Reset() {
  uid() = NewGuid();
  Save();
}
std::optional<std::string>& XaUIDPrivate::uid() { return Identifier(filePath).uid; }
