// Same inputs, same bits: a throw of eight balls over a terrain hashes the
// same in two worlds of one process and in a freshly started process.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestWorld.h"

extern char** environ;

namespace engine::physics {
namespace {

using namespace testing;

uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;  // FNV-1a
  return h;
}

// Builds the scene, throws, steps `steps` times and hashes every pose and
// velocity bit, plus the events of every step.
uint64_t SimulateThrow(int steps) {
  World w;
  const int size = 48;
  std::vector<float> heights(size_t(size * size));
  for (int z = 0; z < size; ++z)
    for (int x = 0; x < size; ++x) {
      const float fx = float(x);
      const float fz = float(z);
      heights[size_t(x + z * size)] = 0.004f * fx + 0.02f * std::sin(fx * 0.7f) * std::cos(fz * 0.5f);
    }
  BodyDesc ground;
  ground.motionType = MotionType::Static;
  ground.collider = Collider::CreateTerrain(heights, size, size, {0.1f, 1, 0.1f}, {},
                                            MakeMaterial(0.8f, 0.1f, CombinePolicy::Minimum, CombinePolicy::Minimum));
  ground.position = {-2.4f, 0, -2.4f};
  CreateBody(w.Entities(), ground);
  for (float x : {-2.4f, 2.3f}) {
    BodyDesc board;
    board.motionType = MotionType::Static;
    board.collider = Collider::CreateBox({{}, {}, {0.05f, 0.3f, 4.8f}});
    board.position = {x, 0.1f, 0};
    CreateBody(w.Entities(), board);
  }
  std::vector<Entity> balls;
  for (int i = 0; i < 8; ++i) {
    const float fi = float(i);
    const float speed = 3.0f + 0.2f * fi;
    const float angle = -0.3f + 0.08f * fi;
    const Vec3 velocity{speed * std::sin(angle), 0.5f, speed * std::cos(angle) * 0.3f};
    const Entity b = AddBall(w, {-1.8f + 0.12f * fi, 0.4f, -1.0f + 0.25f * fi}, velocity,
                             MakeMaterial(0.6f, 0.7f, CombinePolicy::GeometricMean,
                                          i == 3 ? CombinePolicy::Maximum : CombinePolicy::GeometricMean));
    w.Entities().GetComponent<PhysicsVelocity>(b).angular = {-velocity.z * 20, 0, velocity.x * 20};
    balls.push_back(b);
  }
  uint64_t h = 1469598103934665603ull;
  for (int s = 0; s < steps; ++s) {
    w.Step();
    for (const auto& ev : w.Physics().CollisionEvents()) {
      h = HashBytes(h, &ev.entityA, sizeof ev.entityA);
      h = HashBytes(h, &ev.entityB, sizeof ev.entityB);
      h = HashBytes(h, &ev.estimatedImpulse, sizeof ev.estimatedImpulse);
    }
  }
  for (Entity b : balls) {
    auto& em = w.Entities();
    h = HashBytes(h, &em.GetComponent<Translation>(b), sizeof(Translation));
    h = HashBytes(h, &em.GetComponent<Rotation>(b), sizeof(Rotation));
    h = HashBytes(h, &em.GetComponent<PhysicsVelocity>(b), sizeof(PhysicsVelocity));
  }
  return h;
}

constexpr int kSteps = 300;
constexpr const char* kChildEnv = "BOCCE_PHYSICS_HASH_FILE";

TEST(Determinism, TwoWorldsInOneProcessGiveTheSameBits) {
  const uint64_t first = SimulateThrow(kSteps);
  const uint64_t second = SimulateThrow(kSteps);
  EXPECT_EQ(first, second);
  // The hash does follow the simulation: a shorter run differs.
  EXPECT_NE(first, SimulateThrow(kSteps - 1));
}

// Run by the test below in a new process (fresh address layout); writes its hash.
TEST(Determinism, ChildWritesItsHash) {
  const char* path = std::getenv(kChildEnv);
  if (!path) GTEST_SKIP() << "only runs as the child of FreshProcessGivesTheSameBits";
  std::ofstream(path) << SimulateThrow(kSteps);
}

TEST(Determinism, FreshProcessGivesTheSameBits) {
  if (std::getenv(kChildEnv)) GTEST_SKIP();
  char dir[] = "/tmp/physics-hash-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/hash";
  const std::string envEntry = std::string(kChildEnv) + "=" + file;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(envEntry.c_str()));
  env.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=Determinism.ChildWritesItsHash";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  uint64_t childHash = 0;
  std::ifstream(file) >> childHash;
  std::remove(file.c_str());
  rmdir(dir);
  EXPECT_EQ(childHash, SimulateThrow(kSteps));
}

}  // namespace
}  // namespace engine::physics
