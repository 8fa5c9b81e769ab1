#pragma once
// The aim pointer at the end of the flight preview.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class TrajectoryPointer : public engine::Cloneable<TrajectoryPointer> {};
