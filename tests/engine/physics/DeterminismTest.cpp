// Same inputs, same bits: a throw of eight balls over a terrain hashes the
// same in two worlds of one process and in a freshly started process.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/engine/physics/ThrowHash.h"

extern char** environ;

namespace engine::physics {
namespace {

using testing::kThrowSteps;
using testing::SimulateThrow;

TEST(Determinism, TwoWorldsInOneProcessGiveTheSameBits) {
  const uint64_t first = SimulateThrow(kThrowSteps);
  const uint64_t second = SimulateThrow(kThrowSteps);
  EXPECT_EQ(first, second);
  // The hash does follow the simulation: a shorter run differs.
  EXPECT_NE(first, SimulateThrow(kThrowSteps - 1));
}

// The child is a program of its own (HashChild.cpp), not a case of this one.
TEST(Determinism, FreshProcessGivesTheSameBits) {
  char dir[] = "/tmp/physics-hash-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/hash";
  std::string child = BOCCE_PHYSICS_HASH_CHILD;
  char* argv[] = {child.data(), file.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, child.c_str(), nullptr, nullptr, argv, environ), 0) << child;
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
  uint64_t childHash = 0;
  std::ifstream(file) >> childHash;
  std::remove(file.c_str());
  rmdir(dir);
  EXPECT_NE(childHash, 0u) << "the child wrote no hash";
  EXPECT_EQ(childHash, SimulateThrow(kThrowSteps));
}

}  // namespace
}  // namespace engine::physics
