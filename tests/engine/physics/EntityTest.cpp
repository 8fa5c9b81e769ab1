// The entity-component layer: handles, components, buffers, queries, the
// Disabled tag, command buffers and ordered system groups.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/CommandBuffer.h"
#include "engine/physics/EntityManager.h"
#include "engine/physics/World.h"

namespace engine::physics {
namespace {

struct Health {
  int value = 0;
};
struct Speed {
  float value = 0;
};
struct Hit {
  int id = 0;
};

TEST(EntityHandles, DestroyedHandleStaysDeadWhenItsIndexIsReused) {
  EntityManager em;
  const Entity first = em.CreateEntity();
  em.AddComponent(first, Health{7});
  em.AddBuffer<Hit>(first).Add({1});
  ASSERT_TRUE(em.DestroyEntity(first));

  EXPECT_FALSE(em.Exists(first));
  EXPECT_FALSE(em.DestroyEntity(first));
  const Entity reused = em.CreateEntity();
  EXPECT_EQ(reused.index, first.index);
  EXPECT_EQ(reused.version, first.version + 1);
  EXPECT_TRUE(em.Exists(reused));
  // The new entity starts empty and the old handle reaches nothing.
  EXPECT_FALSE(em.HasComponent<Health>(reused));
  EXPECT_FALSE(em.HasBuffer<Hit>(reused));
  EXPECT_EQ(em.TryGetComponent<Health>(first), nullptr);
  EXPECT_FALSE(em.AddComponent(first, Health{1}));
  EXPECT_FALSE(em.HasComponent<Health>(reused));
  EXPECT_FALSE(em.Exists(Entity::Null()));
}

TEST(EntityHandles, ComponentsAndBuffersSurviveOtherEntitiesComingAndGoing) {
  EntityManager em;
  std::vector<Entity> es;
  for (int i = 0; i < 5; ++i) {
    es.push_back(em.CreateEntity());
    em.AddComponent(es.back(), Health{i * 10});
    em.AddBuffer<Hit>(es.back()).Add({i});
  }
  em.DestroyEntity(es[1]);
  em.RemoveComponent<Health>(es[3]);
  for (int i : {0, 2, 4}) {
    EXPECT_EQ(em.GetComponent<Health>(es[size_t(i)]).value, i * 10);
    auto buffer = em.GetBuffer<Hit>(es[size_t(i)]);
    ASSERT_EQ(buffer.Length(), 1u);
    EXPECT_EQ(buffer[0].id, i);
  }
  EXPECT_FALSE(em.HasComponent<Health>(es[3]));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(em.GetComponent<Health>(es[3]), "has no such component");
  EXPECT_FALSE(em.SetComponent(es[3], Health{1}));
}

TEST(EntityQueries, WithWithoutAndDisabledInIndexOrder) {
  EntityManager em;
  std::vector<Entity> es;
  for (int i = 0; i < 6; ++i) es.push_back(em.CreateEntity());
  for (int i : {0, 1, 2, 4, 5}) em.AddComponent(es[size_t(i)], Health{i});
  for (int i : {1, 2, 3, 5}) em.AddComponent(es[size_t(i)], Speed{});
  em.AddBuffer<Hit>(es[5]);
  em.SetEnabled(es[2], false);

  auto both = em.CreateQuery().With<Health, Speed>();
  EXPECT_EQ(both.ToEntityArray(), (std::vector<Entity>{es[1], es[5]}));
  auto healthNoSpeed = em.CreateQuery().With<Health>().Without<Speed>();
  EXPECT_EQ(healthNoSpeed.ToEntityArray(), (std::vector<Entity>{es[0], es[4]}));
  EXPECT_EQ(em.CreateQuery().With<Health>().IncludeDisabled().CalculateEntityCount(), 5u);
  EXPECT_EQ(em.CreateQuery().With<Disabled>().ToEntityArray(), (std::vector<Entity>{es[2]}));
  EXPECT_EQ(em.CreateQuery().WithBuffer<Hit>().ToEntityArray(), (std::vector<Entity>{es[5]}));

  std::vector<int> seen;
  em.CreateQuery().With<Health, Speed>().ForEach<Health, Speed>([&](Entity, Health& h, Speed& s) {
    seen.push_back(h.value);
    s.value = 2.5f;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 5}));
  EXPECT_EQ(em.GetComponent<Speed>(es[5]).value, 2.5f);
  EXPECT_EQ(em.GetComponent<Speed>(es[2]).value, 0.0f);  // disabled: untouched

  em.SetEnabled(es[2], true);
  EXPECT_EQ(both.ToEntityArray(), (std::vector<Entity>{es[1], es[2], es[5]}));
  // Every live entity, disabled or not.
  em.SetEnabled(es[0], false);
  EXPECT_EQ(em.GetAllEntities().size(), 6u);
}

// Queries keep their matches between structural changes; after each kind
// of change they give what a scan of every entity gives.
TEST(EntityQueries, KeptMatchesFollowEveryStructuralChange) {
  EntityManager em;
  std::vector<Entity> es;
  for (int i = 0; i < 8; ++i) es.push_back(em.CreateEntity());
  for (int i : {0, 2, 3, 4, 6}) em.AddComponent(es[size_t(i)], Health{i});
  em.AddComponent(es[3], Speed{});
  auto query = [&] { return em.CreateQuery().With<Health>().Without<Speed>(); };
  auto scan = [&] {
    std::vector<Entity> out;
    for (const Entity e : em.GetAllEntities())
      if (em.HasComponent<Health>(e) && !em.HasComponent<Speed>(e) && !em.IsDisabled(e)) out.push_back(e);
    return out;
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"component added", [&] { em.AddComponent(es[1], Health{1}); }},
      {"component removed", [&] { em.RemoveComponent<Health>(es[0]); }},
      {"excluded component added", [&] { em.AddComponent(es[2], Speed{}); }},
      {"excluded component removed", [&] { em.RemoveComponent<Speed>(es[3]); }},
      {"disabled", [&] { em.SetEnabled(es[4], false); }},
      {"enabled", [&] { em.SetEnabled(es[4], true); }},
      {"destroyed", [&] { em.DestroyEntity(es[6]); }},
      {"made on a freed index", [&] { em.AddComponent(em.CreateEntity(), Health{9}); }},
      {"made on a new index", [&] {
         for (int i = 0; i < 3; ++i) em.AddComponent(em.CreateEntity(), Health{10 + i});
       }},
      {"value overwritten", [&] { em.AddComponent(es[1], Health{5}); }},
  };
  for (const Change& change : changes) {
    ASSERT_EQ(query().ToEntityArray(), scan()) << "before: " << change.what;
    change.apply();
    EXPECT_EQ(query().ToEntityArray(), scan()) << change.what;
    EXPECT_EQ(query().CalculateEntityCount(), scan().size()) << change.what;
    std::vector<Entity> visited;
    query().ForEach<Health>([&](Entity e, Health& h) {
      visited.push_back(e);
      // The component handed over is the entity's own, wherever its store keeps it now.
      EXPECT_EQ(&h, em.TryGetComponent<Health>(e)) << change.what;
    });
    EXPECT_EQ(visited, scan()) << change.what;
  }
  int sum = 0;
  query().ForEach<Health>([&](Entity, Health& h) { sum += h.value; });
  EXPECT_EQ(sum, 5 + 3 + 4 + 9 + 10 + 11 + 12);
}

// A ForEach whose function changes structure meets the later entities as
// they are at the time it reaches them.
TEST(EntityQueries, ForEachThatChangesStructureMeetsTheRestAsTheyStand) {
  EntityManager em;
  std::vector<Entity> es;
  for (int i = 0; i < 6; ++i) es.push_back(em.CreateEntity());
  for (int i : {0, 1, 2, 3, 5}) em.AddComponent(es[size_t(i)], Health{i});
  std::vector<Entity> visited;
  std::vector<int> values;
  em.CreateQuery().With<Health>().ForEach<Health>([&](Entity e, Health& h) {
    visited.push_back(e);
    values.push_back(h.value);
    if (e == es[1]) {
      em.RemoveComponent<Health>(es[2]);
      em.AddComponent(es[4], Health{4});
      em.DestroyEntity(es[5]);
    }
  });
  EXPECT_EQ(visited, (std::vector<Entity>{es[0], es[1], es[3], es[4]}));
  EXPECT_EQ(values, (std::vector<int>{0, 1, 3, 4}));
}

// ForEach may name a component the query does not ask for: entities having
// it get their own, one lacking it stops the pass with an error.
TEST(EntityQueries, ForEachOfAnUnaskedComponent) {
  EntityManager em;
  std::vector<Entity> es;
  for (int i = 0; i < 3; ++i) es.push_back(em.CreateEntity());
  for (int i = 0; i < 3; ++i) em.AddComponent(es[size_t(i)], Health{i});
  em.AddComponent(es[0], Speed{1.5f});
  em.AddComponent(es[2], Speed{2.5f});
  std::vector<float> speeds;
  auto pass = [&] {
    em.CreateQuery().With<Health>().ForEach<Speed>([&](Entity, Speed& s) { speeds.push_back(s.value); });
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(pass(), "has no such component");
  em.AddComponent(es[1], Speed{2});
  speeds.clear();
  pass();
  EXPECT_EQ(speeds, (std::vector<float>{1.5f, 2, 2.5f}));
}

TEST(CommandBuffers, PlaybackRunsCommandsInRecordedOrder) {
  EntityManager em;
  const Entity a = em.CreateEntity();
  const Entity gone = em.CreateEntity();
  em.AddComponent(a, Health{1});

  EntityCommandBuffer cb;
  cb.SetComponent(a, Health{2});
  cb.RemoveComponent<Health>(a);
  cb.AddComponent(a, Health{3});  // removed, then added again: present with 3
  cb.AddComponent(a, Speed{1});
  cb.RemoveComponent<Speed>(a);  // added, then removed: absent
  cb.DestroyEntity(gone);
  cb.AddComponent(gone, Health{9});  // after its destruction: skipped
  cb.DestroyEntity(gone);            // twice: harmless
  const Entity made = cb.CreateEntity();
  cb.AddComponent(made, Speed{4});
  cb.AddBuffer<Hit>(made);
  cb.AppendToBuffer(made, Hit{11});
  cb.AppendToBuffer(made, Hit{12});
  EXPECT_EQ(cb.Count(), 13u);
  // Nothing happens before playback.
  EXPECT_EQ(em.GetComponent<Health>(a).value, 1);
  EXPECT_TRUE(em.Exists(gone));
  EXPECT_EQ(em.EntityCount(), 2u);

  cb.Playback(em);
  EXPECT_TRUE(cb.IsEmpty());
  EXPECT_EQ(em.GetComponent<Health>(a).value, 3);
  EXPECT_FALSE(em.HasComponent<Speed>(a));
  EXPECT_FALSE(em.Exists(gone));
  auto speedy = em.CreateQuery().With<Speed>().ToEntityArray();
  ASSERT_EQ(speedy.size(), 1u);
  EXPECT_EQ(em.GetComponent<Speed>(speedy[0]).value, 4.0f);
  auto hits = em.GetBuffer<Hit>(speedy[0]);
  ASSERT_EQ(hits.Length(), 2u);
  EXPECT_EQ(hits[0].id, 11);
  EXPECT_EQ(hits[1].id, 12);
}

TEST(CommandBuffers, FixedStepBufferPlaysBackAfterTheLastSystem) {
  World world;
  auto& em = world.Entities();
  const Entity e = em.CreateEntity();
  em.AddComponent(e, Health{5});
  bool seenByLater = false;
  world.FixedStepGroup().AddSystem("Destroyer", [&](World& w, float) { w.EndFixedStepCommandBuffer().DestroyEntity(e); },
                                   {.updateAfter = {SystemNames::kExportPhysicsWorld}});
  world.FixedStepGroup().AddSystem("Watcher", [&](World& w, float) { seenByLater = w.Entities().Exists(e); },
                                   {.updateAfter = {"Destroyer"}});
  world.Step();
  EXPECT_TRUE(seenByLater);  // the destruction waited for the end of the step
  EXPECT_FALSE(em.Exists(e));
}

TEST(SystemGroups, OrderFollowsConstraintsAndRegistrationBreaksTies) {
  World world;
  using namespace SystemNames;
  std::vector<std::string> ran;
  auto record = [&](const char* name) { return [&ran, name](World&, float) { ran.push_back(name); }; };
  auto& g = world.FixedStepGroup();
  // Registered out of order on purpose; names refer to later systems too.
  ASSERT_TRUE(g.AddSystem("Glue", record("Glue"), {.updateAfter = {"SlowDown"}}));
  ASSERT_TRUE(g.AddSystem("SlowDown", record("SlowDown"), {.updateAfter = {kExportPhysicsWorld, "Record"}}));
  ASSERT_TRUE(g.AddSystem("Record", record("Record"),
                          {.updateAfter = {kStepPhysicsWorld}, .updateBefore = {kEndFramePhysicsSystem}}));
  ASSERT_TRUE(g.AddSystem("Late", record("Late"), {.updateAfter = {kEndFramePhysicsSystem}}));

  // Whenever several systems may run next, the earliest registered goes first.
  const std::vector<std::string> expected{kBuildPhysicsWorld, kStepPhysicsWorld, kExportPhysicsWorld, "Record",
                                          kEndFramePhysicsSystem, "SlowDown", "Glue", "Late"};
  EXPECT_EQ(g.UpdateOrder(), expected);
  world.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"Record", "SlowDown", "Glue", "Late"}));
  EXPECT_EQ(g.GetSystem("Record")->Name(), "Record");
}

TEST(SystemGroups, CycleAndDuplicateNameAreRefused) {
  World world;
  LogCapture log;
  auto& g = world.SimulationGroup();
  ASSERT_TRUE(g.AddSystem("A", [](World&, float) {}, {.updateBefore = {"B"}}));
  EXPECT_EQ(g.AddSystem("B", [](World&, float) {}, {.updateBefore = {"A"}}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "forms a cycle"));
  EXPECT_EQ(g.GetSystem("B"), nullptr);
  EXPECT_EQ(g.AddSystem("A", [](World&, float) {}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "already registered"));
  EXPECT_EQ(g.UpdateOrder(), (std::vector<std::string>{"A"}));
}

TEST(SystemGroups, SimulationGroupGetsTheFrameTimeAndPlaysBackItsBuffer) {
  World world;
  auto& em = world.Entities();
  const Entity e = em.CreateEntity();
  em.AddComponent(e, Speed{1.0f});
  // A countdown that removes its entity through the end-of-frame buffer.
  world.SimulationGroup().AddSystem("Countdown", [](World& w, float dt) {
    w.Entities().CreateQuery().With<Speed>().ForEach<Speed>([&](Entity x, Speed& s) {
      s.value -= dt;
      if (s.value <= 0) w.EndSimulationCommandBuffer().DestroyEntity(x);
    });
  });
  world.Update(0.4f);
  world.Update(0.4f);
  EXPECT_TRUE(em.Exists(e));
  world.Update(0.4f);
  EXPECT_FALSE(em.Exists(e));
}

}  // namespace
}  // namespace engine::physics
