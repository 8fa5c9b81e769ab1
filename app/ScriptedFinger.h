#pragma once
// The headless shell's finger: plays the human's turns through the engine's
// touch input, as a person would, looking only at what the screen shows.
// A message box it reads and closes with a tap on OK; the consent of a first
// start it accepts with OK; on the loader's Retry view it presses Retry; on
// the result screen it taps to continue once the entrance offers it. Per turn, with its own seeded
// draws (the game's random source is left to
// the game):
//  1. taps one of the ball panel's buttons;
//  2. sometimes slides the ball sideways (a press on the ball, a sideways
//     move, a release);
//  3. drags the view to turn the aim toward the palina, with a small miss;
//  4. pulls back from the ball for the distance it judges, holds until the
//     accuracy needle is at the centre, releases.
// It adds no rule: everything it does is a press, a move or a release.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/match/MatchScene.h"

namespace engine {
class Button;
}
class BocceBall;
class BocceHumanPlayer;

// The finger was asked to touch what a person could not (a button off the
// screen, hidden, or under another target; a press off the screen): the
// run fails with the object's name. The shell's flows turn it into their
// report's error.
class FingerFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A button the finger tapped and its rectangle on the screen (pixels).
struct FingerTap {
  std::string name;
  engine::Rect screenRect;
};

// Runs a shell flow; a FingerFault ends it with the fault as its error.
template <class Report, class Run>
Report FailOnFingerFault(Run&& run) {
  try {
    return run();
  } catch (const FingerFault& fault) {
    Report report;
    report.error = fault.what();
    return report;
  }
}

// A small seeded generator of the shell's own (splitmix64), so the finger's
// draws do not shift the game's.
class FingerRandom {
 public:
  explicit FingerRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // Uniform in [lo, hi].
  float Range(float lo, float hi);
  // Uniform whole number in [0, n).
  int Index(int n);

 private:
  uint64_t state_;
};

class ScriptedFinger {
 public:
  struct Gesture {
    // ReleaseWhenCentred: held until the accuracy needle shows white at the
    // centre (at most two seconds), then released.
    enum class Kind { Press, Move, Release, DragStart, ReleaseWhenCentred } kind;
    engine::Vector2 position;
  };

  ScriptedFinger(const MatchScene& scene, uint64_t seed) : scene_(scene), random_(seed) {}

  // Called between frames: injects this coming frame's touch events for
  // the human whose turn it is (nothing in other players' turns).
  void BeforeFrame();
  // A tap where the screen shows the button (a menu's button the shell
  // chose); false when there is none or it cannot be pressed. A button
  // off the screen, hidden, or under another target throws FingerFault.
  bool Press(const engine::Button* button) { return Tap(button); }
  // Each button it taps from now on goes to the log, with where its
  // rectangle lay on the screen.
  void LogTapsTo(std::vector<FingerTap>* log) { tapLog_ = log; }
  // While `screen` is shown, a tap on `area` each time it shows (after a
  // look), and nothing else.
  void TapThrough(const engine::GameObject* screen, const engine::Button* area) { tapThrough_.push_back({screen, area}); }
  // The player leaves the match: the finger taps the match's exit control
  // as soon as no gesture of its own is held, and confirms the dialog with
  // OK like any message box.
  void LeaveMatch() { leave_ = true; }
  // The part of the screen (pixels) its view drags start in; the whole
  // screen unless set (a split screen gives each half's finger its half).
  void SetArea(engine::Rect area) { area_ = area; }
  // Presses so far, and the roll per judged metre it has learned.
  int presses() const { return presses_; }
  float strength(bool palina) const { return strength_[palina ? 1 : 0]; }
  int ballPicks() const { return picks_; }
  // Throws whose roll it has judged its feel by.
  int judgedThrows() const { return judged_; }
  // Taps on the loader's Retry so far.
  int RetryTaps() const { return retryTaps_; }

 private:
  enum class Step { Idle, WaitAim, Play };
  // The last pull, until its ball rests: how far it was meant to roll.
  struct PendingThrow {
    bool active = false;
    engine::Ref<BocceBall> ball;
    engine::Vector3 start;
    engine::Vector3 last;  // where the ball was last seen
    bool seenThrown = false;
    float intended = 0;
    bool palina = false;
    int playerIndex = 0;
  };
  BocceHumanPlayer* HumanInTurn() const;
  bool PanelShowsButtons() const;
  bool AimReady() const;
  engine::Vector2 BallOnScreen() const;
  void PlanGestures(BocceHumanPlayer& player);
  void Inject(const Gesture& g);
  // A tap where the screen shows the button: a press and a release over
  // its rectangle. False when it shows none or cannot be pressed.
  bool Tap(const engine::Button* button);
  // After a throw rests: how far it rolled against the pull's judgement.
  void Learn();

  struct TapThroughScreen {
    const engine::GameObject* screen;
    const engine::Button* area;
  };

  MatchScene scene_;
  std::vector<TapThroughScreen> tapThrough_;
  FingerRandom random_;
  engine::Rect area_;
  Step step_ = Step::Idle;
  std::string turnId_;
  std::vector<std::vector<Gesture>> frames_;  // the gestures of each coming frame
  size_t nextFrame_ = 0;
  int waitFrames_ = 0;
  int pick_ = -1;           // the panel button drawn, until it is tapped
  engine::Rect pickRect_;  // where it lay the frame before
  int dialogFrames_ = 0;
  int retryTaps_ = 0;
  bool leave_ = false;
  int heldFrames_ = 0;
  bool pulled_ = false;
  PendingThrow pending_;
  // Roll per judged metre, as the throws so far have shown: one feel for
  // the light palina, one for the balls.
  float strength_[2] = {1.0f, 1.0f};
  std::vector<FingerTap>* tapLog_ = nullptr;
  int presses_ = 0;
  int picks_ = 0;
  int judged_ = 0;
};
