/*
 * Packs named entries into a zip archive in memory and returns it with a version hash and a file
 * checksum. Build validates and sorts the entries first, gathering the JSON index and the digest
 * text in the same pass, and only then creates the archive. The index goes in first, followed by
 * the entries in path order. Failures return nothing and put a reason in the optional error text.
 */
#include "engine/bundle/BundleWriter.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/Platform.h"
#include "engine/crypto/Hash.h"

namespace engine {
namespace {

namespace bf = bundle_format;

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// A fixed time stamp (1 January 2000, 00:00 UTC) keeps the bytes stable.
constexpr std::time_t kStamp = 946684800;

}  // namespace

std::string BundleWriter::FileName(const std::string& name, int platform, const Hash128& hash) {
  // Platform 13 and the name "arena" give "arena_LinuxPlayer_", then 32 hexadecimal digits and
  // ".bundle". A code without a name appears as its number.
  return name + "_" + PlatformName(platform) + "_" + hash.ToString() + std::string(bf::kFileSuffix);
}

std::optional<BuiltBundle> BundleWriter::Build(const std::string& name, std::vector<BundleEntry> entries,
                                               std::string* error) {
  if (!bf::IsValidBundleName(name)) {
    Fail(error, "'" + name + "' is not a valid bundle name");
    return std::nullopt;
  }
  // Sorting makes the result independent of the caller's order and puts equal paths next to each
  // other, which the duplicate check below relies on.
  std::sort(entries.begin(), entries.end(), [](const BundleEntry& a, const BundleEntry& b) { return a.file < b.file; });
  std::set<std::string> names;
  nlohmann::json assets = nlohmann::json::array();
  std::string digestInput = std::string(bf::kFormat) + " " + std::to_string(bf::kVersion) + "\n" + name + "\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const BundleEntry& e = entries[i];
    // The index path is reserved, since Build adds that file itself.
    if (!bf::IsValidAssetFile(e.file) || e.file == bf::kIndexEntry) {
      Fail(error, "'" + e.file + "' is not a valid asset path");
      return std::nullopt;
    }
    if (i > 0 && entries[i - 1].file == e.file) {
      Fail(error, "'" + e.file + "' is given twice");
      return std::nullopt;
    }
    if (e.data.size() > bf::kMaxAssetSize) {
      Fail(error, "'" + e.file + "' is too large for a bundle");
      return std::nullopt;
    }
    const bf::AssetKind kind = bf::KindForFile(e.file);
    // Prefabs and scenes must parse as JSON too; only the bytes kind is taken unchecked.
    if (kind != bf::AssetKind::Bytes) {
      if (!nlohmann::json::accept(e.data.begin(), e.data.end())) {
        Fail(error, "'" + e.file + "' is not valid JSON");
        return std::nullopt;
      }
    }
    const std::string assetName = bf::AssetNameForFile(e.file);
    // Different paths can still collide once the extension is gone: "a.json" and "a.scene" both
    // give "a".
    if (!names.insert(assetName).second) {
      Fail(error, "two files give the asset name '" + assetName + "'");
      return std::nullopt;
    }
    assets.push_back({{"name", assetName}, {"kind", bf::KindName(kind)}, {"file", e.file}});
    // Path and size come before the data, so moving bytes from one entry to the next changes the
    // digest even if the joined data stays equal.
    digestInput += e.file + "\n" + std::to_string(e.data.size()) + "\n";
    digestInput.append(reinterpret_cast<const char*>(e.data.data()), e.data.size());
  }
  const std::string indexText =
      nlohmann::json{{"format", bf::kFormat}, {"version", bf::kVersion}, {"name", name}, {"assets", assets}}.dump(1);

  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!target) {
    Fail(error, std::string("cannot make a zip buffer: ") + zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return std::nullopt;
  }
  zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &zerr);
  if (!za) {
    Fail(error, std::string("cannot open a zip buffer: ") + zip_error_strerror(&zerr));
    // The archive takes over the source only when opening succeeds, so on failure it is still ours
    // to free.
    zip_source_free(target);
    zip_error_fini(&zerr);
    return std::nullopt;
  }
  // zip_close and zip_discard each give up the archive's reference to the buffer. This extra one
  // keeps it readable after closing, and every path below must release it with zip_source_free.
  zip_source_keep(target);
  auto add = [&](const std::string& file, const void* data, size_t size) {
    // The final 0 means libzip neither copies nor frees the data. indexText and entries must
    // therefore stay alive and unchanged until zip_close, which is when they are read.
    zip_source_t* s = zip_source_buffer(za, data, size, 0);
    if (!s) return false;
    const zip_int64_t index = zip_file_add(za, file.c_str(), s, ZIP_FL_ENC_UTF_8);
    // A source belongs to the archive once it has been added, so it is freed here only when adding
    // failed.
    if (index < 0) {
      zip_source_free(s);
      return false;
    }
    const auto idx = static_cast<zip_uint64_t>(index);
    // Time, compression level and file mode are set explicitly so that the archive does not pick
    // up the current time or other defaults. The mode is that of a regular Unix file, 0644, in the
    // upper 16 bits.
    return zip_file_set_mtime(za, idx, kStamp, 0) == 0 && zip_set_file_compression(za, idx, ZIP_CM_DEFLATE, 9) == 0 &&
           zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, 0100644u << 16) == 0;
  };
  bool ok = add(std::string(bf::kIndexEntry), indexText.data(), indexText.size());
  for (const BundleEntry& e : entries) ok = ok && add(e.file, e.data.data(), e.data.size());
  if (!ok) {
    Fail(error, std::string("cannot add to the zip: ") + zip_strerror(za));
    zip_discard(za);
    zip_source_free(target);
    zip_error_fini(&zerr);
    return std::nullopt;
  }
  if (zip_close(za) != 0) {
    Fail(error, std::string("cannot write the zip: ") + zip_strerror(za));
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(za);
    zip_source_free(target);
    zip_error_fini(&zerr);
    return std::nullopt;
  }
  BuiltBundle out;
  if (zip_source_open(target) == 0) {
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    if (size > 0) {
      out.bytes.resize(static_cast<size_t>(size));
      // A short read clears the buffer, so a partial archive ends in the same error as an empty
      // one.
      if (zip_source_read(target, out.bytes.data(), static_cast<zip_uint64_t>(size)) != size) out.bytes.clear();
    }
    zip_source_close(target);
  }
  zip_source_free(target);
  zip_error_fini(&zerr);
  if (out.bytes.empty()) {
    Fail(error, "the zip came out empty");
    return std::nullopt;
  }
  // The version comes from the entries and not from the zip bytes, so a change in compressed
  // output alters sha256 but leaves the hash as it was.
  out.hash = Hash128::Compute(digestInput);
  out.sha256 = HexEncode(ByteView(Sha256(ByteView(out.bytes.data(), out.bytes.size()))));
  return out;
}

}  // namespace engine
