#pragma once
// The animation controller of an object, as far as game code drives it:
// named triggers that are set and reset. The headless engine plays no
// animation; what was set is kept, in order, for whoever reads it.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Animator : public Cloneable<Animator> {
 public:
  void SetTrigger(const std::string& name) {
    if (!IsSet(name)) set_.push_back(name);
    fired_.push_back(name);
  }
  void ResetTrigger(const std::string& name) { std::erase(set_, name); }
  bool IsSet(const std::string& name) const { return std::find(set_.begin(), set_.end(), name) != set_.end(); }
  // Every trigger set since the object was made, in order.
  const std::vector<std::string>& Fired() const { return fired_; }

 private:
  std::vector<std::string> set_;
  std::vector<std::string> fired_;
};

}  // namespace engine
