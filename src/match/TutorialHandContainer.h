#pragma once
// The tutorial's hand that shows a gesture along waypoints.
// The match shows and hides it; its behaviour joins it with the aiming and
// the in-match overlays.
#include "engine/core/GameObject.h"

class TutorialHandContainer : public engine::Cloneable<TutorialHandContainer> {};
