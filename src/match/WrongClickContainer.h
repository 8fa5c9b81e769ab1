#pragma once
// The not-your-turn catcher over the match.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class WrongClickContainer : public engine::Cloneable<WrongClickContainer> {};
