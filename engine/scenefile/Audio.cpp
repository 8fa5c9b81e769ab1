/*
 * Holds a mixer's parameters in a map by name, filled by FromJson or Expose and then changed
 * through SetFloat.
 */
#include "engine/scenefile/Audio.h"

#include <stdexcept>

namespace engine {

bool AudioMixer::SetFloat(const std::string& parameter, float value) {
  auto it = parameters_.find(parameter);
  // Looking up with find keeps an unknown name from being added, as operator[] would do.
  if (it == parameters_.end()) return false;
  it->second = value;
  return true;
}

std::optional<float> AudioMixer::GetFloat(const std::string& parameter) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return std::nullopt;
  return it->second;
}

AudioMixer AudioMixer::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("an audio mixer is a JSON object");
  AudioMixer m;
  m.name = json.value("name", "");
  if (auto it = json.find("exposedParameters"); it != json.end()) {
    if (!it->is_object()) throw std::invalid_argument("exposedParameters must map names to numbers");
    // A text value makes get throw nlohmann's type_error, not invalid_argument.
    for (auto p = it->begin(); p != it->end(); ++p) m.parameters_[p.key()] = p->get<float>();
  }
  return m;
}

}  // namespace engine
