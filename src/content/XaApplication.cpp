/*
 * Fills the application settings from a JSON object. An absent key leaves its field as it was,
 * while a value that cannot be converted, such as a string for currentVersion, throws.
 */
#include "src/content/XaApplication.h"

#include <stdexcept>

void XaApplication::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("the application settings must be a JSON object");
  if (auto it = json.find("currentVersion"); it != json.end()) currentVersion = it->get<int>();
  if (auto it = json.find("downloadMessage"); it != json.end()) downloadMessage = it->get<std::string>();
  if (auto it = json.find("locationsToAdd"); it != json.end())
    locationsToAdd = it->get<std::vector<std::string>>();
}
