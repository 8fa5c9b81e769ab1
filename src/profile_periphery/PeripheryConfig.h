#pragma once
// Configuration values the experiments read.
//
// Each value is the configuration asset's member when its type carries one;
// otherwise the key of the same name in the configuration's JSON resource
// (the active configuration when "Config" names one that loads, else
// "Config"); otherwise the built-in default given below.
#include <string>

namespace periphery_config {

// The resource name of the experiment definitions; empty by default, which
// makes the loader fall back to the definition type's own name.
std::string experimentsResourceName();

// The social network's host that serves profile pictures by player id
// ("socialGraphHost"; "graph.facebook.com" by default).
std::string socialGraphHost();

}  // namespace periphery_config
