// Reads arbitrary text as the content-bundle manifest
// "AssetBundleManifest.bmani". Checked: reading never throws (a file that
// is not a manifest gives nothing and a reason); what reads writes back in
// the documented form and reads again to the same manifest; every
// description answers its platform entry, hash and file name consistently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/bundle/Hash128.h"
#include "engine/core/Log.h"
#include "src/content/BundleManifest.h"

// Turns one input into a BundleManifest and aborts through Check as soon as an expectation fails,
// which the fuzzer records as a crash. A parsed manifest takes two routes: CheckDescription
// compares each bundle's look-ups with one another, then Write and a second Parse make a round
// trip that Same and a text comparison judge. No manifest is carried from one input to the next;
// only the silenced log sink stays.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

using XarvelGames::BundleLoader::BundleManifest;
using LumoraGames::AssetBundle::AssetBundleDescription;

void Check(bool condition) {
  if (!condition) std::abort();
}

// nlohmann::json keeps object keys sorted, so equal manifests dump to identical text; the final
// string comparison relies on that.
nlohmann::json Write(const BundleManifest& m) {
  nlohmann::json bundles = nlohmann::json::array();
  for (const auto& d : m.bundles) {
    nlohmann::json hashes = nlohmann::json::array();
    for (const auto& h : d.hash) hashes.push_back({{"platform", h.platform}, {"hash", h.hash}, {"sha256", h.sha256}});
    bundles.push_back({{"name", d.name}, {"hash", hashes}, {"dependencies", d.dependencies}});
  }
  return {{"minAppVersion", m.minAppVersion}, {"downloadMessage", m.downloadMessage}, {"bundles", bundles}};
}

// Order counts: the same bundles or hashes in another sequence are different. Sizes are compared
// before each loop, so indexing b stays in range.
bool Same(const BundleManifest& a, const BundleManifest& b) {
  if (a.minAppVersion != b.minAppVersion || a.downloadMessage != b.downloadMessage || a.bundles.size() != b.bundles.size())
    return false;
  for (size_t i = 0; i < a.bundles.size(); ++i) {
    const auto& x = a.bundles[i];
    const auto& y = b.bundles[i];
    if (x.name != y.name || x.dependencies != y.dependencies || x.hash.size() != y.hash.size()) return false;
    for (size_t j = 0; j < x.hash.size(); ++j)
      if (x.hash[j].platform != y.hash[j].platform || x.hash[j].hash != y.hash[j].hash ||
          x.hash[j].sha256 != y.hash[j].sha256)
        return false;
  }
  return true;
}

// Names may repeat, so the entry found need not be d itself; only the name is compared.
void CheckDescription(const BundleManifest& m, const BundleManifest::BundleDescrption& d) {
  // The first description of a name is the one found by it.
  const auto* found = m.GetBundleDescription(d.name);
  Check(found != nullptr && found->name == d.name);

  const int platform = AssetBundleDescription::NormalizedPlatform();
  const auto* entry = d.GetPlatformHash();
  // Compares addresses: both overloads must return the same element, not merely an equal one.
  Check(entry == d.GetPlatformHash(platform));
  if (entry) Check(entry->platform == platform);
  // With two entries for one platform the look-up may return the other one, so only the platform
  // is compared.
  for (const auto& h : d.hash) {
    const auto* first = d.GetPlatformHash(h.platform);
    Check(first != nullptr && first->platform == h.platform);
  }

  const engine::Hash128 hash = d.Hash128();
  const auto id = d.GetBundleId();
  Check(id.name == d.name && id.hash == hash);
  if (!entry) {
    Check(hash.IsZero() && id.uriName.empty());
    return;
  }
  const auto parsed = engine::Hash128::Parse(entry->hash);
  // Hash text that does not parse gives a zero hash, yet the entry still exists and the file name
  // below is built with that zero.
  Check(parsed ? hash == *parsed : hash.IsZero());
  if (parsed) Check(engine::Hash128::Parse(parsed->ToString()) == parsed);
  Check(id.uriName == AssetBundleDescription::BuildFileName(d.name, entry->platform, hash));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The comma expression installs the empty sink once, on the first input, and yields true.
  static const bool quiet = (engine::Log::SetSink([](engine::LogLevel, std::string_view) {}), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string error;
  const auto manifest = BundleManifest::Parse(text, &error);
  if (!manifest) {
    Check(!error.empty());
    return 0;
  }
  for (const auto& d : manifest->bundles) CheckDescription(*manifest, d);

  // dump() throws on strings that are not UTF-8; uncaught here, that would end the run too.
  const std::string written = Write(*manifest).dump();
  std::string again;
  const auto reread = BundleManifest::Parse(written, &again);
  Check(reread.has_value());
  Check(Same(*manifest, *reread));
  Check(Write(*reread).dump() == written);
  return 0;
}
