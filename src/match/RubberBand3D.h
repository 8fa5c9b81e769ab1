#pragma once
// The pull band drawn from the ball to the finger while aiming.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class RubberBand3D : public engine::Cloneable<RubberBand3D> {};
