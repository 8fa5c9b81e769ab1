#pragma once
// The replayed finger of an opponent's aim.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class InputShow : public engine::Cloneable<InputShow> {};
