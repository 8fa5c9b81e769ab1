#pragma once
// The aim gesture area of the match screen.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class AimingControl : public engine::Cloneable<AimingControl> {};
