#pragma once
// The overlay of the ball panel.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class SelectBallPanelUI : public engine::Cloneable<SelectBallPanelUI> {};
