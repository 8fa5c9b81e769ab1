#pragma once
// The 3D ball picker beside the start point.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class BallPanel3D : public engine::Cloneable<BallPanel3D> {};
