#pragma once
// The shell's box round on the home page, as a person plays it once back on
// the main tabs: the box button puts the next box of the drop sequence into
// a free slot (a practice match wins none), a tap on the slot opens the
// details dialog, its button starts the opening and Back closes it; the
// player then leaves the game while the box opens, and the local backend's
// clock is moved ahead by the time left (the wait, accelerated); back in
// the game, which asks the server for the time again, the slot shows the
// box ready, a tap opens it and the finger taps the opening show through
// back to the tabs. Every press is the finger's, where the screen shows the
// button.
#include <functional>
#include <string>
#include <vector>

#include "app/LocalServices.h"
#include "app/ScriptedFinger.h"
#include "src/frontend/GameScene.h"

namespace shell {

struct BoxRound {
  bool placed = false;
  bool started = false;
  bool waited = false;  // the backend's clock was moved ahead
  bool ready = false;
  bool opened = false;    // the show played through
  bool backOnTabs = false;
  int slot = -1;          // zero-based
  std::string box;        // the box's name
  std::vector<std::string> loot;  // "37 coins", "2 cards of 'iron' (new)"
  std::string error;
};

// `afterFrame` runs after each frame (the shell's screen lines); `say`
// prints the round's lines. Needs the main tabs in front with their
// configuration. Without a backend in `services` (null, or one at another
// address) the round ends with the box left opening, which is no error.
BoxRound PlayBoxRound(const GameScene& scene, ScriptedFinger& finger, const LocalServices* services,
                      const std::function<void()>& afterFrame, const std::function<void(const std::string&)>& say);

// The ball collection as a person looks at it once back on the tabs: the
// tab bar's ball button, a tap on a card (one the save can pay the upgrade
// of, if any) opens its details; Upgrade when the details offer it and the
// wallet can pay; Back, and the home tab again.
struct BallDetailsRound {
  bool opened = false;
  std::string ball;
  bool upgraded = false;
  int levelBefore = 0, levelAfter = 0;
  bool backOnTabs = false;
  std::string error;
};
BallDetailsRound PlayBallDetailsRound(const GameScene& scene, ScriptedFinger& finger,
                                      const std::function<void()>& afterFrame,
                                      const std::function<void(const std::string&)>& say);

// The developer build's crash tests: one of the other ways to a box's loot
// or to currency, played once back on the tabs in place of the box round
// and the ball collection, every press the finger's on the screen.
//  - OpenNow: the box button fills a slot, a tap on it opens the dialog,
//    Start Opening, then the dialog's price button pays and opens it;
//  - BoughtBox: the xadollar counter opens the shop, a tap on the "Silver
//    Box" tile opens the dialog, its price button pays and opens it;
//  - FreeBox: the free-box button gives a stacked free box;
//  - StorePurchase: the xadollar counter opens the shop, a tap on the
//    "Chest of Gold" tile buys it from the store, which the wallet credits.
enum class ShopWay { None, OpenNow, BoughtBox, FreeBox, StorePurchase };
struct ShopWayRound {
  bool done = false;
  std::string error;
};
ShopWayRound PlayShopWay(const GameScene& scene, ScriptedFinger& finger, ShopWay way,
                         const std::function<void()>& afterFrame, const std::function<void(const std::string&)>& say);

}  // namespace shell
