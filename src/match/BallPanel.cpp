// The 3D ball panel, its balls and its UI overlay.
#include <bit>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/foundation/XaUI.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/BallPanel3D.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/SelectBallPanel.h"
#include "src/match/SelectBallPanelUI.h"
#include "src/match/ViewMath.h"
#include "src/physics/BocceBall.h"

namespace Mathf = engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

// ------------------------------------------------------------ entries

SelectBallPanel::ButtonDesc::ButtonDesc(const BallAndLevel& bl) : ballAndLevel(bl), level(bl.level) {
  // Without properties the name, type name and colour keep their defaults, while the ball and its
  // level are still set.
  attachment = bl.ballProperties();
  if (attachment) {
    name = attachment->displayName;
    ballTypeName = attachment->ballTypeName();
    color = attachment->color;
  }
}

SelectBallPanel::ButtonDesc::ButtonDesc(std::shared_ptr<BallProperties> properties) : attachment(std::move(properties)) {
  if (attachment) {
    name = attachment->displayName;
    ballTypeName = attachment->ballTypeName();
    color = attachment->color;
  }
}

// ------------------------------------------------------------ overlay

void SelectBallPanelUIButton::Init(const BallAndLevel& bl) {
  ballAndLevel = bl;
  Xa::ChangeText(nameLabel, bl.ball ? bl.ball->ballTypeName() : std::string());
  // Levels count from zero in the data and from one on screen: level 0 reads "Level 1".
  Xa::ChangeText(levelLabel, "Level " + std::to_string(bl.level + 1));
}

void SelectBallPanelUIButton::SetPositionAndSize(Vector3 localPosition, float size) {
  engine::RectTransform* rect = myTransform.Get();
  if (!rect) return;
  rect->SetLocalPosition(localPosition);
  Xa::SetSizeDelta(myTransform, size);
}

void SelectBallPanelUIButton::ButtonCallback_OnClick() {
  if (onClick) {
    // The copy keeps the running callback alive if the handler replaces or clears onClick while it
    // runs.
    const auto callback = onClick;
    callback();
  }
}

void SelectBallPanelUIButton::RemapReferences(const engine::CloneMap& map) {
  map.Remap(myTransform);
  map.Remap(nameLabel);
  map.Remap(levelLabel);
  map.Remap(button);
}

void SelectBallPanelUI::EnsureTemplate() {
  // A template set by the scene or made by an earlier call is kept. The one built here stays
  // inactive, and BallPanel3DBall::Init activates each button it takes from the pool.
  if (buttonPool.template_) return;
  engine::Transform* parent = buttonsTransform ? buttonsTransform.Get() : GetTransform();
  engine::GameObject* go = engine::GameObject::Create("BallButton", parent);
  go->SetActive(false);
  auto* rect = go->AddComponent<engine::RectTransform>();
  auto* b = go->AddComponent<SelectBallPanelUIButton>();
  b->myTransform = rect;
  b->button = go->AddComponent<engine::Button>();
  b->nameLabel = engine::GameObject::Create("Name", go->GetTransform())->AddComponent<engine::TextLabel>();
  b->levelLabel = engine::GameObject::Create("Level", go->GetTransform())->AddComponent<engine::TextLabel>();
  buttonPool.template_ = go;
  buttonPool.parent = parent;
}

// Opens a round of buttons. BallPanel3D::Init calls this first, then each ball takes one button
// through NextButton, and EndInit hides what the round did not use.
void SelectBallPanelUI::BeginInit() {
  Xa::Hide(openTransform);
  Xa::Show(buttonsTransform);
  GetGameObject()->SetActive(true);
  buttonPool.Clear();
}

SelectBallPanelUIButton* SelectBallPanelUI::NextButton() {
  EnsureTemplate();
  engine::GameObject* go = buttonPool.Next(false);
  SelectBallPanelUIButton* b = go ? go->GetComponent<SelectBallPanelUIButton>() : nullptr;
  // A clone's engine button calls its own button's callback.
  if (b && b->button && b->button->onClick.Count() == 0) {
    engine::Ref<SelectBallPanelUIButton> self(b);
    b->button->onClick += [self] {
      if (SelectBallPanelUIButton* button = self.Get()) button->ButtonCallback_OnClick();
    };
  }
  return b;
}

void SelectBallPanelUI::EndInit() { buttonPool.HideNotUsed(); }

void SelectBallPanelUI::ShowOpen(engine::Delegate<void()> callback) {
  onOpen = std::move(callback);
  Xa::Show(openTransform);
  Xa::Hide(buttonsTransform);
  GetGameObject()->SetActive(true);
}

void SelectBallPanelUI::ButtonCallback_OnOpen() {
  if (onOpen) {
    const auto callback = onOpen;
    callback();
  }
}

std::vector<SelectBallPanelUIButton*> SelectBallPanelUI::activeButtons() const {
  std::vector<SelectBallPanelUIButton*> out;
  // A hidden overlay reports no buttons, whatever its pool still holds from the last round.
  if (!GetGameObject()->ActiveInHierarchy()) return out;
  for (const auto& go : buttonPool.usedObjects)
    if (go && go->ActiveInHierarchy())
      if (SelectBallPanelUIButton* b = go->GetComponent<SelectBallPanelUIButton>()) out.push_back(b);
  return out;
}

engine::Button* SelectBallPanelUI::openButton() const {
  return openTransform ? openTransform->GetGameObject()->GetComponent<engine::Button>() : nullptr;
}

void SelectBallPanelUI::RemapReferences(const engine::CloneMap& map) {
  buttonPool.RemapReferences(map);
  map.Remap(openTransform);
  map.Remap(buttonsTransform);
}

// ------------------------------------------------------------ panel balls

void BallPanel3DBall::Init(InitArgs args) {
  ia = std::move(args);
  // A ball from the pool may carry the mover's placement from its last use, so it is put back to
  // neutral first.
  if (moverTransform) {
    moverTransform->SetLocalPosition({});
    moverTransform->SetLocalScale({1, 1, 1});
    moverTransform->SetLocalRotation(Quaternion::Identity());
  }
  startLocalPosition = ia.startLocalPosition;
  GetTransform()->SetLocalPosition(startLocalPosition);

  // A new look model for the ball, still, on the panel's render layer.
  if (ballLook) engine::DestroyImmediate(ballLook.Get());
  ballLook = nullptr;
  engine::Transform* parent = ballParent ? ballParent.Get() : GetTransform();
  if (BocceBallsDB::Ball* def = ballAndLevel().ball) ballLook = def->CreateNewLookBall(parent);
  if (ballLook)
    ballLook->GetTransform()->SetLocalRotation(ia.panel ? ia.panel->NextLookRotation() : Quaternion::Identity());
  else
    ballLook = engine::GameObject::Create("BallLook", parent);  // the fly-in starts from it
  BocceBall::SetFXActive(ballLook.Get(), false);
  Xa::SetLayer(ballLook, parent->GetGameObject()->Layer());

  // A mirrored panel shows unmirrored balls.
  if (ballParent) {
    Vector3 s = ballParent->LocalScale();
    // The sign is set from the absolute value, so a reused ball does not flip back and forth: x of
    // -1 becomes 1 on an unflipped panel and stays -1 on a flipped one, where it cancels the
    // holder's negative x.
    s.x = std::fabs(s.x) * (ia.flip ? -1.0f : 1.0f);
    ballParent->SetLocalScale(s);
  }
  if (SelectBallPanelUI* ui = ia.panelUI.Get()) {
    uiButton = ui->NextButton();
    if (SelectBallPanelUIButton* b = uiButton.Get()) {
      engine::Ref<BallPanel3DBall> self(this);
      // A click travels from the engine button to SelectBallPanelUIButton, from there to this
      // ball's OnButtonClick, and on to the panel's onClick with the ball as its argument.
      b->SetOnClick([self] {
        if (BallPanel3DBall* ball = self.Get()) ball->OnButtonClick();
      });
      b->Init(ballAndLevel());
      b->GetGameObject()->SetActive(true);
    }
  }
  ballLook->SetActive(true);
  GetGameObject()->SetActive(true);
  SetShadowAlpha(1);

  // The ball comes forward by its radius, towards the panel camera.
  if (ballParent && ballParentOrigPlace) {
    const Vector3 rest = ballParentOrigPlace->Position();
    Vector3 towards;
    if (engine::Camera* camera = ia.panelCamera.Get()) towards = (camera->GetTransform()->Position() - rest).Normalized();
    // Measured from the resting place and not from the current position, so repeated calls of Init
    // do not add up. Without a panel camera the direction is zero and the ball stays at rest. The
    // button is laid down afterwards because it follows this position.
    ballParent->SetPosition(rest + towards * (GetBallSizeWorld() / 2));
  }
  SetPositionAndSize();
}

float BallPanel3DBall::GetBallSizeWorld() const {
  const engine::Transform* t = ballParentOrigPlace ? ballParentOrigPlace.Get() : GetTransform();
  // TransformVector applies the scales of the transform and its parents. A local scale of 0.5
  // under unscaled parents gives a radius of 0.5 and a size of 1.
  return 2 * t->TransformVector(Vector3::Forward()).Magnitude();
}

// The scales are multiplied axis by axis with their signs, so on a flipped panel the holder's
// negative x and ballParent's negative x cancel.
Vector3 BallPanel3DBall::compositeBallScale() const {
  Vector3 s(1, 1, 1);
  if (ia.panel) {
    if (ia.panel->panelHolder) s = Vector3::Scale(s, ia.panel->panelHolder->LocalScale());
    if (ia.panel->scalerTransform) s = Vector3::Scale(s, ia.panel->scalerTransform->LocalScale());
  }
  if (ballParent) s = Vector3::Scale(s, ballParent->LocalScale());
  return s;
}

void BallPanel3DBall::SetShadowAlpha(float alpha) {
  shadowAlpha = alpha;
  Xa::SetAlpha(shadowImage, alpha);
}

void BallPanel3DBall::SetPositionAndSize() {
  SelectBallPanelUIButton* button = uiButton.Get();
  engine::Camera* panelCamera = ia.panelCamera.Get();
  engine::Camera* uiCamera = ia.uiCamera.Get();
  // With the button or either camera absent there is nothing to project, and the button keeps its
  // last place.
  if (!button || !panelCamera || !uiCamera) return;
  engine::Transform* buttonParent = button->GetTransform()->Parent();
  if (!buttonParent) return;
  const engine::Transform* self = GetTransform();
  const engine::Transform* held = ballParent ? ballParent.Get() : self;
  // A stamp stands for the local placement of its transform and of all its
  // ancestors, so the held transform's covers the ball's when it is a child.
  PlacementInputs in;
  in.stamps = {panelCamera->GetTransform()->WorldStamp(), uiCamera->GetTransform()->WorldStamp(),
               buttonParent->WorldStamp(), held->WorldStamp(),
               held == self || held->Parent() == self ? 0 : self->WorldStamp()};
  size_t n = 0;
  for (const engine::Camera* camera : {panelCamera, uiCamera}) {
    for (float f : {camera->fieldOfView, camera->orthographic ? 1.0f : 0.0f, camera->orthographicSize, camera->rect.x,
                    camera->rect.y, camera->rect.width, camera->rect.height})
      in.bits[n++] = std::bit_cast<uint32_t>(f);
  }
  // n is 14 here, seven floats for each of the two cameras, and this fills the last of the 15
  // places. Another input to the placement needs a larger array, and leaving it out of the
  // comparison would keep a stale result on screen.
  in.bits[n] = std::bit_cast<uint32_t>(ia.distance);
  in.screenWidth = engine::Screen::Width();
  in.screenHeight = engine::Screen::Height();
  if (!placed_ || !(in == placedFrom_)) {
    const Vector3 p1 = held->Position();
    // The second point lies half a slot to the side of the ball. Both points are projected into
    // the button parent's space, and twice their distance in x is the button's size: x of 100 and
    // 140 gives 80. The absolute value is needed because a mirrored panel puts the second point on
    // the other side.
    const Vector3 p2 = self->TransformPoint(held->LocalPosition() + Vector3::Right() * (ia.distance / 2));
    const Vector3 l1 = Xa::WorldToUILocal(*panelCamera, *uiCamera, *buttonParent, p1);
    const Vector3 l2 = Xa::WorldToUILocal(*panelCamera, *uiCamera, *buttonParent, p2);
    placedFrom_ = in;
    placedAt_ = l1;
    placedSize_ = 2 * std::fabs(l2.x - l1.x);
    placed_ = true;
  }
  // Laid down every time: the button may have been moved since.
  button->SetPositionAndSize(placedAt_, placedSize_);
}

void BallPanel3DBall::OnButtonClick() {
  if (ia.onClick) {
    const auto callback = ia.onClick;
    callback(this);
  }
}

engine::Routine BallPanel3DBall::DoMoveFromTo(Vector3 from, Vector3 to, float delay, float duration, float angle) {
  return MoveFromTo(this, from, to, delay, duration, angle);
}

// The routine is static and holds a Ref instead of this, because the ball may be destroyed between
// frames. The Ref is tested again after each yield, before anything is read through it.
engine::Routine BallPanel3DBall::MoveFromTo(engine::Ref<BallPanel3DBall> self, Vector3 from, Vector3 to, float delay,
                                            float duration, float angle) {
  if (!self) co_return;
  self->GetTransform()->SetLocalPosition(from);
  // The ball waits out its delay turned by -angle, and the roll then starts near +angle. With the
  // 180 that AnimateIn passes, both are the same orientation, so nothing jumps when the roll
  // begins.
  Xa::SetLocalRotation(self->ballParent, Quaternion::AngleAxis(-angle, Vector3::Forward()));
  self->SetPositionAndSize();
  if (delay > 0) {
    float waited = 0;
    // At least one frame passes for a positive delay, and the wait ends on the first frame that
    // reaches it: a delay of 0.05 at 0.02 a frame takes three frames. The excess is not credited
    // to the roll.
    do {
      co_yield engine::NextFrame{};
      if (!self) co_return;
      waited += engine::Time::DeltaTime();
    } while (waited < delay);
  }
  float elapsed = 0;
  // The duration must be positive for the ball to leave its start position. The turn shrinks as
  // the ball advances: with a duration of 1 and an angle of 180, an elapsed time of 0.25 leaves
  // 135 degrees to unwind.
  while (elapsed < duration) {
    elapsed += engine::Time::DeltaTime();
    const float t = Mathf::InverseLerp(0, duration, elapsed);
    self->GetTransform()->SetLocalPosition(Vector3::Lerp(from, to, t));
    Xa::SetLocalRotation(self->ballParent, Quaternion::AngleAxis(angle * (1 - t), Vector3::Forward()));
    self->SetPositionAndSize();
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
}

void BallPanel3DBall::RemapReferences(const engine::CloneMap& map) {
  map.Remap(ballParent);
  map.Remap(moverTransform);
  map.Remap(ballParentOrigPlace);
  map.Remap(shadowImage);
  map.Remap(ballLook);
  map.Remap(uiButton);
}

// ------------------------------------------------------------ panel

engine::Transform* BallPanel3D::Row() const {
  if (scalerTransform) return scalerTransform.Get();
  if (panelHolder) return panelHolder.Get();
  return GetTransform();
}

void BallPanel3D::EnsureBallTemplate() {
  if (ballPool.template_) return;
  engine::GameObject* go = engine::GameObject::Create("PanelBall", Row());
  go->SetActive(false);
  auto* b = go->AddComponent<BallPanel3DBall>();
  b->ballParent = engine::GameObject::Create("BallParent", go->GetTransform())->GetTransform();
  b->ballParentOrigPlace = engine::GameObject::Create("OrigPlace", go->GetTransform())->GetTransform();
  // This scale is the radius that GetBallSizeWorld reads and so sets the slot width. It does not
  // size the look model, which hangs under ballParent beside it.
  b->ballParentOrigPlace->SetLocalScale({0.5f, 0.5f, 0.5f});
  ballPool.template_ = go;
  ballPool.parent = Row();
}

Quaternion BallPanel3D::NextLookRotation() {
  // xorshift32: the looks' turn is decoration and must not move the match's
  // shared random stream, which the players' decisions draw from.
  auto next = [this] {
    // The state must never be zero, since these shifts would then return zero forever. A nonzero
    // state stays nonzero.
    lookRandom_ ^= lookRandom_ << 13;
    lookRandom_ ^= lookRandom_ >> 17;
    lookRandom_ ^= lookRandom_ << 5;
    // The upper 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(lookRandom_ >> 8) / static_cast<float>(1u << 24);
  };
  const float u1 = next();
  const float u2 = next() * 2 * Mathf::PI;
  const float u3 = next() * 2 * Mathf::PI;
  // The squares of a and b add up to 1, which makes the quaternion unit length. For u1 of 0.25, a
  // is about 0.866 and b is 0.5.
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

Vector3 BallPanel3D::RestLocalPosition() const {
  return panelStartPosition ? panelStartPosition->LocalPosition() : restLocalPosition_;
}

void BallPanel3D::Init(InitParameters init) {
  GetGameObject()->SetActive(true);
  flipped = init.flip;
  playerIndex = init.plyrInt;
  outN = 0;
  // Without a resting place of its own the holder rests where the scene
  // put it.
  if (panelHolder && !hasRest_) {
    // Read on the first call only, because the slides move the holder and a later reading could
    // catch it away from its resting place.
    restLocalPosition_ = panelHolder->LocalPosition();
    hasRest_ = true;
  }
  // This comes before the row is built, because the balls' world sizes and their shift towards the
  // camera depend on the holder's final place and scale.
  SetDesiredDistance(init.screen, init.flip);

  EnsureBallTemplate();
  ballPool.Clear();
  balls.clear();
  Xa::SoloShowIndex(backgrounds, init.plyrInt);
  if (SelectBallPanelUI* ui = init.panelUI.Get()) ui->BeginInit();

  const Vector3 first = startTransform ? startTransform->LocalPosition() : Vector3();
  float x = first.x;
  engine::Transform* row = ballPool.parent ? ballPool.parent.Get() : Row();
  for (const SelectBallPanel::ButtonDesc& desc : init.buttons) {
    BallPanel3DBall* ball = ballPool.Next<BallPanel3DBall>(false);
    if (!ball) break;
    // The slot: the ball's world size in the row's units, plus the padding.
    const float w = ball->GetBallSizeWorld();
    const Vector3 o = row->Position();
    // The world size is laid along one axis and brought into the row's space, and taking the
    // length makes a mirrored scale harmless. A ball 2 wide in a row scaled by 2 gives 1, plus a
    // padding of 10, so a step of 11.
    const float step = row->InverseTransformPoint(o + Vector3::Forward() * w).Magnitude() + distancePadding;
    BallPanel3DBall::InitArgs args;
    args.panelCamera = panelCamera;
    args.buttonDesc = desc;
    args.startLocalPosition = {x, first.y, first.z};
    args.uiCamera = init.uiCamera;
    args.distance = step;
    args.panelUI = init.panelUI;
    args.onClick = init.onClick;
    args.panel = this;
    args.flip = init.flip;
    ball->Init(std::move(args));
    balls.push_back(ball);
    // The row grows towards local -x: with a step of 11 and a start at 0, the balls stand at 0,
    // -11 and -22.
    x -= step;
  }
  // The balls took their buttons inside the loop, so only now is it known which pooled buttons and
  // balls are left over to hide.
  if (SelectBallPanelUI* ui = init.panelUI.Get()) ui->EndInit();
  ballPool.HideNotUsed();

  action = AnimateIn(balls, moveInDuration);
  // The first step is taken at once, so that the panel and balls are at their entry positions in
  // this frame instead of showing at rest until the next Update.
  Xa::UpdateEnumerator(action);
}

void BallPanel3D::SetDesiredDistance(BocceGameScreen* screen, bool flip) {
  engine::Transform* holder = panelHolder.Get();
  if (!holder) return;
  engine::RectTransform* side = screen ? screen->openSideButton.Get() : nullptr;
  engine::Camera* uiCamera = screen ? screen->uiCamera() : nullptr;
  engine::Camera* camera = panelCamera.Get();
  // An earlier flip may have left x negative, so the size is taken without its sign. If the side
  // button or a camera is absent, this size is kept and only the mirroring below changes.
  float s = std::fabs(holder->LocalScale().x);
  if (side && uiCamera && camera) {
    const engine::Rect r = side->GetRect();
    const Vector3 c = ViewMath::WorldToViewportPoint(*uiCamera, side->TransformPoint({r.Center().x, r.Center().y, 0}));
    const Vector3 b = ViewMath::WorldToViewportPoint(*uiCamera, side->TransformPoint({0, -r.height / 2, 0}));
    // Mirroring happens in viewport units, where the width is 1: a button centred at 0.1 puts the
    // flipped panel at 0.9.
    const Vector3 viewport(flip ? 1 - c.x : c.x, c.y, c.z);
    // Through the screen point: the panel camera may draw into a part of
    // the screen only (a split screen's half), the UI over all of it.
    const ViewMath::Ray ray = ViewMath::ScreenPointToRay(*camera, ViewMath::ViewportToScreenPoint(*uiCamera, viewport));
    const Vector3 p = ray.origin + ray.direction * desiredDistance;
    engine::Transform* space = panelStartPosition ? panelStartPosition->Parent() : holder->Parent();
    const Vector3 local = space ? space->InverseTransformPoint(p) : p;
    // One local position serves both transforms, so panelStartPosition and the holder must share a
    // parent.
    if (panelStartPosition) panelStartPosition->SetLocalPosition(local);
    holder->SetLocalPosition(local);
    restLocalPosition_ = local;
    if (engine::RectTransform* frame = holderTransform.Get()) {
      // The frame has to be measured at scale 1 for the result to be the scale itself. Measured at
      // the old scale, each call would build on the last one.
      holder->SetLocalScale(Vector3::One());
      const engine::Transform* ct = camera->GetTransform();
      // The view's height grows with depth along the camera's forward axis, not with the straight
      // distance to the holder. At a depth of 5 and a field of view of 90 degrees it is 10.
      const float depth = std::fabs(Vector3::Dot(holder->Position() - ct->Position(), ct->Forward()));
      const float frameHeight = 2 * depth * std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
      const engine::Rect fr = frame->GetRect();
      // Half the frame's height at scale 1. If it is 2 in a view 10 high, it spans 0.2 of the
      // view, and a button whose half spans 0.1 gives a scale of 0.5.
      const float half = Vector3::Distance(frame->TransformPoint({fr.Center().x, fr.Center().y, 0}),
                                           frame->TransformPoint({fr.Center().x, fr.YMax(), 0}));
      // Half the holder spans as much of the view as half the button.
      if (half > 0 && frameHeight > 0) s = std::fabs(b.y - c.y) / (half / frameHeight);
    }
  }
  holder->SetLocalScale({flip ? -s : s, s, s});
}

engine::Routine BallPanel3D::AnimateIn(std::vector<engine::Ref<BallPanel3DBall>> list, float duration) {
  EnumeratorsList runner;
  runner.Add(DoMovePanelIn(duration));
  // The panel starts sliding at once and the balls follow in turn: with the default delay the
  // first waits 0.05 and the second 0.1. Each starts half of distance, 129.5 by default, to the -x
  // side of its place.
  for (size_t i = 0; i < list.size(); ++i)
    if (BallPanel3DBall* ball = list[i].Get())
      runner.Add(ball->DoMoveFromTo(ball->startLocalPosition + Vector3(-1, 0, 0) * (distance / 2),
                                    ball->startLocalPosition, delay * static_cast<float>(i + 1), duration, 180));
  // The runner is passed as a parameter so that it lives in the coroutine's own frame. A capture
  // would belong to the temporary lambda, which is gone before the routine is resumed.
  return [](EnumeratorsList r) -> engine::Routine {
    while (r.Update()) co_yield engine::NextFrame{};
  }(std::move(runner));
}

engine::Routine BallPanel3D::DoMovePanelIn(float duration) { return MovePanelIn(this, duration); }

engine::Routine BallPanel3D::MovePanelIn(engine::Ref<BallPanel3D> self, float duration) {
  if (!self || !self->panelHolder) co_return;
  const Vector3 end = self->RestLocalPosition();
  // The holder's signed x scale picks the side as well as the length: with moveRight at 10, a
  // scale of 0.5 starts 5 towards -x and a flipped -0.5 starts 5 towards +x.
  const Vector3 start = end + Vector3(-1, 0, 0) * (self->moveRight * self->panelHolder->LocalScale().x);
  self->panelHolder->SetLocalPosition(start);
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine::Time::DeltaTime();
    const float c = self->moveCurve.Evaluate(Mathf::InverseLerp(0, duration, elapsed));
    if (!self->panelHolder) co_return;
    // The curve's value is used unclamped, so a curve that goes beyond 1 carries the holder past
    // its resting place before it settles.
    self->panelHolder->SetLocalPosition(start + (end - start) * c);
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
}

void BallPanel3D::MovePanelOut(float nTime) {
  outN = Mathf::Clamp01(nTime);
  engine::Transform* holder = panelHolder.Get();
  if (!holder) return;
  const Vector3 rest = RestLocalPosition();
  const Vector3 out = rest + Vector3(-1, 0, 0) * (moveRight * holder->LocalScale().x);
  // The entry curve is read backwards, so the panel leaves the way it came. With the default
  // linear curve, nTime of 0.25 reads 0.75 and puts the holder a quarter of the way out. The
  // caller supplies the time, and no routine runs here.
  holder->SetLocalPosition(rest + (out - rest) * (1 - moveCurve.Evaluate(1 - nTime)));
}

void BallPanel3D::Update() { Xa::UpdateEnumerator(action); }

void BallPanel3D::Hide() { GetGameObject()->SetActive(false); }

// Compares the ball definition's name, not the type name shown on the button. Entries without a
// ball are passed over, and of equal names the one nearest the start of the row wins.
BallPanel3DBall* BallPanel3D::GetBall(const std::string& blId) const {
  for (const auto& b : balls)
    if (BallPanel3DBall* ball = b.Get())
      if (ball->ballAndLevel().ball && ball->ballAndLevel().ball->name == blId) return ball;
  return nullptr;
}

float BallPanel3D::FrustrumHeightAtPoint(Vector3 point) const {
  engine::Camera* cam = panelCamera.Get();
  return cam ? Xa::FrustrumHeightAtPoint(*cam, point) : 1.0f;
}

void BallPanel3D::RemapReferences(const engine::CloneMap& map) {
  map.Remap(holderTransform);
  map.Remap(backgrounds);
  map.Remap(panelCamera);
  ballPool.RemapReferences(map);
  map.Remap(startTransform);
  map.Remap(panelHolder);
  map.Remap(panelStartPosition);
  map.Remap(scalerTransform);
  map.Remap(balls);
}
