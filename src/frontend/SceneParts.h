#pragma once
// The small pieces the game's scene builders make screens of: a child
// object with one component, a UI rectangle of a size at a local position,
// a text label.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace scene_parts {

template <class T>
T* Child(engine::GameObject* parent, const std::string& name, bool active = true) {
  engine::GameObject* go = engine::GameObject::Create(name, parent->GetTransform());
  T* c = go->AddComponent<T>();
  go->SetActive(active);
  return c;
}

inline engine::RectTransform* Rect(engine::GameObject* parent, const std::string& name, engine::Vector2 size,
                                   engine::Vector2 at = {}, bool active = true) {
  auto* rect = Child<engine::RectTransform>(parent, name, active);
  rect->SetSizeDelta(size);
  rect->SetLocalPosition({at.x, at.y, 0});
  return rect;
}

inline engine::TextLabel* Label(engine::GameObject* parent, const std::string& name) {
  return Child<engine::TextLabel>(parent, name);
}

}  // namespace scene_parts
