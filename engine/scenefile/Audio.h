#pragma once
// An audio mixer as plain data: the exposed parameters a sound system reads
// (volumes in decibels, by name).
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class AudioMixer {
 public:
  std::string name;

  // Sets an exposed parameter; false (nothing set) for a name the mixer
  // does not expose.
  bool SetFloat(const std::string& parameter, float value);
  std::optional<float> GetFloat(const std::string& parameter) const;
  void Expose(const std::string& parameter, float value = 0) { parameters_[parameter] = value; }

  // {"name": "...", "exposedParameters": {"MusicVolume": 0, ...}}
  static AudioMixer FromJson(const nlohmann::json& json);

 private:
  std::map<std::string, float> parameters_;
};

}  // namespace engine
