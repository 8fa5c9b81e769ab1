/*
 * Turns a drag that starts on the ball's marker into aim direction and power. Show stores the
 * arguments and clears the touch; after that each Update corrects the touch for camera movement,
 * reads the pointer, reports through onAimChange and redraws the arrow, band and thumb. Releasing
 * deactivates the control and gives the final touch state to onComplete. TouchState carries
 * everything between these steps, with each touch held in screen, interface and game-world
 * coordinates.
 */
#include "src/match/AimingControl.h"

#include <cmath>
#include <string>

#include "src/foundation/XaUI.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/MatchActions.h"
#include "src/match/ViewMath.h"

namespace Mathf = engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Does nothing for a missing or destroyed component, so the scene may omit parts of the display.
void SetActive(engine::Component* c, bool active) {
  if (engine::IsLive(c)) c->GetGameObject()->SetActive(active);
}

}  // namespace

// ------------------------------------------------------------ touch state

float AimingControl::TouchState::TouchMagnitude(const engine::Transform* uiParent) const {
  if (!isPressed || !startPosition.isOK || !currentPosition.isOK) return 0;
  Vector3 start = startPosition.uiWorldPosition;
  Vector3 current = currentPosition.uiWorldPosition;
  if (uiParent) {
    start = uiParent->InverseTransformPoint(start);
    current = uiParent->InverseTransformPoint(current);
  }
  // Only the vertical pull counts, and downward is positive: a start at y 100 and a finger at y
  // -50 give 150, while dragging above the start gives a negative value.
  return start.y - current.y;
}

// ------------------------------------------------------------ control

void AimingControl::Show(AimingArguments arguments) {
  GetGameObject()->SetActive(true);
  aimingArguments = std::move(arguments);
  state = TouchState{};
  UpdateUI();
}

// Show takes its arguments by value, so passing the stored ones copies them before they are
// assigned back.
void AimingControl::Reshow() { Show(aimingArguments); }

engine::Camera* AimingControl::uiCamera() {
  // A camera given in the arguments takes precedence over the navigation manager's, which is
  // cached.
  if (aimingArguments.uiCamera) return aimingArguments.uiCamera.Get();
  if (!cachedUICamera_)
    if (NavigationManager* nav = NavigationManager::instance()) cachedUICamera_ = nav->GetCamera();
  return cachedUICamera_.Get();
}

Vector3 AimingControl::worldUIPosition() const {
  return mainTarget ? mainTarget->Position() : GetTransform()->Position();
}

// Power grows linearly up to maxDistance, then logarithmically. With distances 50 and 250 and a
// barrier of 0.5, a pull of 150 gives 0.25 and 250 gives 0.5. At 500 the band is 5, log10 is about
// 0.7 and the result about 0.85. Full power needs band 10, at 3.25 times maxDistance. The two
// parts meet at maxDistance, where log10(1) is 0.
float AimingControl::IntensityFromTouchMagnitude(float m) const {
  if (m <= maxDistance) return intensityBarier * Mathf::InverseLerp(minDistance, maxDistance, m);
  const float band = maxDistance != 0 ? 4 * (m - maxDistance) / maxDistance + 1 : 10;
  return Mathf::Lerp(intensityBarier, 1, std::log10(band));
}

Vector3 AimingControl::ScreenToUIWorld(Vector3 screen) {
  engine::Camera* cam = uiCamera();
  if (!cam) return {screen.x, screen.y, 0};
  return cam->ScreenToWorldPoint(screen);
}

Vector3 AimingControl::WorldToUIWorld(Vector3 world) {
  engine::Camera* worldCamera = aimingArguments.worldCamera.Get();
  if (!worldCamera) return world;
  Vector3 screen = worldCamera->WorldToScreenPoint(world);
  // Drops the depth from the world camera, which has no meaning for the interface camera.
  screen.z = 0;
  return ScreenToUIWorld(screen);
}

Vector3 AimingControl::ToControlSpace(Vector3 uiWorld) const { return GetTransform()->InverseTransformPoint(uiWorld); }

AimingControl::TouchPosition AimingControl::GetTouchPosition(Vector3 screenPosition) {
  TouchPosition p;
  p.screenPosition = screenPosition;
  p.uiWorldPosition = ScreenToUIWorld(screenPosition);
  p.uiLocalPosition = ToControlSpace(p.uiWorldPosition);
  engine::Camera* worldCamera = aimingArguments.worldCamera.Get();
  engine::Transform* ball = aimingArguments.ballTransform.Get();
  Vector3 hit;
  // isOK is set only when the ray through the screen point meets the horizontal plane at the
  // ball's height. The screen and interface positions are filled in either way.
  if (worldCamera && ball &&
      ViewMath::RaycastHorizontalPlane(ViewMath::ScreenPointToRay(*worldCamera, screenPosition), ball->Position(), hit)) {
    p.gameWorldPosition = hit;
    p.isOK = true;
  }
  return p;
}

bool AimingControl::IsPlayerTouched() {
  if (!pointer_.WentDown()) return false;
  engine::RectTransform* target = mainTarget.Get();
  if (!target) return false;
  const TouchPosition touch = GetTouchPosition(pointer_.ScreenPosition());
  if (!touch.isOK) return false;
  Vector3 local = target->InverseTransformPoint(touch.uiWorldPosition);
  local.z = 0;
  const engine::Rect rect = target->GetRect();
  // The centre comes from the rect because the local origin is the pivot, which need not be the
  // middle. The touch area is a circle: a target 80 wide accepts touches within 40 of its centre.
  const Vector3 centre(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0);
  return Vector3::Distance(local, centre) <= target->Size().x * 0.5f;
}

// Keeps the pull tied to the ground when the world camera moves during a drag. Once the finger is
// below bottomPull, and power is not yet full, the interface points are recomputed from the stored
// game-world points. UpdateTouch then samples the finger afresh, so the lasting effect is the
// shifted start point, which changes the measured pull.
void AimingControl::UpdateCamera() {
  if (!state.isPressed || !state.currentPosition.isOK || state.intensity >= 1) return;
  engine::RectTransform* bottom = bottomPull.Get();
  if (!bottom) return;
  if (!(bottom->LocalPosition().y > ToControlSpace(state.currentPosition.uiWorldPosition).y)) return;
  const float z = GetTransform()->Position().z;
  state.startPosition.uiWorldPosition = WorldToUIWorld(state.startPosition.gameWorldPosition);
  state.currentPosition.uiWorldPosition = WorldToUIWorld(state.currentPosition.gameWorldPosition);
  state.startPosition.uiWorldPosition.z = z;
  state.currentPosition.uiWorldPosition.z = z;
  state.intensity = IntensityFromTouchMagnitude(state.TouchMagnitude(GetTransform()));
}

void AimingControl::UpdateTouch() {
  if (!state.isPressed) {
    if (!IsPlayerTouched()) {
      UpdateUI();
      return;
    }
    state = TouchState{};
    state.startPosition = GetTouchPosition(pointer_.ScreenPosition());
    state.previousPosition = state.startPosition;
    // Execution continues below, so the frame of the press already reports an aim.
    state.isPressed = true;
  }

  if (pointer_.WentUp()) {
    GetGameObject()->SetActive(false);
    const TouchState copy = state;
    // The state is copied and cleared, and the object deactivated, before the callback runs. A
    // callback that calls Show or Reshow would otherwise have its fresh state wiped. The copy
    // holds the last sampled touch; the release point itself is not read.
    state = TouchState{};
    if (aimingArguments.onComplete) {
      const auto callback = aimingArguments.onComplete;
      callback(copy);
    }
    return;
  }

  const TouchPosition touch = GetTouchPosition(pointer_.ScreenPosition());
  if (touch.isOK) {
    // On the first sample there is no current position yet, so the previous one stays at the start
    // point.
    if (state.currentPosition.isOK) state.previousPosition = state.currentPosition;
    state.currentPosition = touch;
    state.lastPosition = touch;
    const float m = state.TouchMagnitude(GetTransform());
    state.intensity = IntensityFromTouchMagnitude(m);
    if (state.intensity >= 1) {
      const float span = m - minDistance;
      // At full power lastPosition is pulled back along the drag while currentPosition follows the
      // finger. With distances 50 and 250 and a pull of 1050, span is 1000 and t is 0.25, so it
      // lies a quarter of the way from the start.
      const float t = span != 0 ? Mathf::Clamp01(maxDistance / span) : 1.0f;
      const Vector3 start = state.startPosition.screenPosition;
      state.lastPosition = GetTouchPosition(start + (touch.screenPosition - start) * t);
    }
    if (state.previousPosition.isOK && !state.isDirectionDetermined) {
      const float dx = std::fabs(state.currentPosition.uiLocalPosition.x - state.startPosition.uiLocalPosition.x);
      const float dy = std::fabs(state.currentPosition.uiLocalPosition.y - state.startPosition.uiLocalPosition.y);
      // The direction is decided once per press, when either axis exceeds the lock distance. The
      // larger movement wins and a tie counts as vertical.
      if (std::max(dx, dy) > kDirectionLockDistance) {
        state.isDirectionDetermined = true;
        state.direction = dx > dy ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
      }
    }
  }

  // Reported every frame while pressed, even if the touch missed the ball's plane; the state then
  // keeps its earlier position and intensity.
  if (aimingArguments.onAimChange) {
    const auto callback = aimingArguments.onAimChange;
    callback(state);
  }
  UpdateUI();
}

void AimingControl::UpdateUI() {
  const bool pressed = state.isPressed;
  const bool ok = pressed && state.currentPosition.isOK;
  SetActive(mainTarget.Get(), true);
  SetActive(arrow.Get(), ok);
  SetActive(powerLabel.Get(), ok);
  SetActive(stretchImage.Get(), ok && !hideStretchImage);
  SetActive(thumbRepresentation.Get(), pressed);

  engine::Transform* ball = aimingArguments.ballTransform.Get();
  // Without a ball the parts are still switched on or off, but keep their old places.
  if (!ball) return;
  const Vector3 ballUI = WorldToUIWorld(ball->Position());
  Vector3 targetLocal = ToControlSpace(ballUI);
  targetLocal.z = 0;
  if (engine::RectTransform* target = mainTarget.Get()) target->SetLocalPosition(targetLocal);
  if (!pressed) return;

  Vector3 thumb = targetLocal;
  if (ok) {
    const Vector3 drag = state.currentPosition.uiWorldPosition - state.startPosition.uiWorldPosition;
    // The thumb is drawn at the ball plus the drag, not under the finger, so grabbing the marker
    // off centre does not make it jump.
    thumb = ToControlSpace(ballUI + drag);
    float angle = 0;
    if (engine::RectTransform* a = arrow.Get()) {
      const engine::Transform* parent = a->Parent();
      const Vector3 d = parent ? parent->InverseTransformDirection(drag) : drag;
      angle = SignedAngle(d, Vector3::Up(), Vector3::Forward());
      // The arrow's unrotated art points along x and the band's along y, hence the 90 degree
      // difference. A drag straight up has angle 0, turning the arrow by 90 and the band by 0.
      a->SetLocalRotation(Quaternion::AngleAxis(90 - angle, Vector3::Forward()));
    }
    if (engine::RectTransform* band = stretchImage.Get()) {
      band->SetLocalPosition(targetLocal);
      band->SetLocalRotation(Quaternion::AngleAxis(-angle, Vector3::Forward()));
      const Vector2 a(thumb.x, thumb.y);
      const Vector2 b(targetLocal.x, targetLocal.y);
      band->SetSizeDelta({Mathf::Lerp(minWidth, maxWidth, state.intensity), Vector2::Distance(a, b)});
    }
    // The cast truncates, so an intensity of 0.857 shows as 85.
    Xa::ChangeText(powerLabel, static_cast<int32_t>(state.intensity * 100));
  }
  thumb.z = 0;
  if (engine::RectTransform* t = thumbRepresentation.Get()) t->SetLocalPosition(thumb);
}

void AimingControl::Update() {
  // Must come before UpdateTouch, which measures the new pull from the start point corrected here.
  UpdateCamera();
  UpdateTouch();
}

// Passes the scene references through the clone map. The aiming arguments and the cached camera
// are left out.
void AimingControl::RemapReferences(const engine::CloneMap& map) {
  map.Remap(powerLabel);
  map.Remap(mainTarget);
  map.Remap(thumbRepresentation);
  map.Remap(arrow);
  map.Remap(stretchImage);
  map.Remap(bottomPull);
}
