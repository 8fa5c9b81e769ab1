/*
 * Exercises a bus with two separate channels: string messages sent to onMessage, and typed events
 * passed through a list of dispatchers that look up listeners by run-time type. Handlers push tags
 * into calls_, so the tests can check both who was called and in what order. The channels differ
 * on changes made while sending: message subscriptions wait for the next broadcast, whereas an
 * event listener added during delivery is still reached in that pass. The fixture resets the
 * engine loop around each test and must switch playing on before asking for the bus.
 */
#include "src/foundation/XaNotificationCenter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"

using Bus = XaNotificationCenter;
using Dispatcher = XaNotificationCenter::EventDispatcher;
using Listener = Dispatcher::EventDelegateListener;

namespace {

// The virtual destructor makes the type polymorphic. Without it, typeid on a BaseEvent reference
// would report the static type, and a DerivedEvent could not be told apart.
struct BaseEvent {
  virtual ~BaseEvent() = default;
  int value = 0;
};
struct DerivedEvent : BaseEvent {};
struct PlainEvent {
  std::string text;
};

// Records what it receives; its member functions give delegates with identity.
struct Recorder {
  // Points at the test's own vector, so several recorders write into one sequence and their
  // relative order can be checked.
  std::vector<std::string>* calls;
  std::string tag;
  void OnMessage(const std::string& message) { calls->push_back(tag + ":" + message); }
  void OnEvent(const Bus::EventObject&) { calls->push_back(tag); }
};

class XaNotificationCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    // Must come before instance(), which returns null while the application is not playing.
    engine::Application::SetPlaying(true);
    bus_ = Bus::instance();
    // A fatal failure in SetUp keeps the test body from running, so the tests use bus_ without
    // checking it.
    ASSERT_NE(bus_, nullptr);
  }
  void TearDown() override { engine::Loop::Reset(); }

  // The delegate is built afresh from object and method each time. Two built from the same
  // recorder compare equal, so -= can find a subscription without the test keeping the original
  // delegate. The recorder must outlive the last broadcast that reaches it.
  Bus::XaNotificationCenterDelegate Handler(Recorder& r) { return {&r, &Recorder::OnMessage}; }
  Listener Typed(Recorder& r) { return {&r, &Recorder::OnEvent}; }

  Bus* bus_ = nullptr;
  std::vector<std::string> calls_;
};

TEST_F(XaNotificationCenterTest, InitMakesTheDefaultDispatcherOnce) {
  ASSERT_NE(bus_->defaultEventDispatcher, nullptr);
  ASSERT_EQ(bus_->eventDispatchers.size(), 1u);
  EXPECT_EQ(bus_->eventDispatchers[0], bus_->defaultEventDispatcher);
  // Asking again must not run the initialisation again, or a second default dispatcher would be
  // added.
  EXPECT_EQ(Bus::instance(), bus_);
  EXPECT_EQ(bus_->eventDispatchers.size(), 1u);
  EXPECT_EQ(bus_->GetGameObject()->Name(), "XaNotificationCenter");
  EXPECT_STREQ(Bus::PurchaseIAPSuccess, "Purchase.IAP.Success");
}

TEST_F(XaNotificationCenterTest, BroadcastWithoutSubscribersWritesOnlyItsLine) {
  engine::LogCapture log;
  bus_->Broadcast("MessageConflictResolved");
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, engine::LogLevel::Info);
  EXPECT_EQ(entries[0].text, "XaNotificationCenter.Broadcast('MessageConflictResolved')");
}

TEST_F(XaNotificationCenterTest, EachSubscriptionRunsOnceAndRemoveTakesTheLatest) {
  Recorder a{&calls_, "a"}, b{&calls_, "b"};
  bus_->onMessage += Handler(a);
  bus_->onMessage += Handler(b);
  bus_->onMessage += Handler(a);
  bus_->Broadcast("m");
  EXPECT_EQ(calls_, (std::vector<std::string>{"a:m", "b:m", "a:m"}));

  calls_.clear();
  // The list is a, b, a. Taking the last a leaves a, b; taking the first would leave b, a, and the
  // next check would see the difference.
  bus_->onMessage -= Handler(a);  // the a added last goes
  bus_->Broadcast("n");
  EXPECT_EQ(calls_, (std::vector<std::string>{"a:n", "b:n"}));

  calls_.clear();
  Recorder stranger{&calls_, "x"};
  bus_->onMessage -= Handler(stranger);  // not subscribed: nothing changes
  bus_->onMessage -= Handler(a);
  bus_->Broadcast("o");
  EXPECT_EQ(calls_, (std::vector<std::string>{"b:o"}));
}

// A broadcast works on the subscriptions it started with. In the first one, gone is removed before
// its turn but still runs, and late is added but does not. The second runs first and late; its
// handler adds another late, which again has to wait.
TEST_F(XaNotificationCenterTest, ChangesDuringABroadcastTakeEffectFromTheNextOne) {
  Recorder late{&calls_, "late"}, gone{&calls_, "gone"};
  bus_->onMessage += [&](const std::string& m) {
    calls_.push_back("first:" + m);
    bus_->onMessage += Handler(late);
    bus_->onMessage -= Handler(gone);
  };
  bus_->onMessage += Handler(gone);
  bus_->Broadcast("1");
  EXPECT_EQ(calls_, (std::vector<std::string>{"first:1", "gone:1"}));
  calls_.clear();
  bus_->Broadcast("2");
  EXPECT_EQ(calls_, (std::vector<std::string>{"first:2", "late:2"}));
}

TEST_F(XaNotificationCenterTest, AFailingHandlerStopsNeitherTheOthersNorReachesTheSender) {
  Recorder after{&calls_, "after"};
  bus_->onMessage += [](const std::string&) { throw std::runtime_error("handler broke"); };
  // Throws something that is not a std::exception, so a handler guard that catches only that type
  // would let it through to the sender.
  bus_->onMessage += [](const std::string&) { throw 42; };
  bus_->onMessage += Handler(after);
  engine::LogCapture log;
  EXPECT_NO_THROW(bus_->Broadcast("MessageConflictResolved"));
  EXPECT_EQ(calls_, (std::vector<std::string>{"after:MessageConflictResolved"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ERROR IN DELEGATE: handler broke"));
  size_t errorLines = 0;
  // rfind with position 0 tests for a prefix. Only the start is compared, as the int carries no
  // message that could be expected after it.
  for (const auto& e : log.Entries()) errorLines += e.text.rfind("ERROR IN DELEGATE", 0) == 0 ? 1 : 0;
  EXPECT_EQ(errorLines, 2u);
}

// Each of the 4 threads adds 300 handlers and removes every second one, which is 150, so 4 * 150 =
// 600 must remain. An unguarded read-modify-write of the list would lose some changes and give
// another count.
TEST_F(XaNotificationCenterTest, SubscribingFromManyThreadsLosesNoChange) {
  constexpr int kThreads = 4, kEach = 300;
  // Built completely before the threads start, because delegates hold the recorders' addresses and
  // a growing vector would move them.
  std::vector<std::vector<Recorder>> recorders(kThreads, std::vector<Recorder>(kEach, Recorder{&calls_, "t"}));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, since the loop changes it while the thread is running.
    threads.emplace_back([&, t] {
      for (Recorder& r : recorders[t]) bus_->onMessage += Handler(r);
      for (int i = 0; i < kEach; i += 2) bus_->onMessage -= Handler(recorders[t][i]);
    });
  }
  // Counting and broadcasting come after the join. The handlers all push into calls_, which has no
  // lock, so they must run on one thread.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(bus_->onMessage.Count(), static_cast<size_t>(kThreads * kEach / 2));
  bus_->Broadcast("x");
  EXPECT_EQ(calls_.size(), static_cast<size_t>(kThreads * kEach / 2));
}

TEST_F(XaNotificationCenterTest, TheSameListenerIsRegisteredOncePerType) {
  Recorder a{&calls_, "a"}, b{&calls_, "b"};
  Dispatcher& d = *bus_->defaultEventDispatcher;
  d.AssignListener<PlainEvent>(Typed(a));
  d.AssignListener<PlainEvent>(Typed(a));  // equal: same method on the same object
  d.AssignListener<PlainEvent>(Typed(b));  // same method, other object: a second listener
  d.AssignListener<BaseEvent>(Typed(a));   // another type keeps its own list
  bus_->BroadcastEvent(PlainEvent{"hi"});
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b"}));
  // The map is keyed by event type. Two listeners remain from three registrations, and the one for
  // BaseEvent is in another list.
  EXPECT_EQ(d.eventMap[std::type_index(typeid(PlainEvent))].eventList.size(), 2u);
}

TEST_F(XaNotificationCenterTest, OnlyTheExactRunTimeTypeIsReached) {
  Dispatcher& d = *bus_->defaultEventDispatcher;
  std::vector<int> seenAsBase, seenAsDerived;
  d.AssignListener<BaseEvent>([&](const Bus::EventObject& e) {
    // Get answers null unless the requested type is exactly the stored one. An ASSERT inside the
    // lambda leaves only the lambda, not the test.
    ASSERT_NE(e.Get<BaseEvent>(), nullptr);
    seenAsBase.push_back(e.Get<BaseEvent>()->value);
  });
  d.AssignListener<DerivedEvent>([&](const Bus::EventObject& e) {
    ASSERT_EQ(e.Get<BaseEvent>(), nullptr);  // the object is a DerivedEvent, not a BaseEvent
    ASSERT_NE(e.Get<DerivedEvent>(), nullptr);
    seenAsDerived.push_back(e.Get<DerivedEvent>()->value);
  });
  BaseEvent base;
  base.value = 1;
  DerivedEvent derived;
  derived.value = 2;
  bus_->BroadcastEvent(base);
  // Has static type BaseEvent but refers to the DerivedEvent, so dispatch by static type would
  // deliver it to the wrong listener.
  const BaseEvent& derivedSeenAsBase = derived;
  bus_->BroadcastEvent(derivedSeenAsBase);  // the run-time type counts, not the static one
  EXPECT_EQ(seenAsBase, (std::vector<int>{1}));
  EXPECT_EQ(seenAsDerived, (std::vector<int>{2}));

  // A type nobody registered for reaches nobody.
  struct MoreDerived : DerivedEvent {};
  bus_->BroadcastEvent(MoreDerived{});
  EXPECT_EQ(seenAsBase.size() + seenAsDerived.size(), 2u);
}

// The first pass runs first, second and then late, which was appended behind them. On the second
// pass the same registration is already there and is not added twice, so the order repeats. The
// BaseEvent listener is not reached, because no BaseEvent is sent.
TEST_F(XaNotificationCenterTest, AListenerAddedDuringDeliveryIsReachedInTheSamePass) {
  Dispatcher& d = *bus_->defaultEventDispatcher;
  Recorder late{&calls_, "late"}, other{&calls_, "other-type"};
  d.AssignListener<PlainEvent>([&](const Bus::EventObject&) {
    calls_.push_back("first");
    d.AssignListener<PlainEvent>(Typed(late));  // the first call adds it; later calls find it there
    d.AssignListener<BaseEvent>(Typed(other));
  });
  Recorder second{&calls_, "second"};
  d.AssignListener<PlainEvent>(Typed(second));
  bus_->BroadcastEvent(PlainEvent{});
  EXPECT_EQ(calls_, (std::vector<std::string>{"first", "second", "late"}));
  calls_.clear();
  bus_->BroadcastEvent(PlainEvent{});
  EXPECT_EQ(calls_, (std::vector<std::string>{"first", "second", "late"}));
}

TEST_F(XaNotificationCenterTest, ManyListenersAddedDuringDeliveryAreSafe) {
  // Appending moves the list while a listener runs; delivery must not touch
  // the moved-from entry.
  Dispatcher& d = *bus_->defaultEventDispatcher;
  int calls = 0;
  std::vector<Recorder> recorders(64, Recorder{&calls_, "r"});
  // The running lambda keeps reading its captures while its own list grows by 64 entries. It does
  // not register itself, so it runs once, and the 64 new listeners follow in the same pass.
  d.AssignListener<PlainEvent>([&](const Bus::EventObject&) {
    ++calls;
    for (Recorder& r : recorders) d.AssignListener<PlainEvent>(Typed(r));
  });
  bus_->BroadcastEvent(PlainEvent{});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calls_.size(), recorders.size());
}

TEST_F(XaNotificationCenterTest, DispatchersAreNotifiedInListOrder) {
  auto second = std::make_shared<Dispatcher>();
  Recorder d1a{&calls_, "default-1"}, d1b{&calls_, "default-2"}, d2{&calls_, "second"};
  second->AssignListener<PlainEvent>(Typed(d2));
  bus_->defaultEventDispatcher->AssignListener<PlainEvent>(Typed(d1a));
  bus_->defaultEventDispatcher->AssignListener<PlainEvent>(Typed(d1b));
  bus_->AddEventDispatcher(nullptr);  // an absent entry is skipped
  bus_->AddEventDispatcher(second);
  // Dispatchers, unlike listeners, may be listed twice and are then notified twice.
  bus_->AddEventDispatcher(second);
  bus_->BroadcastEvent(PlainEvent{});
  EXPECT_EQ(calls_, (std::vector<std::string>{"default-1", "default-2", "second", "second"}));

  calls_.clear();
  // The list goes from default, null, second, second to null, second, so one delivery remains.
  bus_->RemoveEventDispatcher(second);  // the first occurrence only
  bus_->RemoveEventDispatcher(bus_->defaultEventDispatcher);
  bus_->BroadcastEvent(PlainEvent{});
  EXPECT_EQ(calls_, (std::vector<std::string>{"second"}));
}

TEST_F(XaNotificationCenterTest, AFailingListenerIsLoggedOnceAndTheNextStillRuns) {
  Dispatcher& d = *bus_->defaultEventDispatcher;
  Recorder next{&calls_, "next"};
  d.AssignListener<PlainEvent>([](const Bus::EventObject&) { throw std::logic_error("listener broke"); });
  d.AssignListener<PlainEvent>(Listener());  // an absent listener is skipped
  d.AssignListener<PlainEvent>(Typed(next));
  engine::LogCapture log;
  EXPECT_NO_THROW(bus_->BroadcastEvent(PlainEvent{}));
  EXPECT_EQ(calls_, (std::vector<std::string>{"next"}));
  const auto entries = log.Entries();
  // One entry in total: a typed broadcast writes no line of its own, unlike a string broadcast.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, engine::LogLevel::Info);
  EXPECT_EQ(entries[0].text, "ERROR IN DELEGATE");  // the bare line, without the error's text
}

// Uses no fixture, because the fixture turns playing on and asserts that a bus exists.
TEST(XaNotificationCenterAccess, NoBusWhileTheApplicationIsNotPlaying) {
  engine::Loop::Reset();
  engine::Application::SetPlaying(false);
  EXPECT_EQ(Bus::instance(), nullptr);
  engine::Loop::Reset();
}

}  // namespace
