// Packs the content sources under assets/bundles into bundle files and the
// manifest that names them, so content is edited as text and never as
// binary files.
//
//   bocce_pack --sources <folder> --out <folder> [--platform <code>]...
//
// <sources>/manifest.json:
//   {"minAppVersion": 1, "downloadMessage": "",
//    "bundles": [{"name": "mainconfig", "dependencies": []}, ...]}
// Every file below <sources>/<name>/ goes into the bundle <name> under its
// relative path; "<x>.heights.txt" height maps are turned into the binary
// "<x>.heights". Scenes and prefabs are checked to be scene files.
// The output folder gets one "<name>_<platform>_<hash>.bundle" per bundle
// and platform (13, the Linux player, by default) and
// "AssetBundleManifest.bmani"; bundle files left from earlier runs go.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/io/Files.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Terrain.h"

namespace fs = std::filesystem;

namespace {

// Turns each listed source folder into one built bundle, writes it once per platform and describes
// the results in a manifest. main reads the source manifest, lets CollectEntries gather and check
// a folder's files, and passes them to the bundle writer. Dependencies are checked once all names
// are known, then old bundle files are removed, and the manifest is written last, when the files
// it names exist. Errors the tool detects end it through Die, which can leave new bundle files
// beside an earlier manifest.
constexpr const char* kManifestName = "AssetBundleManifest.bmani";
constexpr const char* kHeightsText = ".heights.txt";

// Being noreturn, it lets callers carry on after a failed check as if the value were good. The
// exit status of 1 stops a build script that checks it.
[[noreturn]] void Die(const std::string& message) {
  std::cerr << "bocce_pack: " << message << "\n";
  std::exit(1);
}

// Binary mode keeps line endings as they are, so the same source gives the same bytes on each
// system. An empty file gives an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) Die("cannot read " + p.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The size check comes first because the subtraction is unsigned and would wrap round for a text
// shorter than the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<engine::BundleEntry> CollectEntries(const fs::path& folder) {
  std::vector<engine::BundleEntry> entries;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    // This looks at the file's own name only, so a normally named file inside a folder that starts
    // with a dot is still packed.
    if (name.empty() || name.front() == '.' || EndsWith(name, "~")) continue;  // editor leftovers
    files.push_back(e.path());
  }
  // Directory iteration has no fixed order; sorting gives the entries the same order on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    // The generic form uses forward slashes on all systems, so entry names do not depend on where
    // the tool runs.
    std::string rel = fs::relative(p, folder).generic_string();
    std::string text = ReadText(p);
    if (EndsWith(rel, kHeightsText)) {
      std::string error;
      auto data = engine::TerrainData::ParseText(text, &error);
      if (!data) Die(p.string() + ": " + error);
      // Cuts just the last four characters: "maps/lawn.heights.txt" is stored as
      // "maps/lawn.heights".
      rel = rel.substr(0, rel.size() - std::string(".txt").size());
      entries.push_back({rel, data->Encode()});
      continue;
    }
    const auto kind = engine::bundle_format::KindForFile(rel);
    // The parsed scene is thrown away. Parsing serves to stop a broken scene here instead of in
    // the game, and the original text is what gets packed.
    if (kind == engine::bundle_format::AssetKind::Scene || kind == engine::bundle_format::AssetKind::Prefab) {
      try {
        (void)engine::SceneFile::Parse(text, p.string());
      } catch (const engine::SceneReadError& e) {
        Die(e.what());
      }
    }
    entries.push_back({rel, std::vector<std::uint8_t>(text.begin(), text.end())});
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path sources, out;
  std::vector<int> platforms;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i past the value, so the loop does not take it for the next option. An option at the
    // end of the line stops the tool.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Die(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--sources") sources = next();
    else if (arg == "--out") out = next();
    else if (arg == "--platform") platforms.push_back(std::stoi(next()));
    else Die("unknown argument " + arg);
  }
  if (sources.empty() || out.empty()) Die("usage: bocce_pack --sources <folder> --out <folder> [--platform <code>]...");
  if (platforms.empty()) platforms.push_back(13);

  nlohmann::json source;
  try {
    source = nlohmann::json::parse(ReadText(sources / "manifest.json"));
  } catch (const std::exception& e) {
    Die((sources / "manifest.json").string() + ": " + e.what());
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) Die("cannot make " + out.string() + ": " + ec.message());

  nlohmann::json manifest = {{"minAppVersion", source.value("minAppVersion", 0)},
                             {"downloadMessage", source.value("downloadMessage", "")},
                             {"bundles", nlohmann::json::array()}};
  // written holds the file names of this run and decides what the clean-up keeps; names holds
  // bundle names, for finding duplicates and checking dependencies.
  std::set<std::string> written, names;
  for (const auto& b : source.at("bundles")) {
    const std::string name = b.at("name").get<std::string>();
    if (!names.insert(name).second) Die("bundle '" + name + "' is listed twice");
    const fs::path folder = sources / name;
    if (!fs::is_directory(folder)) Die("no folder for bundle '" + name + "' at " + folder.string());
    std::string error;
    // Built once per bundle: the files for the different platforms hold the same bytes and differ
    // in name only.
    auto built = engine::BundleWriter::Build(name, CollectEntries(folder), &error);
    if (!built) Die("bundle '" + name + "': " + error);
    nlohmann::json hashes = nlohmann::json::array();
    for (int platform : platforms) {
      const std::string file = engine::BundleWriter::FileName(name, platform, built->hash);
      if (engine::IoStatus s = engine::Files::WriteAtomic(out / file, engine::ByteView(built->bytes)); !s)
        Die("cannot write " + (out / file).string() + ": " + s.message);
      written.insert(file);
      hashes.push_back({{"platform", platform}, {"hash", built->hash.ToString()}, {"sha256", built->sha256}});
    }
    nlohmann::json deps = nlohmann::json::array();
    for (const auto& d : b.value("dependencies", nlohmann::json::array())) deps.push_back(d.get<std::string>());
    manifest["bundles"].push_back({{"name", name}, {"hash", hashes}, {"dependencies", deps}});
  }
  // Runs after the loop, so a bundle may depend on one listed further down.
  for (const auto& b : manifest["bundles"])
    for (const auto& d : b["dependencies"])
      if (!names.count(d.get<std::string>()))
        Die("bundle '" + b["name"].get<std::string>() + "' depends on '" + d.get<std::string>() + "', which is not listed");

  for (const auto& e : fs::directory_iterator(out)) {
    const std::string file = e.path().filename().string();
    // Files without the bundle suffix are left alone, so other things kept in the output folder
    // survive.
    if (EndsWith(file, std::string(engine::bundle_format::kFileSuffix)) && !written.count(file)) fs::remove(e.path(), ec);
  }
  if (engine::IoStatus s = engine::Files::WriteText(out / kManifestName, manifest.dump(2) + "\n"); !s)
    Die("cannot write the manifest: " + s.message);
  // Counts bundles, not files: two bundles packed for two platforms are four files and are
  // reported as 2.
  std::cout << "bocce_pack: " << names.size() << " bundles into " << out.string() << "\n";
  return 0;
}
