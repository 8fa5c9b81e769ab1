#pragma once
// The in-game test runner: test classes that a developer build adds register
// themselves (C++ has no attributes to discover them by), and a TestRunner
// component runs each class's setup, test and teardown methods in turn, a
// method returning a routine over several frames, and logs pass or fail per
// test as "Test: {id}->True/False". It sits beside the unit tests, for tests
// that need the running engine.
//
//   class Smoke { public: void Init(); engine::Routine Waits(); void Done(); };
//   XA_TEST_CLASS(Smoke,
//     XA_TEST_SETUP(Smoke, Init),
//     XA_TEST_METHOD(Smoke, Waits),
//     XA_TEST_TEARDOWN(Smoke, Done));
//
// Methods are listed in declaration order; a base class's methods can be
// listed with the base as their declaring class (XA_TEST_METHOD(Base, M)).
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"

namespace XarvelGames::Testing {

// The markers: which list of its class a registered method belongs to.
enum class XaTestMarker { XaTestSetup, XaTestMethod, XaTestTeardown };

struct TestData {
  struct Test {
    std::string id;
    bool isPassed = false;
  };
  std::optional<std::vector<Test>> tests;

  bool IsTestRun(const std::string& id) const;
  bool IsTestPassed(const std::string& id) const;
};

// One registered method: its marker, names, and how to call it on an
// instance of its test class (the result is empty for a plain method).
struct TestMethod {
  XaTestMarker marker = XaTestMarker::XaTestMethod;
  std::string name;
  std::string declaringClass;
  bool returnsRoutine = false;
  uint32_t bodyHash = 0;  // stands for the method's body: one id per method
  std::function<engine::Routine(void* instance)> invoke;
};

// One registered test class.
struct XaTestClass {
  std::string fullName;
  std::function<std::shared_ptr<void>()> create;
  std::vector<TestMethod> methods;
};

// The classes registered so far, in registration order.
std::vector<XaTestClass>& RegisteredTestClasses();
// Registers a class; returns its position (so a static can hold it).
size_t RegisterTestClass(XaTestClass testClass);

namespace detail {
uint32_t HashBody(std::string_view declaringClass, std::string_view name, const std::source_location& where);

template <class T, class B, class R>
TestMethod MakeMethod(XaTestMarker marker, R (B::*method)(), const char* declaringClass, const char* name,
                      std::source_location where) {
  static_assert(std::is_base_of_v<B, T>, "a test method must belong to the test class or one of its bases");
  static_assert(std::is_void_v<R> || std::is_same_v<R, engine::Routine>,
                "a test method returns nothing or an engine::Routine");
  TestMethod m;
  m.marker = marker;
  m.name = name;
  m.declaringClass = declaringClass;
  m.returnsRoutine = std::is_same_v<R, engine::Routine>;
  m.bodyHash = HashBody(declaringClass, name, where);
  m.invoke = [method](void* instance) -> engine::Routine {
    T* self = static_cast<T*>(instance);
    if constexpr (std::is_void_v<R>) {
      (self->*method)();
      return engine::Routine();
    } else {
      return (self->*method)();
    }
  };
  return m;
}

template <class T>
XaTestClass MakeClass(const char* fullName, std::vector<TestMethod> methods) {
  static_assert(std::is_default_constructible_v<T>, "a test class needs a parameterless constructor");
  return XaTestClass{fullName, [] { return std::shared_ptr<void>(std::make_shared<T>()); }, std::move(methods)};
}
}  // namespace detail

#define XA_TEST_BIND_(marker, Declaring, Method)                                                           \
  [](auto* tag) {                                                                                            \
    using TestClassT = std::remove_pointer_t<decltype(tag)>;                                                 \
    return ::XarvelGames::Testing::detail::MakeMethod<TestClassT>(marker, &Declaring::Method, #Declaring,   \
                                                                  #Method, std::source_location::current()); \
  }
#define XA_TEST_SETUP(Declaring, Method) \
  XA_TEST_BIND_(::XarvelGames::Testing::XaTestMarker::XaTestSetup, Declaring, Method)
#define XA_TEST_METHOD(Declaring, Method) \
  XA_TEST_BIND_(::XarvelGames::Testing::XaTestMarker::XaTestMethod, Declaring, Method)
#define XA_TEST_TEARDOWN(Declaring, Method) \
  XA_TEST_BIND_(::XarvelGames::Testing::XaTestMarker::XaTestTeardown, Declaring, Method)

namespace detail {
template <class T, class... Binders>
size_t RegisterWith(const char* fullName, Binders... binders) {
  std::vector<TestMethod> methods;
  (methods.push_back(binders(static_cast<T*>(nullptr))), ...);
  return RegisterTestClass(MakeClass<T>(fullName, std::move(methods)));
}
}  // namespace detail

#define XA_TEST_CONCAT2_(a, b) a##b
#define XA_TEST_CONCAT_(a, b) XA_TEST_CONCAT2_(a, b)
// At namespace scope: registers Class (named by its spelling) with the
// methods given, in order.
#define XA_TEST_CLASS(Class, ...)                                                                   \
  [[maybe_unused]] static const size_t XA_TEST_CONCAT_(xaTestClassRegistration_, __LINE__) =        \
      ::XarvelGames::Testing::detail::RegisterWith<Class>(#Class __VA_OPT__(, ) __VA_ARGS__)

class TestRunner : public engine::Cloneable<TestRunner> {
 public:
  class TestState {
   public:
    std::map<std::string, TestData::Test> testMap;

    void SetTestResult(const std::string& id, bool isPassed);
    TestData GetTestData() const;
  };

  engine::RoutineField testsAction;

  // Every registered class, in registration order.
  static std::vector<const XaTestClass*> GetTests();
  static std::vector<const TestMethod*> GetMethods(const XaTestClass& testType, XaTestMarker attributeType);
  // "{class}.{method}.{hash}" with the method's declaring class.
  static std::string TestId(const TestMethod& method);
  static std::vector<std::string> GetTestNames();
  // A hook for keeping results; keeps nothing.
  static void SaveTestData(const TestData& testData);

  engine::Routine RunMethod(const TestMethod* method, std::shared_ptr<void> test);
  engine::Routine DoTests();

  // The results of the latest run so far, and whether it has ended.
  const TestData& Results() const { return results_; }
  bool Finished() const { return finished_; }
  // The classes whose constructor, setup or teardown threw in the latest run.
  const std::vector<std::string>& FailedClasses() const { return failedClasses_; }
  // The run ended and neither a test nor a class failed.
  bool AllPassed() const;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine RunCaught(const TestMethod* method, std::shared_ptr<void> test, std::exception_ptr* error);

  TestData results_;
  std::vector<std::string> failedClasses_;
  bool finished_ = false;
};

// Runs every registered class on a runner of its own, one frame of `dt`
// per step, until the run ends or `maxFrames` pass. 0 when every test
// passed, 1 otherwise. The results are in the engine log; with no class
// registered it says so (and answers 0: nothing failed).
int RunRegisteredTests(int maxFrames = 100000, float dt = 1.0f / 60.0f);

}  // namespace XarvelGames::Testing
