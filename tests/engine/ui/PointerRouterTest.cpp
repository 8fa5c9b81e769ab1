// The pointer router: taps click the topmost button under the finger, a
// press bubbles to the first handler above the hit, a held press drags its
// drag handler, and a release away from the pressed object is no click.
#include "engine/ui/PointerRouter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"

namespace {

using namespace engine;

// Records every notice it gets, by name.
class Recorder : public Cloneable<Recorder>,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public DragHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
  void OnBeginDrag(const PointerEventData& e) override { Add("begin", e); }
  void OnDrag(const PointerEventData& e) override { Add("drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Add("end", e); }

 private:
  void Add(const char* what, const PointerEventData& e) {
    log->push_back(GetGameObject()->Name() + " " + what + " " + std::to_string(static_cast<int>(e.position.x)) +
                   "," + std::to_string(static_cast<int>(e.delta.x)));
  }
};

// A component that handles nothing, and a class of it that takes presses:
// the router must tell them apart whichever it meets first.
class Plain : public Cloneable<Plain> {};
class PressablePlain : public Cloneable<PressablePlain, Plain>, public PointerDownHandler {
 public:
  int presses = 0;
  void OnPointerDown(const PointerEventData&) override { ++presses; }
};
// A rect transform of its own class is still a rectangle to hit.
class OwnRect : public Cloneable<OwnRect, RectTransform> {};

class PointerRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop::Reset();
    Screen::SetSize(800, 600);
    GameObject* cam = GameObject::Create("UICamera");
    cam->GetTransform()->SetPosition({400, 300, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 300;
    PointerRouter::SetCamera(camera);
    canvas = GameObject::Create("Canvas");
  }
  void TearDown() override { Loop::Reset(); }

  // A rectangle centred at (x, y) in pixels.
  RectTransform* Rect(const std::string& name, float x, float y, float w, float h, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent ? parent : canvas->GetTransform());
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetSizeDelta({w, h});
    rect->SetPosition({x, y, 0});
    return rect;
  }
  Button* CountingButton(const std::string& name, float x, float y, float w, float h, int& clicks) {
    Button* b = Rect(name, x, y, w, h)->GetGameObject()->AddComponent<Button>();
    b->onClick += [&clicks] { ++clicks; };
    return b;
  }
  Recorder* RecorderOn(RectTransform* rect) {
    auto* r = rect->GetGameObject()->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  static void Tap(Vector2 p) {
    Input::PointerDown(p);
    Input::PointerUp(p);
    Loop::Frame(1.0f / 60);
  }

  Camera* camera = nullptr;
  GameObject* canvas = nullptr;
  std::vector<std::string> log;
};

TEST_F(PointerRouterTest, ATapClicksTheButtonUnderItOnceAndNothingBesideIt) {
  int clicks = 0;
  CountingButton("OK", 400, 200, 200, 80, clicks);
  Tap({400, 200});
  EXPECT_EQ(clicks, 1);
  Tap({650, 200});
  Tap({400, 100});
  EXPECT_EQ(clicks, 1);
  // Over two frames, a press and a release in place click too.
  Input::PointerDown({450, 220});
  Loop::Frame(1.0f / 60);
  EXPECT_EQ(clicks, 1);
  Input::PointerUp({450, 220});
  Loop::Frame(1.0f / 60);
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerRouterTest, TheTopmostTargetTakesThePress) {
  int lower = 0, upper = 0;
  CountingButton("Lower", 400, 300, 400, 400, lower);
  Button* top = CountingButton("Upper", 400, 300, 100, 100, upper);
  Tap({400, 300});
  EXPECT_EQ(upper, 1) << "the later sibling is drawn over the earlier";
  EXPECT_EQ(lower, 0);
  Tap({550, 300});
  EXPECT_EQ(lower, 1) << "outside the upper one the lower is hit";

  top->GetGameObject()->SetActive(false);
  Tap({400, 300});
  EXPECT_EQ(lower, 2) << "an inactive object is no target";
  top->GetGameObject()->SetActive(true);
  top->GetGameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap({400, 300});
  EXPECT_EQ(lower, 3) << "a group that blocks no raycasts lets the press through";
  EXPECT_EQ(upper, 1);

  top->GetTransform()->SetSiblingIndex(0);
  top->GetGameObject()->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  Tap({400, 300});
  EXPECT_EQ(lower, 4) << "moved beneath, the upper button is covered";
}

// A group that lets raycasts through lets them through its whole subtree
// too (a panel's buttons below it), while it is enabled.
TEST_F(PointerRouterTest, AGroupThatLetsRaysThroughCoversItsSubtree) {
  int lower = 0, inner = 0;
  CountingButton("Lower", 400, 300, 400, 400, lower);
  RectTransform* panel = Rect("Panel", 400, 300, 300, 300);
  Button* button = Rect("Inner", 400, 300, 100, 100, panel)->GetGameObject()->AddComponent<Button>();
  button->onClick += [&inner] { ++inner; };
  Tap({400, 300});
  EXPECT_EQ(inner, 1) << "the panel's button is over the lower one";
  auto* group = panel->GetGameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap({400, 300});
  EXPECT_EQ(inner, 1) << "below the group the button is no target";
  EXPECT_EQ(lower, 1);
  group->SetEnabled(false);
  Tap({400, 300});
  EXPECT_EQ(inner, 2) << "a disabled group lets nothing through";
  group->SetEnabled(true);
  // A group lower in the subtree, beneath a handler: the press still passes.
  group->blocksRaycasts = true;
  button->GetGameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  RecorderOn(panel);
  Tap({400, 300});
  EXPECT_EQ(inner, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"Panel down 400,0", "Panel up 400,0"})) << "the panel itself takes it";
}

TEST_F(PointerRouterTest, APressBubblesToTheFirstHandlerAbove) {
  RectTransform* area = Rect("Area", 400, 300, 800, 600);
  RecorderOn(area);
  // A child without a handler of its own, over the area.
  Rect("Label", 100, 100, 50, 50, area);
  Input::PointerDown({100, 100});
  Loop::Frame(1.0f / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"Area down 100,0"}));
}

TEST_F(PointerRouterTest, AHeldPressDragsItsHandlerAndTheReleaseEndsIt) {
  RecorderOn(Rect("Area", 400, 300, 800, 600));
  Input::PointerDown({100, 100});
  Loop::Frame(1.0f / 60);
  Loop::Frame(1.0f / 60);  // held without moving: no drag yet
  Input::PointerMove({130, 100});
  Loop::Frame(1.0f / 60);
  Input::PointerMove({150, 100});
  Loop::Frame(1.0f / 60);
  Input::PointerUp({150, 100});
  Loop::Frame(1.0f / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"Area down 100,0", "Area begin 130,30", "Area drag 130,30",
                                           "Area drag 150,20", "Area up 150,0", "Area end 150,0"}));
}

TEST_F(PointerRouterTest, AReleaseAwayFromThePressedButtonIsNoClick) {
  int a = 0, b = 0;
  CountingButton("A", 200, 300, 100, 100, a);
  CountingButton("B", 600, 300, 100, 100, b);
  Input::PointerDown({200, 300});
  Loop::Frame(1.0f / 60);
  Input::PointerMove({600, 300});
  Input::PointerUp({600, 300});
  Loop::Frame(1.0f / 60);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

TEST_F(PointerRouterTest, ADisabledButtonAndAMissingCameraGiveNoClick) {
  int clicks = 0;
  Button* b = CountingButton("OK", 400, 300, 200, 200, clicks);
  b->interactable = false;
  Tap({400, 300});
  EXPECT_EQ(clicks, 0);
  b->interactable = true;
  PointerRouter::SetCamera(nullptr);
  Tap({400, 300});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(PointerRouter::Raycast({400, 300}), nullptr);
}

TEST_F(PointerRouterTest, AButtonThatDestroysItsObjectOnClickIsSafe) {
  int clicks = 0;
  Button* b = CountingButton("Close", 400, 300, 200, 200, clicks);
  GameObject* go = b->GetGameObject();
  b->onClick += [go] { DestroyImmediate(go); };
  Tap({400, 300});
  EXPECT_EQ(clicks, 1);
  Tap({400, 300});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouterTest, AHandlerIsKnownByItsOwnClassNotByItsBase) {
  RectTransform* plain = Rect("Plain", 200, 300, 100, 100);
  plain->GetGameObject()->AddComponent<Plain>();
  EXPECT_EQ(PointerRouter::Raycast({200, 300}), nullptr) << "a plain component makes no target";
  GameObject* pressable = GameObject::Create("Pressable", canvas->GetTransform());
  auto* rect = pressable->AddComponent<OwnRect>();
  rect->SetSizeDelta({100, 100});
  rect->SetPosition({600, 300, 0});
  auto* handler = pressable->AddComponent<PressablePlain>();
  EXPECT_EQ(PointerRouter::Raycast({600, 300}), pressable);
  EXPECT_EQ(PointerRouter::Raycast({200, 300}), nullptr);
  Tap({600, 300});
  EXPECT_EQ(handler->presses, 1);
  // Met the other way round: the handling class first, then its base.
  plain->GetGameObject()->AddComponent<PressablePlain>()->SetEnabled(false);
  EXPECT_EQ(PointerRouter::Raycast({200, 300}), nullptr) << "a disabled handler makes no target";
}

// What the last press saw is no guide to the next: handlers added or
// disabled, parents switched off, subtrees moved under a group that lets
// rays through and back, and objects made during the press itself.
TEST_F(PointerRouterTest, ChangesBetweenPressesCountAtTheNextPress) {
  RectTransform* panel = Rect("Panel", 400, 300, 400, 400);
  RectTransform* label = Rect("Label", 400, 300, 100, 100, panel);
  RectTransform* veil = Rect("Veil", 400, 300, 600, 600);
  veil->GetGameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  veil->GetTransform()->SetAsFirstSibling();
  const Vector2 p{400, 300};
  EXPECT_EQ(PointerRouter::Raycast(p), nullptr);

  Recorder* own = RecorderOn(label);
  EXPECT_EQ(PointerRouter::Raycast(p), label->GetGameObject()) << "a handler added after a press";
  own->SetEnabled(false);
  EXPECT_EQ(PointerRouter::Raycast(p), nullptr) << "its component disabled";
  RecorderOn(panel);
  EXPECT_EQ(PointerRouter::Raycast(p), label->GetGameObject()) << "below a handler added to the parent";
  Input::PointerDown(p);
  Loop::Frame(1.0f / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"Panel down 400,0"})) << "the press bubbles to the parent's handler";
  Input::PointerUp(p);
  Loop::Frame(1.0f / 60);
  log.clear();

  panel->GetGameObject()->SetActive(false);
  EXPECT_EQ(PointerRouter::Raycast(p), nullptr) << "under a parent switched off";
  panel->GetGameObject()->SetActive(true);
  own->SetEnabled(true);
  label->SetParent(veil);
  EXPECT_EQ(PointerRouter::Raycast(p), panel->GetGameObject()) << "moved under a group that lets rays through";
  label->SetParent(panel);
  EXPECT_EQ(PointerRouter::Raycast(p), label->GetGameObject()) << "moved back";

  // A button made under the finger by the press is not clicked by its
  // release: the click belongs to what the press hit.
  int clicks = 0;
  class Spawner : public Cloneable<Spawner>, public PointerDownHandler {
   public:
    std::function<void()> onDown;
    void OnPointerDown(const PointerEventData&) override { onDown(); }
  };
  RectTransform* pad = Rect("Pad", 700, 100, 100, 100);
  pad->GetGameObject()->AddComponent<Spawner>()->onDown = [&] { CountingButton("New", 700, 100, 50, 50, clicks); };
  Tap({700, 100});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(PointerRouter::Raycast({700, 100})->Name(), "New");
  Tap({700, 100});
  EXPECT_EQ(clicks, 1) << "the next tap clicks it";
}

}  // namespace

// Only the screen, and only the UI camera's part of it, can be pressed: a
// button reaching past the edge is pressed where it shows, never beyond.
// What a person could tap: shown, its centre on the screen, and nothing
// over it; each refusal says why.
TEST_F(PointerRouterTest, ATapCheckRefusesWhatAPersonCouldNotTap) {
  int clicks = 0;
  Button* ok = CountingButton("OK", 400, 300, 200, 80, clicks);
  Button* off = CountingButton("Off", -300, 300, 200, 80, clicks);
  Button* hidden = CountingButton("Hidden", 100, 100, 100, 50, clicks);
  hidden->GetGameObject()->SetActive(false);
  Button* faded = CountingButton("Faded", 700, 100, 100, 50, clicks);
  faded->GetGameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  Button* under = CountingButton("Under", 400, 500, 200, 80, clicks);
  CountingButton("Over", 400, 500, 300, 100, clicks);
  using Fault = PointerRouter::TapCheck::Fault;
  struct Case {
    Button* button;
    Fault fault;
    std::string why;
  };
  const Case cases[] = {
      {ok, Fault::None, ""},
      {off, Fault::OffScreen, "off the screen"},
      {hidden, Fault::Hidden, "it is not shown"},
      {faded, Fault::Hidden, "it is not shown"},
      {under, Fault::Covered, "'Over' lies over it"},
  };
  for (const Case& c : cases) {
    const PointerRouter::TapCheck check = PointerRouter::CheckTap(*c.button->GetGameObject(), *camera);
    EXPECT_EQ(check.fault, c.fault) << c.button->GetGameObject()->Name();
    EXPECT_EQ(check.why, c.why) << c.button->GetGameObject()->Name();
  }
  const PointerRouter::TapCheck check = PointerRouter::CheckTap(*ok->GetGameObject(), *camera);
  EXPECT_EQ(check.point, Vector2(400, 300));
  EXPECT_EQ(check.screenRect, engine::Rect(300, 260, 200, 80));
  EXPECT_EQ(clicks, 0) << "a check taps nothing";
}

TEST_F(PointerRouterTest, APressOffTheScreenOrOutsideTheCamerasPartHitsNothing) {
  int clicks = 0;
  // From x -200 to 200: half of it lies left of the screen.
  CountingButton("Edge", 0, 300, 400, 100, clicks);
  struct Case {
    const char* what;
    engine::Rect cameraPart;
    Vector2 at;
    bool clicked;
  };
  const Case cases[] = {
      {"on the screen", {0, 0, 1, 1}, {100, 300}, true},
      {"left of the screen", {0, 0, 1, 1}, {-100, 300}, false},
      {"at the screen's left edge", {0, 0, 1, 1}, {0, 300}, true},
      {"outside the camera's part", {0.5f, 0, 0.5f, 1}, {100, 300}, false},
  };
  for (const Case& c : cases) {
    camera->rect = c.cameraPart;
    const int before = clicks;
    EXPECT_EQ(PointerRouter::Raycast(c.at) != nullptr, c.clicked) << c.what;
    Tap(c.at);
    EXPECT_EQ(clicks - before, c.clicked ? 1 : 0) << c.what;
  }
  camera->rect = {0, 0, 1, 1};
  EXPECT_EQ(PointerRouter::ViewRect(), engine::Rect(0, 0, 800, 600));
  camera->rect = {0.5f, 0, 0.75f, 1};  // reaching past the right edge
  EXPECT_EQ(PointerRouter::ViewRect(), engine::Rect(400, 0, 400, 600));
}
