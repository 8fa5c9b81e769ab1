/*
 * Runs small test classes through the runner inside a simulated frame loop and checks order,
 * timing, results and log lines. The helper classes record each call with Note, which stamps it
 * with the frame counter, so one list shows both the sequence and the frame of every step. The
 * fixture sets the global registry aside, lets each test register its own classes and puts the
 * registry back afterwards. Classes have to be registered before Run, which creates the runner and
 * steps frames until it finishes.
 */
#include "src/devtools/TestRunner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"

using namespace XarvelGames::Testing;

namespace {

int gFrame = 0;                  // frames run by the fixture so far
std::vector<std::string> gEvents;  // "name@frame" as the methods run

void Note(const std::string& what) { gEvents.push_back(what + "@" + std::to_string(gFrame)); }

// Registered the way a developer build's classes register: at namespace scope.
namespace demo {
class Registered {
 public:
  void Check() { Note("Registered.Check"); }
};
}  // namespace demo
// A namespace-scope registration takes effect during static initialisation, before any test body
// runs, so this class is in the registry when the fixture first saves it.
XA_TEST_CLASS(demo::Registered, XA_TEST_METHOD(demo::Registered, Check));

class Waiting {
 public:
  void Init() { Note("setup"); }
  // Every NextFrame hands control back until the following frame, so three of them put the end
  // exactly three frames after the start.
  engine::Routine WaitsThree() {
    Note("wait-start");
    co_yield engine::NextFrame{};
    co_yield engine::NextFrame{};
    co_yield engine::NextFrame{};
    Note("wait-end");
  }
  // The throw comes after a wait, so it surfaces when the runner resumes the routine and not when
  // it first calls it. The runner has to catch it there too.
  engine::Routine ThrowsInSecondStep() {
    Note("throw-start");
    co_yield engine::NextFrame{};
    throw std::runtime_error("bad bounce");
  }
  void Plain() { Note("plain"); }
  void Done() { Note("teardown"); }
};

class NoTests {
 public:
  void Init() { Note("notests-setup"); }
  void Done() { Note("notests-teardown"); }
};

// Shared is inherited by the derived class and registered through it, which lets the id test see
// which class the id names.
struct BaseChecks {
  void Shared() { Note("base-shared"); }
};
struct Derived : BaseChecks {
  void Own() { Note("derived-own"); }
};

// When the constructor throws there is no object, so neither the test nor a teardown can be called
// on it.
struct ThrowingCtor {
  ThrowingCtor() { throw std::runtime_error("no table"); }
  void Test() { Note("ctor-test"); }
};
struct ThrowingSetup {
  void Init() { throw std::runtime_error("no balls"); }
  void Test() { Note("setup-test"); }
  void Done() { Note("setup-teardown"); }
};
struct ThrowingTeardown {
  void Test() { Note("teardown-test"); }
  void Done() { throw std::runtime_error("stuck"); }
};
struct Passing {
  void Test() { Note("passing-test"); }
};

class TestRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    // The copy has to be taken before the clear. TearDown writes it back, so the class registered
    // at namespace scope survives for the other tests.
    saved_ = RegisteredTestClasses();
    RegisteredTestClasses().clear();
    gFrame = 0;
    gEvents.clear();
  }
  void TearDown() override {
    RegisteredTestClasses() = saved_;
    engine::Loop::Reset();
  }

  // Runs frames until the runner ends (at most `limit`).
  TestRunner* Run(int limit = 50) {
    runner_ = engine::GameObject::Create("Runner")->AddComponent<TestRunner>();
    // The counter goes up before the frame runs, so everything in the first frame is stamped 1.
    // The limit is compared with the same counter, which starts at 0 in SetUp, and keeps a runner
    // that never finishes from hanging the test.
    while (!runner_->Finished() && gFrame < limit) {
      ++gFrame;
      engine::Loop::Frame(1.0f / 60);
    }
    return runner_;
  }

  // Ids end in a part the tests do not spell out, so the id is looked up through the registry by
  // class and method name. The class therefore has to be registered still. An unknown name fails
  // the test and gives an empty id.
  static std::string IdOf(const std::string& cls, const std::string& method) {
    for (const XaTestClass* c : TestRunner::GetTests())
      for (const TestMethod* m : TestRunner::GetMethods(*c, XaTestMarker::XaTestMethod))
        if (m->name == method && c->fullName == cls) return TestRunner::TestId(*m);
    ADD_FAILURE() << "no test " << cls << "." << method;
    return {};
  }

  std::vector<XaTestClass> saved_;
  TestRunner* runner_ = nullptr;
};

TEST_F(TestRunnerTest, RoutinesSpanFramesAndTheNextTestStartsInTheFrameTheLastOneEnded) {
  // Methods run in the order they are registered here, between the setup and the teardown, which
  // run once for the whole class.
  detail::RegisterWith<Waiting>("Waiting", XA_TEST_SETUP(Waiting, Init), XA_TEST_METHOD(Waiting, WaitsThree),
                                XA_TEST_METHOD(Waiting, ThrowsInSecondStep), XA_TEST_METHOD(Waiting, Plain),
                                XA_TEST_TEARDOWN(Waiting, Done));
  engine::LogCapture log;
  TestRunner* runner = Run();
  ASSERT_TRUE(runner->Finished());
  // Started in frame 1, three waits, ended in frame 4; the throwing test
  // starts there, fails in its second step (frame 5), and the plain test
  // runs in that same frame.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"setup@1", "wait-start@1", "wait-end@4", "throw-start@4", "plain@5",
                                               "teardown@5"}));
  const TestData& data = runner->Results();
  EXPECT_TRUE(data.IsTestPassed(IdOf("Waiting", "WaitsThree")));
  EXPECT_TRUE(data.IsTestRun(IdOf("Waiting", "ThrowsInSecondStep")));
  EXPECT_FALSE(data.IsTestPassed(IdOf("Waiting", "ThrowsInSecondStep")));
  EXPECT_TRUE(data.IsTestPassed(IdOf("Waiting", "Plain")));
  EXPECT_FALSE(runner->AllPassed());
  const std::string throwing = IdOf("Waiting", "ThrowsInSecondStep");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Exception in " + throwing + ": bad bounce"));
  EXPECT_TRUE(log.Contains("Starting Test Waiting"));
  EXPECT_TRUE(log.Contains("Running Setup Init"));
  EXPECT_TRUE(log.Contains("Running Test WaitsThree"));
  EXPECT_TRUE(log.Contains("Running Teardown Done"));
  EXPECT_TRUE(log.Contains("Test: " + IdOf("Waiting", "WaitsThree") + "->True"));
  EXPECT_TRUE(log.Contains("Test: " + throwing + "->False"));
}

TEST_F(TestRunnerTest, AClassWithoutTestsRunsItsSetupAndTeardownAndLogsEarlierResults) {
  detail::RegisterWith<Passing>("Passing", XA_TEST_METHOD(Passing, Test));
  // With no test method there is nothing to wait for, so this class goes through setup and
  // teardown in the same frame in which the first class ended.
  detail::RegisterWith<NoTests>("NoTests", XA_TEST_SETUP(NoTests, Init), XA_TEST_TEARDOWN(NoTests, Done));
  engine::LogCapture log;
  TestRunner* runner = Run();
  ASSERT_TRUE(runner->Finished());
  EXPECT_EQ(gEvents, (std::vector<std::string>{"passing-test@1", "notests-setup@1", "notests-teardown@1"}));
  // The results line of the first class is written again after the second.
  const std::string line = "Test: " + IdOf("Passing", "Test") + "->True";
  size_t count = 0;
  // The comparison adds 1 for each entry equal to the whole line, so a longer line that merely
  // contains it is not counted.
  for (const engine::LogEntry& e : log.Entries()) count += e.text == line;
  EXPECT_EQ(count, 2u);
  EXPECT_TRUE(runner->AllPassed());
}

// A constructor, setup or teardown that throws fails its class and the run
// goes on with the next class.
TEST_F(TestRunnerTest, AThrowingFixtureFailsItsClassAndTheRunGoesOn) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*registerBroken)();
    const char* brokenTest;
    std::vector<std::string> events;
    const char* error;
  };
  const Case cases[] = {
      {"constructor",
       [] { detail::RegisterWith<ThrowingCtor>("ThrowingCtor", XA_TEST_METHOD(ThrowingCtor, Test)); }, "ThrowingCtor",
       {"passing-test@1"}, "Test class ThrowingCtor failed in its constructor: no table"},
      {"setup",
       [] {
         // The failed setup skips the test but not the teardown, so Done has to cope with an
         // object that was not fully set up.
         detail::RegisterWith<ThrowingSetup>("ThrowingSetup", XA_TEST_SETUP(ThrowingSetup, Init),
                                             XA_TEST_METHOD(ThrowingSetup, Test),
                                             XA_TEST_TEARDOWN(ThrowingSetup, Done));
       },
       "ThrowingSetup", {"setup-teardown@1", "passing-test@1"},
       "Test class ThrowingSetup failed in its setup Init: no balls"},
      {"teardown",
       [] {
         // Here the test itself ran to its end, yet the teardown's failure turns its result to
         // false.
         detail::RegisterWith<ThrowingTeardown>("ThrowingTeardown", XA_TEST_METHOD(ThrowingTeardown, Test),
                                                XA_TEST_TEARDOWN(ThrowingTeardown, Done));
       },
       "ThrowingTeardown", {"teardown-test@1", "passing-test@1"},
       "Test class ThrowingTeardown failed in its teardown Done: stuck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown has to come first: it restores the registry, which SetUp then saves again. With
    // SetUp alone, the classes of the case before would be saved as the original ones and the real
    // registry would be lost.
    TearDown();
    SetUp();
    c.registerBroken();
    detail::RegisterWith<Passing>("Passing", XA_TEST_METHOD(Passing, Test));
    engine::LogCapture log;
    TestRunner* runner = Run();
    ASSERT_TRUE(runner->Finished());
    EXPECT_EQ(gEvents, c.events);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    const std::string broken = IdOf(c.brokenTest, "Test");
    // The broken class's test counts as run and failed even where its body was never entered, so
    // it cannot drop out of the results unnoticed.
    EXPECT_TRUE(runner->Results().IsTestRun(broken));
    EXPECT_FALSE(runner->Results().IsTestPassed(broken));
    EXPECT_TRUE(log.Contains("Test: " + broken + "->False"));
    EXPECT_TRUE(runner->Results().IsTestPassed(IdOf("Passing", "Test")));
    EXPECT_EQ(runner->FailedClasses(), std::vector<std::string>{c.brokenTest});
    EXPECT_FALSE(runner->AllPassed());
  }
}

TEST_F(TestRunnerTest, IdsNameTheDeclaringClassAndStayTheSame) {
  detail::RegisterWith<Derived>("Derived", XA_TEST_METHOD(BaseChecks, Shared), XA_TEST_METHOD(Derived, Own));
  const std::vector<std::string> names = TestRunner::GetTestNames();
  ASSERT_EQ(names.size(), 2u);
  // A match by rfind at position 0 is a test for a prefix. Shared was registered through Derived,
  // but its id starts with BaseChecks, the class that declares it.
  EXPECT_EQ(names[0].rfind("BaseChecks.Shared.", 0), 0u) << names[0];
  EXPECT_EQ(names[1].rfind("Derived.Own.", 0), 0u) << names[1];
  // Asking twice has to give equal ids, since results are stored and looked up by them.
  EXPECT_EQ(TestRunner::GetTestNames(), names);
  TestRunner* runner = Run();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"base-shared@1", "derived-own@1"}));
  EXPECT_TRUE(runner->Results().IsTestPassed(names[0]));
}

TEST_F(TestRunnerTest, TestDataAnswersForAbsentAndUnknownTests) {
  // A default TestData holds no results, and both questions are answered with false rather than
  // failing.
  TestData none;
  EXPECT_FALSE(none.IsTestRun("A.B.1"));
  EXPECT_FALSE(none.IsTestPassed("A.B.1"));
  TestRunner::TestState state;
  state.SetTestResult("B.x.1", true);
  state.SetTestResult("A.y.2", false);
  // Three calls leave two entries, because an id is stored once and the later result wins. The
  // data is ordered by id, so A.y.2 comes first although B.x.1 was set before it.
  state.SetTestResult("A.y.2", true);  // replaces
  const TestData data = state.GetTestData();
  ASSERT_EQ(data.tests->size(), 2u);
  EXPECT_EQ((*data.tests)[0].id, "A.y.2");
  EXPECT_TRUE(data.IsTestPassed("A.y.2"));
  EXPECT_FALSE(data.IsTestRun("C.z.3"));
  EXPECT_FALSE(data.IsTestPassed("C.z.3"));
}

// With no class registered (as in the product) the run says that nothing
// ran; it does not report a passed run.
TEST_F(TestRunnerTest, TheAppEntryWithNoClassSaysNoTestRan) {
  engine::LogCapture log;
  // The return value is 0 here as it is for a passed run; the log line is what tells the two
  // apart.
  EXPECT_EQ(RunRegisteredTests(), 0);
  EXPECT_TRUE(log.Contains("Test run ended: no test class is registered, no test was run"));
  EXPECT_FALSE(log.Contains("all passed"));
}

TEST_F(TestRunnerTest, TheAppEntryAnswersNonZeroWhenATestFails) {
  // SetUp emptied the registry, so the saved copy is put back to run the class registered at
  // namespace scope.
  RegisteredTestClasses() = saved_;  // the class registered at namespace scope
  ASSERT_EQ(TestRunner::GetTests().size(), 1u);
  EXPECT_EQ(RunRegisteredTests(), 0);
  ASSERT_EQ(gEvents.size(), 1u);
  // RunRegisteredTests steps its own frames and does not touch the test's counter, so the check
  // covers the name and leaves the frame number open.
  EXPECT_EQ(gEvents[0].rfind("Registered.Check@", 0), 0u);
  detail::RegisterWith<Waiting>("Waiting", XA_TEST_METHOD(Waiting, ThrowsInSecondStep));
  EXPECT_EQ(RunRegisteredTests(), 1);
  // A run that never ends is a failure too.
  detail::RegisterWith<Waiting>("Waiting", XA_TEST_METHOD(Waiting, WaitsThree));
  // Everything but the class registered last is removed, which leaves WaitsThree as the single
  // test and drops the throwing one that would fail the run by itself.
  RegisteredTestClasses().erase(RegisteredTestClasses().begin(), RegisteredTestClasses().end() - 1);
  // The argument limits the number of frames. WaitsThree needs three more after the one it starts
  // in, so 2 cuts it off and gives 1, while 10 lets it finish and gives 0.
  EXPECT_EQ(RunRegisteredTests(2), 1);
  EXPECT_EQ(RunRegisteredTests(10), 0);
}

}  // namespace
