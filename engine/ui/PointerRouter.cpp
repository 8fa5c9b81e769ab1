#include "engine/ui/PointerRouter.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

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

// What a component's class is to the router, as bits. A cast's answer
// depends on the object's class alone, so each class is cast once and its
// answer kept: a press walks every loaded object of every client, and the
// casts were most of its cost.
enum Kind : uint8_t {
  kPointerDown = 1,
  kPointerUp = 2,
  kPointerClick = 4,
  kDrag = 8,
  kCanvasGroup = 16,
  kRectTransform = 32,
  kHandler = kPointerDown | kPointerUp | kPointerClick | kDrag,
};

uint8_t KindsOf(const Component& c) {
  // Keyed by the class's type record: two classes never share one (a class
  // seen through two records only gets two equal entries).
  static std::unordered_map<const std::type_info*, uint8_t> kinds;
  const std::type_info* type = &typeid(c);
  if (auto it = kinds.find(type); it != kinds.end()) return it->second;
  auto* p = const_cast<Component*>(&c);
  const uint8_t k = (dynamic_cast<PointerDownHandler*>(p) ? kPointerDown : 0) |
                    (dynamic_cast<PointerUpHandler*>(p) ? kPointerUp : 0) |
                    (dynamic_cast<PointerClickHandler*>(p) ? kPointerClick : 0) |
                    (dynamic_cast<DragHandler*>(p) ? kDrag : 0) | (dynamic_cast<CanvasGroup*>(p) ? kCanvasGroup : 0) |
                    (dynamic_cast<RectTransform*>(p) ? kRectTransform : 0);
  kinds.emplace(type, k);
  return k;
}

template <class H>
constexpr uint8_t KindOf() {
  if constexpr (std::is_same_v<H, PointerDownHandler>) return kPointerDown;
  if constexpr (std::is_same_v<H, PointerUpHandler>) return kPointerUp;
  if constexpr (std::is_same_v<H, PointerClickHandler>) return kPointerClick;
  if constexpr (std::is_same_v<H, DragHandler>) return kDrag;
}

// Asked of objects under the UI on each press and release; it calls
// nothing, so it reads the component list in place.
template <class H>
bool Handles(const GameObject* object) {
  for (const auto& owned : object->ComponentsView())
    if ((KindsOf(*owned) & KindOf<H>()) && owned->IsActiveAndEnabled()) return true;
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
// list in place.
void Visit(GameObject* object, bool handledAbove, Vector2 point, const Camera::ScreenProjection& projection,
           GameObject*& topmost) {
  if (!object->ActiveSelf()) return;
  bool handled = handledAbove;
  for (const auto& owned : object->ComponentsView()) {
    const Component& c = *owned;
    const uint8_t k = KindsOf(c);
    if ((k & kCanvasGroup) && c.IsEnabled() && !static_cast<const CanvasGroup&>(c).blocksRaycasts) return;
    handled = handled || ((k & kHandler) && c.IsActiveAndEnabled());
  }
  Transform* t = object->GetTransform();
  if (handled && (KindsOf(*t) & kRectTransform)) {
    const Rect r = PointerRouter::ScreenRect(static_cast<const RectTransform&>(*t), projection);
    if (point.x >= r.XMin() && point.x <= r.XMax() && point.y >= r.YMin() && point.y <= r.YMax()) topmost = object;
  }
  for (int i = 0; i < t->ChildCount(); ++i) Visit(t->GetChild(i)->GetGameObject(), handled, point, projection, topmost);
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
  return ScreenRect(rect, camera.Projection());
}

Rect PointerRouter::ScreenRect(const RectTransform& rect, const Camera::ScreenProjection& projection) {
  const Rect local = rect.GetRect();
  const Vector3 corners[4] = {{local.XMin(), local.YMin(), 0},
                              {local.XMax(), local.YMin(), 0},
                              {local.XMin(), local.YMax(), 0},
                              {local.XMax(), local.YMax(), 0}};
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = projection.WorldToScreenPoint(rect.TransformPoint(corners[i]));
    xmin = i == 0 ? p.x : std::min(xmin, p.x);
    xmax = i == 0 ? p.x : std::max(xmax, p.x);
    ymin = i == 0 ? p.y : std::min(ymin, p.y);
    ymax = i == 0 ? p.y : std::max(ymax, p.y);
  }
  return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

Rect PointerRouter::ViewRect() {
  Camera* camera = S().camera.Get();
  if (!camera) return {};
  const Rect part = camera->PixelRect();
  const float xmin = std::max(part.XMin(), 0.0f), ymin = std::max(part.YMin(), 0.0f);
  const float xmax = std::min(part.XMax(), static_cast<float>(Screen::Width()));
  const float ymax = std::min(part.YMax(), static_cast<float>(Screen::Height()));
  if (xmax <= xmin || ymax <= ymin) return {};
  return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

GameObject* PointerRouter::Raycast(Vector2 screenPoint) {
  Camera* camera = S().camera.Get();
  if (!camera) return nullptr;
  // Nothing is under a point the camera does not show: a rectangle reaching
  // past the screen's edge is only pressed where it is on the screen.
  if (!ViewRect().Contains(screenPoint)) return nullptr;
  GameObject* topmost = nullptr;
  // Read once: nothing the walk visits moves the camera.
  const Camera::ScreenProjection projection = camera->Projection();
  std::vector<Scene*> scenes = SceneManager::LoadedScenes();
  if (Scene* keep = SceneManager::KeepScene()) scenes.push_back(keep);
  for (Scene* scene : scenes) {
    const std::vector<GameObject*> roots = scene->RootObjects();
    for (GameObject* root : roots)
      if (root && root->IsAlive()) Visit(root, false, screenPoint, projection, topmost);
  }
  return topmost;
}

GameObject* PointerRouter::ClickTarget(Vector2 screenPoint) { return FindUp<PointerClickHandler>(Raycast(screenPoint)); }

PointerRouter::TapCheck PointerRouter::CheckTap(const GameObject& target, const Camera& camera) {
  TapCheck check;
  auto* rect = dynamic_cast<const RectTransform*>(target.GetTransform());
  if (!rect) {
    check.fault = TapCheck::Fault::NoRectangle;
    check.why = "it has no rectangle on the screen";
    return check;
  }
  // Hidden from the eye: inactive, or under a fully transparent group.
  bool shown = target.ActiveInHierarchy();
  for (const Transform* t = target.GetTransform(); shown && t; t = t->Parent()) {
    auto* group = t->GetGameObject()->GetComponent<CanvasGroup>();
    if (group && group->IsEnabled() && group->alpha <= 0) shown = false;
    if (group && group->IsEnabled() && group->ignoreParentGroups) break;
  }
  if (!shown) {
    check.fault = TapCheck::Fault::Hidden;
    check.why = "it is not shown";
    return check;
  }
  check.screenRect = ScreenRect(*rect, camera);
  const Rect& r = check.screenRect;
  check.point = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  if (!ViewRect().Contains(check.point)) {
    check.fault = TapCheck::Fault::OffScreen;
    check.why = "off the screen";
    return check;
  }
  // Named by what lies on top there (a label over a button takes its tap
  // away as much as another button does).
  GameObject* top = Raycast(check.point);
  if (FindUp<PointerClickHandler>(top) != &target) {
    check.fault = TapCheck::Fault::Covered;
    check.why = top ? "'" + top->Name() + "' lies over it" : "nothing there takes a tap";
  }
  return check;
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
  if (click && ClickTarget(position) == click.Get())
    Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
  if (dragging && drag) SendEndDrag(drag.Get(), e);
}

void PointerRouter::Reset() {
  ClearPress();
  S().camera = Ref<Camera>();
}

}  // namespace engine
