// The aim previews and the camera drag area: pointer, band, flight line.
#include <cmath>

#include "src/content/ArtScene.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/GameArguments.h"
#include "src/match/MoveCameraControl.h"
#include "src/match/RubberBand3D.h"
#include "src/match/TrajectoryPlot.h"
#include "src/match/TrajectoryPointer.h"
#include "src/match/WorldDrawing.h"
#include "src/physics/ArenaHooks.h"
#include "src/physics/BocceBall.h"
#include "src/physics/PhysicsSystems.h"

namespace Mathf = engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

// ------------------------------------------------------------ pointer

void TrajectoryPointer::Show(Vector3 ballPosition, float a) {
  GetGameObject()->SetActive(true);
  angle = a;
  GetTransform()->SetPosition(ballPosition);
  // Turns the pointer around the z axis, so it stays in the plane of the interface.
  GetTransform()->SetLocalRotation(Quaternion::AngleAxis(a, Vector3::Forward()));
}

void TrajectoryPointer::SetSize(float n) {
  // Linear and not clamped: with sizes 100 to 200, n = 0.5 gives 150 and n = 1.5 gives 250.
  // GetSize clamps n first and would answer 200 for the latter.
  size = minSize + (maxSize - minSize) * n;
  if (image)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(image->GetTransform()))
      rect->SetSizeDelta({rect->SizeDelta().x, size});
}

float TrajectoryPointer::GetSize(float n) const { return minSize + (maxSize - minSize) * Mathf::Clamp01(n); }

void TrajectoryPointer::SetColor(engine::Color c) {
  color = c;
  if (image) image->color = c;
}

// ------------------------------------------------------------ band

void RubberBand3D::Show(float intensity, Vector3 ball, Vector3 end) {
  GetGameObject()->SetActive(true);
  // The band thins as it is stretched: intensity 0 gives maxWidth and intensity 1 gives minWidth.
  width = Mathf::Lerp(minWidth, maxWidth, 1 - intensity);
  ballPosition = ball;
  endPosition = end;
  if (!rubberBand) return;
  engine::Transform* t = rubberBand->GetTransform();
  t->SetPosition(ball);
  const Quaternion look = Quaternion::LookRotation(end - ball);
  // LookRotation aims the local z axis at the end point. The -90 degree turn about x then brings
  // the rect's local down axis onto that line, so its height can span the distance.
  t->SetRotation(look * Quaternion::AngleAxis(-90, Vector3::Right()));
  if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) {
    // The length is measured in the band's own space, after it was placed at the ball, so the
    // transform's scale is accounted for. At a uniform scale of 0.01, a world distance of 2
    // becomes a height of 200.
    const Vector3 local = t->InverseTransformPoint(end);
    rect->SetSizeDelta({width, local.Magnitude()});
  }
}

// ------------------------------------------------------------ flight line

bool TrajectoryPlot::TrajectoryArguments::useProjector() const {
  ArtScene* arena = gameArguments ? gameArguments->artScene.Get() : nullptr;
  return arena && ArenaHooks::UseProjectorOnFloor(*arena);
}

float TrajectoryPlot::TrajectoryArguments::GetFloorHeight(Vector3 worldPos) const {
  // Without a match or an arena the floor is taken to lie at 0.1, so the flight line can still
  // land.
  if (!gameArguments) return 0.1f;
  ArtScene* arena = gameArguments->artScene.Get();
  return arena ? arena->GetFloorHeight(worldPos, 0.01f) : 0.1f;
}

// Simulates the flight in fixed steps and hands the points to the line renderer. It stops at the
// first point on or below the floor, or after kMaxSteps, in which case hasLanding stays false.
// Without a live ball the path starts at the origin.
void TrajectoryPlot::Show(const TrajectoryArguments& args) {
  GetGameObject()->SetActive(true);
  positions.clear();
  Vector3 p = engine::IsLive(args.ball) ? args.ball->GetTransform()->Position() : Vector3();
  positions.push_back(p);
  const Vector3 g = PhysicsSettings::Gravity();
  Vector3 v = args.velocity;
  hasLanding = false;
  landingPoint = Vector3();
  for (int i = 0; i < kMaxSteps; ++i) {
    // Velocity is advanced before position, so the order matters. With gravity -10, a step of 0.1
    // and a vertical speed of 2, the first step lowers the speed to 1 and raises the point by 0.1.
    v = v + g * kStep;
    p = p + v * kStep;
    const float floor = args.GetFloorHeight(p);
    if (p.y <= floor) {
      // The last point is lifted to the floor height, so the line ends on the surface and not
      // beneath it.
      landingPoint = {p.x, floor, p.z};
      positions.push_back(landingPoint);
      hasLanding = true;
      break;
    }
    positions.push_back(p);
  }
  if (engine::GameObject* line = lineRenderer.Get())
    if (LineRenderer* drawn = line->GetComponent<LineRenderer>()) drawn->SetPositions(positions);
  const bool projectorOn = args.useProjector();
  if (landingImage) {
    landingImage->GetGameObject()->SetActive(hasLanding);
    landingImage->GetTransform()->SetPosition(landingPoint);
    // The image and the projector are alternatives for marking a throw; when isThrow is false both
    // are off.
    landingImage->SetEnabled(args.isThrow && !projectorOn);
  }
  if (projector) projector->SetActive(projectorOn && args.isThrow);
}

// ------------------------------------------------------------ camera drag

void MoveCameraControl::Show(engine::Delegate<void(Vector3)> callback) {
  onOffsetChanged = std::move(callback);
  // Drops a press left over from an earlier showing, so the new callback gets no offset until a
  // fresh press.
  state = PressState{};
  GetGameObject()->SetActive(true);
}

engine::Camera* MoveCameraControl::uiCamera() {
  if (!cachedUICamera_)
    if (NavigationManager* nav = NavigationManager::instance()) cachedUICamera_ = nav->GetCamera();
  return cachedUICamera_.Get();
}

Vector3 MoveCameraControl::LocalPositionFromScreen(Vector3 screenPosition) {
  engine::Camera* cam = uiCamera();
  // Without a camera, screen coordinates stand in for world coordinates.
  const Vector3 world = cam ? cam->ScreenToWorldPoint(screenPosition) : Vector3(screenPosition.x, screenPosition.y, 0);
  engine::Transform* area = clickArea ? static_cast<engine::Transform*>(clickArea.Get()) : GetTransform();
  Vector3 local = area->InverseTransformPoint(world);
  local.z = 0;
  return local;
}

bool MoveCameraControl::IsPositionInside(const engine::RectTransform* rectTransform, Vector3 localPosition) {
  // No rectangle means not inside, so without a clickArea a drag cannot start. Points on the
  // border count as inside.
  if (!rectTransform) return false;
  const engine::Rect r = rectTransform->GetRect();
  return localPosition.x >= r.x && localPosition.x <= r.x + r.width && localPosition.y >= r.y &&
         localPosition.y <= r.y + r.height;
}

void MoveCameraControl::OnPointerDown(const engine::PointerEventData& eventData) {
  // The pointer tracker is told of every press, including those the checks below reject.
  pointer_.Down(eventData);
  if (state.isPressed || !GetGameObject()->ActiveInHierarchy()) return;
  const Vector3 screen(eventData.position.x, eventData.position.y, 0);
  const Vector3 local = LocalPositionFromScreen(screen);
  if (!IsPositionInside(clickArea.Get(), local)) return;
  state.isPressed = true;
  // All three positions start equal, so the first offset is measured from the press point.
  state.startLocalPosition = state.prevLocalPosition = state.currentLocalPosition = local;
  state.screenPosition = screen;
}

void MoveCameraControl::Update() {
  if (!state.isPressed) return;
  if (pointer_.WentUp()) {
    // Release ends the drag without sending a final offset.
    state = PressState{};
    return;
  }
  // The old position must be saved before the new one is read. The callback gets movement since
  // the last update: from x = 10 to x = 14 it receives 4, not the distance from the press.
  state.prevLocalPosition = state.currentLocalPosition;
  state.screenPosition = pointer_.ScreenPosition();
  state.currentLocalPosition = LocalPositionFromScreen(state.screenPosition);
  if (onOffsetChanged) {
    // A copy is called because the callback may call Show and replace onOffsetChanged.
    const auto callback = onOffsetChanged;
    callback(state.currentLocalPosition - state.prevLocalPosition);
  }
}
