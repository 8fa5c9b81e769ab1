#pragma once
// The camera drag area of the match screen.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class MoveCameraControl : public engine::Cloneable<MoveCameraControl> {};
