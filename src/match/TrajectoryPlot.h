#pragma once
// The flight preview of an aimed throw.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class TrajectoryPlot : public engine::Cloneable<TrajectoryPlot> {};
