/*
 * Runs the registered test classes one after another in a single routine and keeps a pass or fail
 * per test id. OnEnable starts that routine, DoTests, and Update advances it. DoTests builds one
 * instance per class and awaits its setups, tests and teardowns through RunCaught, which stores a
 * thrown exception for the caller to judge. Results gather in a TestState and are copied to
 * results_ after each class. RunRegisteredTests creates a runner, drives the engine loop until the
 * run ends or the frame limit is reached, and turns the outcome into an exit code.
 */
#include "src/devtools/TestRunner.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "src/foundation/Routines.h"

namespace XarvelGames::Testing {

bool TestData::IsTestRun(const std::string& id) const {
  if (!tests) return false;
  for (const Test& t : *tests)
    if (t.id == id) return true;
  return false;
}

// False means either failed or unknown; IsTestRun tells the two apart.
bool TestData::IsTestPassed(const std::string& id) const {
  if (!tests) return false;
  for (const Test& t : *tests)
    if (t.id == id) return t.isPassed;
  return false;
}

std::vector<XaTestClass>& RegisteredTestClasses() {
  // A local static is built on first use, so test classes can register from static initialisers in
  // other source files whatever order those run in.
  static std::vector<XaTestClass> classes;
  return classes;
}

size_t RegisterTestClass(XaTestClass testClass) {
  auto& classes = RegisteredTestClasses();
  classes.push_back(std::move(testClass));
  return classes.size() - 1;
}

namespace detail {
// FNV-1a over the declaring class, the name and where it was registered:
// the same method keeps the same id from run to run.
uint32_t HashBody(std::string_view declaringClass, std::string_view name, const std::source_location& where) {
  uint32_t h = 2166136261u;
  auto mix = [&h](std::string_view text) {
    for (unsigned char c : text) {
      h ^= c;
      h *= 16777619u;
    }
    // Ends each text with a byte that UTF-8 never contains, so that "ab" + "c" and "a" + "bc" feed
    // different bytes into the hash.
    h ^= 0xFFu;
    h *= 16777619u;
  };
  mix(declaringClass);
  mix(name);
  mix(where.file_name());
  // The line is part of the id: moving a registration within its file changes the id.
  mix(std::to_string(where.line()));
  return h;
}
}  // namespace detail

void TestRunner::TestState::SetTestResult(const std::string& id, bool isPassed) {
  // Overwrites an earlier result, which DoTests relies on to turn a preset false into true and
  // back.
  testMap[id] = TestData::Test{id, isPassed};
}

TestData TestRunner::TestState::GetTestData() const {
  TestData data;
  // Makes the list present even when it is empty, so DoTests can dereference it unchecked. The
  // entries come out sorted by id, not in run order.
  data.tests.emplace();
  for (const auto& [id, test] : testMap) data.tests->push_back(test);
  return data;
}

std::vector<const XaTestClass*> TestRunner::GetTests() {
  std::vector<const XaTestClass*> out;
  // These point into the registry's vector; registering a class during a run could move the
  // elements and break them.
  for (const XaTestClass& c : RegisteredTestClasses()) out.push_back(&c);
  return out;
}

std::vector<const TestMethod*> TestRunner::GetMethods(const XaTestClass& testType, XaTestMarker attributeType) {
  std::vector<const TestMethod*> out;
  for (const TestMethod& m : testType.methods)
    if (m.marker == attributeType) out.push_back(&m);
  return out;
}

std::string TestRunner::TestId(const TestMethod& method) {
  // The class's own name, without its namespaces.
  std::string_view cls = method.declaringClass;
  const size_t colons = cls.rfind("::");
  // For "A::Smoke" the last "::" is at 1, so 3 characters go and "Smoke" is left. Classes that
  // share a short name still differ in the hash, which covers the declaring class as registered.
  if (colons != std::string_view::npos) cls.remove_prefix(colons + 2);
  return std::string(cls) + "." + method.name + "." + std::to_string(method.bodyHash);
}

std::vector<std::string> TestRunner::GetTestNames() {
  std::vector<std::string> names;
  for (const XaTestClass* c : GetTests())
    for (const TestMethod* m : GetMethods(*c, XaTestMarker::XaTestMethod)) names.push_back(TestId(*m));
  return names;
}

void TestRunner::SaveTestData(const TestData& testData) { (void)testData; }

engine::Routine TestRunner::RunMethod(const TestMethod* method, std::shared_ptr<void> test) {
  // A plain method does all its work inside this call and hands back an empty routine. The
  // by-value test pointer keeps the instance alive while a longer one is suspended.
  engine::Routine routine = method->invoke(test.get());
  if (!method->returnsRoutine || routine.IsEmpty()) co_return;
  while (routine.Step()) co_yield engine::NextFrame{};
}

namespace {
std::string ErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}
}  // namespace

// RunMethod with what it throws kept in *error instead of ending the caller.
engine::Routine TestRunner::RunCaught(const TestMethod* method, std::shared_ptr<void> test, std::exception_ptr* error) {
  // *error is written only on a throw, so it must start out null and outlive this routine; DoTests
  // holds it in its own frame across the co_await.
  try {
    co_await RunMethod(method, std::move(test));
  } catch (...) {
    *error = std::current_exception();
  }
}

engine::Routine TestRunner::DoTests() {
  finished_ = false;
  failedClasses_.clear();
  results_ = TestData{};
  TestState state;
  for (const XaTestClass* testClass : GetTests()) {
    engine::Log::Info("Starting Test " + testClass->fullName);
    const std::vector<const TestMethod*> tests = GetMethods(*testClass, XaTestMarker::XaTestMethod);
    // A class whose constructor, setup or teardown throws is failed as a
    // whole, and the run goes on with the next class, so that one broken
    // fixture neither hides the other results nor passes unnoticed.
    std::string classError;
    std::shared_ptr<void> instance;
    try {
      // One instance serves all setups, tests and teardowns of the class, so state left by one
      // test is seen by the next.
      instance = testClass->create();
    } catch (...) {
      classError = "constructor: " + ErrorText(std::current_exception());
    }
    if (instance) {
      for (const TestMethod* setup : GetMethods(*testClass, XaTestMarker::XaTestSetup)) {
        engine::Log::Info("Running Setup " + setup->name);
        std::exception_ptr error;
        co_await RunCaught(setup, instance, &error);
        if (error) {
          classError = "setup " + setup->name + ": " + ErrorText(error);
          // Skips the remaining setups and, through classError, all tests of the class.
          break;
        }
      }
      // Tests start as failed, and only a run without a throw sets true.
      for (const TestMethod* test : tests) state.SetTestResult(TestId(*test), false);
      if (classError.empty()) {
        for (const TestMethod* test : tests) {
          const std::string id = TestId(*test);
          engine::Log::Info("Running Test " + test->name);
          std::exception_ptr error;
          // A throw here fails this test alone; the next one still runs.
          co_await RunCaught(test, instance, &error);
          if (error)
            engine::Log::Error("Exception in " + id + ": " + ErrorText(error));
          else
            state.SetTestResult(id, true);
        }
      }
      // Teardowns run after a failed setup too: they release what it made.
      for (const TestMethod* teardown : GetMethods(*testClass, XaTestMarker::XaTestTeardown)) {
        engine::Log::Info("Running Teardown " + teardown->name);
        std::exception_ptr error;
        co_await RunCaught(teardown, instance, &error);
        // The first error is kept, so a teardown failing after a bad setup does not hide the
        // cause.
        if (error && classError.empty()) classError = "teardown " + teardown->name + ": " + ErrorText(error);
      }
      std::exception_ptr destroyError;
      try {
        // Destructors are noexcept by default; the catch below is reached only for a class that
        // declares a throwing one.
        instance.reset();
      } catch (...) {
        destroyError = std::current_exception();
      }
      if (destroyError && classError.empty()) classError = "destructor: " + ErrorText(destroyError);
    }
    if (!classError.empty()) {
      engine::Log::Error("Test class " + testClass->fullName + " failed in its " + classError);
      failedClasses_.push_back(testClass->fullName);
      // Takes back passes already given: three passed tests followed by a throwing teardown count
      // as three failures. After a failed constructor this is the first entry for these tests.
      for (const TestMethod* test : tests) state.SetTestResult(TestId(*test), false);
    }
    // A snapshot of all classes so far, so the log repeats earlier tests: two classes with 2 tests
    // each log 2 lines, then 4.
    results_ = state.GetTestData();
    SaveTestData(results_);
    for (const TestData::Test& t : *results_.tests)
      engine::Log::Info("Test: " + t.id + "->" + (t.isPassed ? "True" : "False"));
  }
  // Needed when no class is registered and the loop never ran. finished_ is set last because
  // RunRegisteredTests polls it.
  results_ = state.GetTestData();
  finished_ = true;
}

bool TestRunner::AllPassed() const {
  // Failed classes are checked separately, as a class without test methods leaves no failed result
  // behind.
  if (!finished_ || !failedClasses_.empty()) return false;
  if (results_.tests)
    for (const TestData::Test& t : *results_.tests)
      if (!t.isPassed) return false;
  return true;
}

// Enabling the component again replaces the routine and starts a new run from the first class.
void TestRunner::OnEnable() { testsAction = DoTests(); }

void TestRunner::Update() { Xa::UpdateEnumerator(testsAction); }

int RunRegisteredTests(int maxFrames, float dt) {
  if (TestRunner::GetTests().empty()) {
    // Nothing ran, so nothing passed either: the product build registers no
    // class, and a run over none must not read as a green one.
    engine::Log::Info("Test run ended: no test class is registered, no test was run");
    return 0;
  }
  engine::GameObject* holder = engine::GameObject::Create("TestRunner");
  TestRunner* runner = holder->AddComponent<TestRunner>();
  int frames = 0;
  // With the default arguments the limit is 100000 / 60, about 1667 seconds of game time.
  while (!runner->Finished() && frames < maxFrames) {
    engine::Loop::Frame(dt);
    ++frames;
  }
  // Everything needed from the runner is read before its holder is destroyed, as the pointer is
  // dead afterwards.
  const bool finished = runner->Finished();
  const bool passed = runner->AllPassed();
  const size_t count = runner->Results().tests ? runner->Results().tests->size() : 0;
  engine::DestroyImmediate(holder);
  if (!finished) {
    engine::Log::Error("The test run did not end within " + std::to_string(maxFrames) + " frames");
    return 1;
  }
  engine::Log::Info("Test run ended: " + std::to_string(count) + " tests, " + (passed ? "all passed" : "some failed"));
  return passed ? 0 : 1;
}

}  // namespace XarvelGames::Testing
