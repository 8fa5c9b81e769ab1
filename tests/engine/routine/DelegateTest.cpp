/*
 * Pins down when two delegates count as equal and how an event uses that equality to remove
 * handlers. Handlers append to a shared log, so the order and number of calls can be compared as a
 * list of strings.
 */
#include "engine/core/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Delegate;

// The log is borrowed and must outlive the target.
struct Target {
  std::vector<std::string>* log;
  void A(const std::string& s) { log->push_back("A" + s); }
  void B(const std::string& s) { log->push_back("B" + s); }
  int Get() const { return 7; }
};

void Free(const std::string&) {}
void OtherFree(const std::string&) {}

TEST(DelegateTest, IdentityIsTargetAndMethod) {
  std::vector<std::string> log;
  Target t1{&log}, t2{&log};
  using D = Delegate<void(const std::string&)>;
  EXPECT_TRUE(D(&t1, &Target::A) == D(&t1, &Target::A));
  EXPECT_FALSE(D(&t1, &Target::A) == D(&t1, &Target::B));
  EXPECT_FALSE(D(&t1, &Target::A) == D(&t2, &Target::A));
  EXPECT_TRUE(D(&Free) == D(&Free));
  EXPECT_FALSE(D(&Free) == D(&OtherFree));
  const D lambda([&](const std::string& s) { log.push_back("L" + s); });
  const D copy = lambda;
  EXPECT_TRUE(copy == lambda);
  // Equality follows the stored callable, not its behaviour: a copy equals its source, but two
  // separately written lambdas differ even when both do nothing.
  EXPECT_FALSE(D([](const std::string&) {}) == D([](const std::string&) {}));
  EXPECT_TRUE(D() == D(nullptr));
  EXPECT_TRUE(D() == nullptr);
  EXPECT_FALSE(D(&t1, &Target::A) == D());
  D(&t1, &Target::A)("x");
  copy("y");
  EXPECT_EQ(log, (std::vector<std::string>{"Ax", "Ly"}));
  EXPECT_THROW(D()("z"), std::bad_function_call);
  EXPECT_EQ((Delegate<int()>(&t1, &Target::Get)()), 7);
}

TEST(EventTest, AddRemoveByIdentityAndRaiseOnASnapshot) {
  std::vector<std::string> log;
  Target t{&log};
  engine::Event<void(const std::string&)> ev;
  // The handler list goes A B A, then A B after the first removal, and B after the second.
  ev += {&t, &Target::A};
  ev += {&t, &Target::B};
  ev += {&t, &Target::A};
  ev -= {&t, &Target::A};  // the last occurrence goes
  ev.Invoke("1");
  EXPECT_EQ(log, (std::vector<std::string>{"A1", "B1"}));
  ev -= {&t, &Target::A};
  ev -= {&t, &Target::A};  // absent: nothing happens
  EXPECT_EQ(ev.Count(), 1u);
  // A handler removing itself while raised does not disturb this raise.
  log.clear();
  engine::Event<void(const std::string&)> self;
  // Declared before the lambda is assigned, because the lambda captures it by reference to remove
  // itself.
  engine::Delegate<void(const std::string&)> remover;
  remover = [&](const std::string& s) {
    log.push_back("r" + s);
    self -= remover;
  };
  self += remover;
  self += {&t, &Target::B};
  // The handler after the removed one still runs, giving r2 and B2; the next raise reaches B
  // alone.
  self.Invoke("2");
  self.Invoke("3");
  EXPECT_EQ(log, (std::vector<std::string>{"r2", "B2", "B3"}));
}

}  // namespace
