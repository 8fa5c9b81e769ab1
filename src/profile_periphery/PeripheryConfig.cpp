/*
 * Resolves configuration texts by trying a compiled-in member, then a JSON resource, then a
 * default, depending on the value asked for. The JSON is loaded again on each lookup, so nothing
 * is cached here.
 */
#include "src/profile_periphery/PeripheryConfig.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "src/content/ConfigBase.h"

namespace periphery_config {
namespace {

constexpr const char* kConfigResource = "Config";

// JSON that is not an object counts as absent, because the key lookups below need an object.
std::optional<nlohmann::json> ObjectResource(const std::string& name) {
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(name);
  if (json && json->is_object()) return json;
  return std::nullopt;
}

// The text under `key` in the configuration in use, if it is a text.
std::optional<std::string> JsonText(const char* key) {
  std::optional<nlohmann::json> config = ObjectResource(kConfigResource);
  if (!config) return std::nullopt;
  auto active = config->find("activeConfig");
  // The redirect is followed one step only and replaces the whole object: a key absent from the
  // named configuration is not looked up in "Config" again. If the named resource does not load,
  // "Config" stays in use.
  if (active != config->end() && active->is_string()) {
    const std::string activeName = active->get<std::string>();
    if (!activeName.empty() && activeName != kConfigResource)
      if (std::optional<nlohmann::json> replacement = ObjectResource(activeName)) config = std::move(replacement);
  }
  auto it = config->find(key);
  if (it == config->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The asset's member when the configuration type has one.
template <class Config>
std::optional<std::string> MemberExperimentsResourceName(const Config* config) {
  // Decided at compile time; being a template lets the branch that names an absent member be
  // discarded instead of failing to compile.
  if constexpr (requires { config->experimentsResourceName; }) {
    return std::string(config->experimentsResourceName);
  } else {
    (void)config;
    return std::nullopt;
  }
}

}  // namespace

std::string experimentsResourceName() {
  const ConfigBase* config = ConfigBase::instance();
  if (config == nullptr) return "";
  if (std::optional<std::string> member = MemberExperimentsResourceName(config)) return *member;
  return JsonText("experimentsResourceName").value_or("");
}

std::string socialGraphHost() {
  constexpr const char* kDefault = "graph.facebook.com";
  if (ConfigBase::instance() == nullptr) return kDefault;
  std::optional<std::string> host = JsonText("socialGraphHost");
  // An empty host counts as missing, since an address built from it would have no host.
  return host && !host->empty() ? *host : kDefault;
}

}  // namespace periphery_config
