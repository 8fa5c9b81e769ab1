#include "engine/ui/PointerRouter.h"

#include <algorithm>

#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

struct RouterState {
  Ref<Camera> camera;
  bool hooked = false;
  bool pressing = false;
  bool dragging = false;
  Vector2 last;
  Ref<GameObject> downObject, upObject, clickObject, dragObject;
};

RouterState& S() {
  static RouterState s;
  return s;
}

void ClearPress() {
  RouterState& s = S();
  s.pressing = s.dragging = false;
  s.downObject = s.upObject = s.clickObject = s.dragObject = Ref<GameObject>();
}

// Asked of objects under the UI on each press and release; it calls
// nothing, so it reads the component list in place.
template <class H>
bool Handles(const GameObject* object) {
  for (const auto& owned : object->ComponentsView())
    if (owned->IsActiveAndEnabled() && dynamic_cast<H*>(owned.get())) return true;
  return false;
}

// The object itself or its first parent that handles H.
template <class H>
GameObject* FindUp(GameObject* object) {
  for (Transform* t = object ? object->GetTransform() : nullptr; t; t = t->Parent())
    if (Handles<H>(t->GetGameObject())) return t->GetGameObject();
  return nullptr;
}

// Calls f on every live, active-and-enabled H of the object; a handler may
// destroy the object or its siblings.
template <class H, class F>
void Send(const Ref<GameObject>& ref, F&& f) {
  GameObject* object = ref.Get();
  if (!object) return;
  for (Component* c : object->AllComponents()) {
    const ObjectId id = c->Id();
    auto* h = dynamic_cast<H*>(c);
    if (h && detail::IsLiveId(id) && c->IsActiveAndEnabled()) f(*h);
    if (!ref.IsLive()) return;
  }
}

// Below a group that lets rays through nothing is hit, so such a subtree is
// not walked; below a handler every object counts as handled. One look at
// the object's components answers both; it calls nothing, so it reads the
// list in place, and a handler's casts wait for its active-and-enabled flag.
void Visit(GameObject* object, bool handledAbove, Vector2 point, const Camera& camera, GameObject*& topmost) {
  if (!object->ActiveSelf()) return;
  const auto components = object->ComponentsView();
  for (const auto& owned : components)
    if (auto* g = dynamic_cast<CanvasGroup*>(owned.get()); g && g->IsEnabled() && !g->blocksRaycasts) return;
  bool handled = handledAbove;
  for (size_t i = 0; !handled && i < components.size(); ++i) {
    Component* c = components[i].get();
    handled = c->IsActiveAndEnabled() &&
              (dynamic_cast<PointerDownHandler*>(c) || dynamic_cast<PointerUpHandler*>(c) ||
               dynamic_cast<PointerClickHandler*>(c) || dynamic_cast<DragHandler*>(c));
  }
  if (handled)
    if (auto* rect = dynamic_cast<RectTransform*>(object->GetTransform())) {
      const Rect r = PointerRouter::ScreenRect(*rect, camera);
      if (point.x >= r.XMin() && point.x <= r.XMax() && point.y >= r.YMin() && point.y <= r.YMax()) topmost = object;
    }
  Transform* t = object->GetTransform();
  for (int i = 0; i < t->ChildCount(); ++i) Visit(t->GetChild(i)->GetGameObject(), handled, point, camera, topmost);
}

void EnsureHooked() {
  RouterState& s = S();
  if (s.hooked) return;
  s.hooked = true;
  Loop::AddHook(LoopPhase::BeforeUpdate, [] { PointerRouter::Route(); });
  Loop::AddResetHook([] { PointerRouter::Reset(); });
}

}  // namespace

void PointerRouter::SetCamera(Camera* uiCamera) {
  EnsureHooked();
  S().camera = uiCamera;
}

Camera* PointerRouter::GetCamera() { return S().camera.Get(); }

Rect PointerRouter::ScreenRect(const RectTransform& rect, const Camera& camera) {
  const Rect local = rect.GetRect();
  const Vector3 corners[4] = {{local.XMin(), local.YMin(), 0},
                              {local.XMax(), local.YMin(), 0},
                              {local.XMin(), local.YMax(), 0},
                              {local.XMax(), local.YMax(), 0}};
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = camera.WorldToScreenPoint(rect.TransformPoint(corners[i]));
    xmin = i == 0 ? p.x : std::min(xmin, p.x);
    xmax = i == 0 ? p.x : std::max(xmax, p.x);
    ymin = i == 0 ? p.y : std::min(ymin, p.y);
    ymax = i == 0 ? p.y : std::max(ymax, p.y);
  }
  return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

GameObject* PointerRouter::Raycast(Vector2 screenPoint) {
  Camera* camera = S().camera.Get();
  if (!camera) return nullptr;
  GameObject* topmost = nullptr;
  std::vector<Scene*> scenes = SceneManager::LoadedScenes();
  if (Scene* keep = SceneManager::KeepScene()) scenes.push_back(keep);
  for (Scene* scene : scenes) {
    const std::vector<GameObject*> roots = scene->RootObjects();
    for (GameObject* root : roots)
      if (root && root->IsAlive()) Visit(root, false, screenPoint, *camera, topmost);
  }
  return topmost;
}

void PointerRouter::Route() {
  RouterState& s = S();
  Camera* camera = s.camera.Get();
  if (!camera) {
    ClearPress();
    return;
  }
  const Vector2 position = Input::PointerPosition();
  PointerEventData e;
  e.position = position;
  if (Input::PointerWentDown()) {
    ClearPress();
    GameObject* hit = Raycast(position);
    s.pressing = true;
    s.last = position;
    s.downObject = FindUp<PointerDownHandler>(hit);
    s.upObject = FindUp<PointerUpHandler>(hit);
    s.clickObject = FindUp<PointerClickHandler>(hit);
    s.dragObject = FindUp<DragHandler>(hit);
    Send<PointerDownHandler>(s.downObject, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
  }
  if (!s.pressing) return;
  if (position != s.last) {
    const Vector3 a = camera->ScreenToWorldPoint({s.last.x, s.last.y, 0});
    const Vector3 b = camera->ScreenToWorldPoint({position.x, position.y, 0});
    e.delta = {b.x - a.x, b.y - a.y};
    s.last = position;
    if (GameObject* drag = s.dragObject.Get()) {
      if (!s.dragging) {
        s.dragging = true;
        SendBeginDrag(drag, e);
      }
      SendDrag(drag, e);
    }
    e.delta = {};
  }
  if (!Input::PointerWentUp()) return;
  const Ref<GameObject> up = s.upObject, click = s.clickObject, drag = s.dragObject;
  const bool dragging = s.dragging;
  ClearPress();
  Send<PointerUpHandler>(up, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
  if (click && FindUp<PointerClickHandler>(Raycast(position)) == click.Get())
    Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
  if (dragging && drag) SendEndDrag(drag.Get(), e);
}

void PointerRouter::Reset() {
  ClearPress();
  S().camera = Ref<Camera>();
}

}  // namespace engine
