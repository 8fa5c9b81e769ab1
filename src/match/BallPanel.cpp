// The 3D ball panel, its balls and its UI overlay.
#include <cmath>
#include <string>

#include "src/foundation/Xa.h"
#include "src/foundation/XaUI.h"
#include "src/match/BallPanel3D.h"
#include "src/match/SelectBallPanel.h"
#include "src/match/SelectBallPanelUI.h"
#include "src/match/ViewMath.h"
#include "src/physics/BocceBall.h"

using engine::Vector3;

// ------------------------------------------------------------ entries

SelectBallPanel::ButtonDesc::ButtonDesc(const BallAndLevel& bl) : ballAndLevel(bl), level(bl.level) {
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
  Xa::ChangeText(levelLabel, "Level " + std::to_string(bl.level + 1));
}

void SelectBallPanelUIButton::SetPositionAndSize(Vector3 localPosition, float size) {
  engine::RectTransform* rect = myTransform.Get();
  if (!rect) return;
  rect->SetLocalPosition(localPosition);
  rect->SetSizeDelta({size, size});
}

void SelectBallPanelUIButton::ButtonCallback_OnClick() {
  if (onClick) {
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

void SelectBallPanelUI::BeginInit() {
  Xa::Hide(engine::Ref<engine::Component>(openTransform.Get()));
  if (buttonsTransform) buttonsTransform->GetGameObject()->SetActive(true);
  GetGameObject()->SetActive(true);
  usedButtons = 0;
}

SelectBallPanelUIButton* SelectBallPanelUI::NextButton() {
  while (usedButtons < buttons.size() && !buttons[usedButtons]) buttons.erase(buttons.begin() + static_cast<long>(usedButtons));
  if (usedButtons == buttons.size()) {
    engine::Transform* parent = buttonsTransform ? buttonsTransform.Get() : GetTransform();
    engine::GameObject* go = engine::GameObject::Create("BallButton" + std::to_string(buttons.size()), parent);
    go->SetActive(false);
    auto* rect = go->AddComponent<engine::RectTransform>();
    auto* b = go->AddComponent<SelectBallPanelUIButton>();
    b->myTransform = rect;
    b->button = go->AddComponent<engine::Button>();
    engine::Ref<SelectBallPanelUIButton> self(b);
    b->button->onClick += [self] {
      if (SelectBallPanelUIButton* button = self.Get()) button->ButtonCallback_OnClick();
    };
    engine::GameObject* name = engine::GameObject::Create("Name", go->GetTransform());
    b->nameLabel = name->AddComponent<engine::TextLabel>();
    engine::GameObject* level = engine::GameObject::Create("Level", go->GetTransform());
    b->levelLabel = level->AddComponent<engine::TextLabel>();
    buttons.push_back(b);
  }
  return buttons[usedButtons++].Get();
}

void SelectBallPanelUI::EndInit() {
  for (size_t i = usedButtons; i < buttons.size(); ++i)
    if (buttons[i]) buttons[i]->GetGameObject()->SetActive(false);
}

void SelectBallPanelUI::ShowOpen(engine::Delegate<void()> callback) {
  onOpen = std::move(callback);
  if (openTransform) openTransform->GetGameObject()->SetActive(true);
  if (buttonsTransform) buttonsTransform->GetGameObject()->SetActive(false);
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
  if (!GetGameObject()->ActiveInHierarchy()) return out;
  if (buttonsTransform && !buttonsTransform->GetGameObject()->ActiveInHierarchy()) return out;
  for (size_t i = 0; i < usedButtons && i < buttons.size(); ++i)
    if (SelectBallPanelUIButton* b = buttons[i].Get())
      if (b->GetGameObject()->ActiveInHierarchy()) out.push_back(b);
  return out;
}

engine::Button* SelectBallPanelUI::openButton() const {
  return openTransform ? openTransform->GetGameObject()->GetComponent<engine::Button>() : nullptr;
}

void SelectBallPanelUI::RemapReferences(const engine::CloneMap& map) {
  map.Remap(openTransform);
  map.Remap(buttonsTransform);
  map.Remap(buttons);
}

// ------------------------------------------------------------ panel balls

void BallPanel3DBall::Init(InitArgs args) {
  ia = std::move(args);
  if (moverTransform) {
    moverTransform->SetLocalPosition({});
    moverTransform->SetLocalScale({1, 1, 1});
    moverTransform->SetLocalRotation(engine::Quaternion::Identity());
  }
  startLocalPosition = ia.startLocalPosition;
  GetTransform()->SetLocalPosition(startLocalPosition);
  if (ballLook) engine::DestroyImmediate(ballLook.Get());
  ballLook = nullptr;
  engine::Transform* parent = ballParent ? ballParent.Get() : GetTransform();
  if (BocceBallsDB::Ball* def = ballAndLevel().ball) ballLook = def->CreateNewLookBall(parent);
  if (!ballLook) ballLook = engine::GameObject::Create("BallLook", parent);
  BocceBall::SetFXActive(ballLook.Get(), false);
  if (ballParent) {
    Vector3 s = ballParent->LocalScale();
    s.x = std::fabs(s.x) * (ia.flip ? -1.0f : 1.0f);
    ballParent->SetLocalScale(s);
  }
  if (SelectBallPanelUI* ui = ia.panelUI.Get()) {
    uiButton = ui->NextButton();
    if (SelectBallPanelUIButton* b = uiButton.Get()) {
      engine::Ref<BallPanel3DBall> self(this);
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
}

float BallPanel3DBall::GetBallSizeWorld() const {
  const engine::Transform* t = ballParentOrigPlace ? ballParentOrigPlace.Get() : GetTransform();
  return 2 * t->TransformVector(Vector3::Forward()).Magnitude();
}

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
  if (shadowImage) Xa::SetAlpha(engine::Ref<engine::Graphic>(shadowImage.Get()), alpha);
}

void BallPanel3DBall::OnButtonClick() {
  if (ia.onClick) {
    const auto callback = ia.onClick;
    callback(this);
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

void BallPanel3D::Init(InitParameters init) {
  GetGameObject()->SetActive(true);
  flipped = init.flip;
  playerIndex = init.plyrInt;
  outN = 0;
  for (const auto& b : ballPool)
    if (b) b->GetGameObject()->SetActive(false);
  balls.clear();
  Xa::SoloShowIndex(backgrounds, init.plyrInt);
  if (SelectBallPanelUI* ui = init.panelUI.Get()) ui->BeginInit();
  engine::Transform* row = scalerTransform ? scalerTransform.Get() : (panelHolder ? panelHolder.Get() : GetTransform());
  float x = 0;
  size_t next = 0;
  for (const SelectBallPanel::ButtonDesc& desc : init.buttons) {
    while (next < ballPool.size() && !ballPool[next]) ballPool.erase(ballPool.begin() + static_cast<long>(next));
    if (next == ballPool.size()) {
      engine::GameObject* go = engine::GameObject::Create("PanelBall" + std::to_string(next), row);
      go->SetActive(false);
      auto* b = go->AddComponent<BallPanel3DBall>();
      b->ballParent = engine::GameObject::Create("BallParent", go->GetTransform())->GetTransform();
      b->ballParentOrigPlace = engine::GameObject::Create("OrigPlace", go->GetTransform())->GetTransform();
      b->ballParentOrigPlace->SetLocalScale({0.5f, 0.5f, 0.5f});
      ballPool.push_back(b);
    }
    BallPanel3DBall* ball = ballPool[next++].Get();
    const float w = ball->GetBallSizeWorld();
    const Vector3 local = row->InverseTransformVector(Vector3::Forward() * w);
    const float step = local.Magnitude() + distancePadding;
    BallPanel3DBall::InitArgs args;
    args.panelCamera = panelCamera;
    args.buttonDesc = desc;
    args.startLocalPosition = {x, 0, 0};
    args.uiCamera = init.uiCamera;
    args.distance = step;
    args.panelUI = init.panelUI;
    args.onClick = init.onClick;
    args.panel = this;
    args.flip = init.flip;
    ball->Init(std::move(args));
    balls.push_back(ball);
    x -= step;
  }
  if (SelectBallPanelUI* ui = init.panelUI.Get()) ui->EndInit();
}

void BallPanel3D::Hide() { GetGameObject()->SetActive(false); }

BallPanel3DBall* BallPanel3D::GetBall(const std::string& blId) const {
  for (const auto& b : balls)
    if (BallPanel3DBall* ball = b.Get())
      if (ball->ballAndLevel().ball && ball->ballAndLevel().ball->name == blId) return ball;
  return nullptr;
}

void BallPanel3D::MovePanelOut(float nTime) { outN = engine::Mathf::Clamp01(nTime); }

float BallPanel3D::FrustrumHeightAtPoint(Vector3 point) const {
  engine::Camera* cam = panelCamera.Get();
  return cam ? ViewMath::FrustrumHeightAtPoint(*cam, point) : 1.0f;
}

void BallPanel3D::RemapReferences(const engine::CloneMap& map) {
  map.Remap(panelCamera);
  map.Remap(backgrounds);
  map.Remap(panelHolder);
  map.Remap(scalerTransform);
  map.Remap(balls);
  map.Remap(ballPool);
}
