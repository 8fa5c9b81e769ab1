// The effect behaviours' maths over frames of 1/60 s: one table of cases,
// each a set-up, a number of seconds and the expected value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Camera.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/scenefile/SceneFile.h"
#include "src/frontend/Effects.h"
#include "tests/common/FramePump.h"

namespace {

// The step is a float, so dividing a time by it seldom gives an exact whole number; Seconds rounds
// for that reason.
constexpr float kFrame = 1 / 60.0f;

// Turns a time into whole frames. Rounding matters: a quotient just under 90 for 1.5 s would lose
// a frame if it were cut off. A time of 0 asks for no frames, so such a case checks what the
// set-up alone has done.
void Seconds(float s) {
  test_common::Frames(static_cast<int>(std::lround(s / kFrame)), kFrame);
}

// The set-up runs before the frames and hands back a reader that is called after them, so the
// value is taken fresh at the end and not when the case is built.
struct EffectCase {
  const char* name;
  std::function<std::function<float()>(engine::GameObject*)> setUp;  // returns the value to read
  float seconds;
  float expected;
  float tolerance;
};

// The reader keeps a raw pointer to the image, so it may only be called while go is alive. The
// fields are filled in with the object already active, which suits a behaviour that reads them as
// frames run.
std::function<float()> Alpha(engine::GameObject* go, float from, float to, float duration) {
  auto* image = go->AddComponent<engine::Image>();
  auto* anim = go->AddComponent<AlphaAnim>();
  anim->fromAlpha = from;
  anim->toAlpha = to;
  anim->duration = duration;
  return [image] { return image->color.a; };
}

// Reads only the x offset, so the y part of the speed goes unchecked by these cases.
std::function<float()> Uv(engine::GameObject* go, engine::Vector2 speed) {
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto* anim = go->AddComponent<UVOffsetAnim>();
  anim->offsetSpeed = speed;
  return [renderer] { return renderer->GetMaterial()->mainTextureOffset.x; };
}

// The defaults sweep x from -100 to 100, 200 units at 200 per second, so one sweep lasts 1 s. The
// shine reference is left unset and the reader watches go itself.
std::function<float()> Shine(engine::GameObject* go, float offset = 100, float speed = 200) {
  go->SetActive(false);  // the fields are scene data, set before it wakes
  auto* shine = go->AddComponent<ShineMove>();
  shine->offset = offset;
  shine->speed = speed;
  // Waking is what places the shine: the case of 0 s expects x = -100 without a frame having run.
  go->SetActive(true);
  return [go] { return go->GetTransform()->LocalPosition().x; };
}

// Sets only the time for a rotation; the axis stays at its default.
std::function<float()> Turn(engine::GameObject* go, float timeForOne) {
  go->AddComponent<AnimRotateTransform>()->timeForOneRotation = timeForOne;
  return [go] {
    // The angle turned about y, 0..360.
    const engine::Vector3 f = go->GetTransform()->Rotation() * engine::Vector3(0, 0, 1);
    // The turned forward vector's z is the cosine of the angle. Rounding can push it a hair past
    // 1, where acos gives NaN, hence the clamp. acos yields 0 to 180 with no direction, so a case
    // has to stay within half a turn: 0.5 s of a 2 s rotation reads 90.
    return std::acos(std::clamp(f.z, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
  };
}

TEST(EffectsTest, MathsOverTime) {
  // Alpha runs there and back: from 0.2 to 1 it is 0.6 at 0.5 s and 0.2 again at 2 s. With
  // duration 2 it has already reached its end at 1.5 s, not 1.5 / 2 of the way. The uv offset
  // wraps and keeps its sign: 0.4 x 2.6 = 1.04 reads 0.04, and the negative speed reads -0.04. The
  // shine moves about 3.3 units a frame, so a tolerance of 4 on the second sweep allows one frame
  // of slip.
  const EffectCase cases[] = {
      {"moving script", [](engine::GameObject* go) {
         go->AddComponent<MovingScript>()->velocity = engine::Vector3(2, 0, 0);
         return std::function<float()>([go] { return go->GetTransform()->Position().x; });
       }, 1.5f, 3.0f, 1e-3f},
      {"alpha duration 1 at 0.5 s", [](auto go) { return Alpha(go, 0.2f, 1, 1); }, 0.5f, 0.6f, 1e-3f},
      {"alpha duration 1 back at 2 s", [](auto go) { return Alpha(go, 0.2f, 1, 1); }, 2.0f, 0.2f, 1e-3f},
      {"alpha duration 1 at 1.5 s", [](auto go) { return Alpha(go, 0, 1, 1); }, 1.5f, 0.5f, 1e-3f},
      {"alpha duration 0 stays", [](auto go) { return Alpha(go, 0.3f, 1, 0); }, 1.0f, 0.3f, 1e-6f},
      {"alpha duration 2 holds the end", [](auto go) { return Alpha(go, 0, 0.8f, 2); }, 1.5f, 0.8f, 1e-6f},
      {"uv 0.4 after half a second", [](auto go) { return Uv(go, {0.4f, 0}); }, 0.5f, 0.2f, 1e-3f},
      {"uv 0.4 wraps past 1", [](auto go) { return Uv(go, {0.4f, 0}); }, 2.6f, 0.04f, 1e-3f},
      {"uv -0.4 runs negative", [](auto go) { return Uv(go, {-0.4f, 0}); }, 2.4f, -0.96f, 1e-3f},
      {"uv -0.4 wraps below -1", [](auto go) { return Uv(go, {-0.4f, 0}); }, 2.6f, -0.04f, 1e-3f},
      {"turn of 2 s per rotation", [](auto go) { return Turn(go, 2); }, 0.5f, 90.0f, 0.05f},
      {"turn of 0 does not turn", [](auto go) { return Turn(go, 0); }, 1.0f, 0.0f, 1e-4f},
      {"shine at the start", [](auto go) { return Shine(go); }, 0.0f, -100.0f, 1e-3f},
      {"shine half way", [](auto go) { return Shine(go); }, 0.5f, 0.0f, 2.0f},
      {"shine at the end", [](auto go) { return Shine(go); }, 1.0f, 100.0f, 2.0f},
      {"shine sweeps again", [](auto go) { return Shine(go); }, 1.55f, 10.0f, 4.0f},
      // No positive sweep: the frames still end, the shine stays at -offset.
      {"shine with a negative offset idles", [](auto go) { return Shine(go, -100, 200); }, 1.0f, 100.0f, 1e-3f},
      {"shine with a negative speed idles", [](auto go) { return Shine(go, 100, -200); }, 1.0f, -100.0f, 1e-3f},
      {"sprite fits the screen's width", [](engine::GameObject* go) {
         // The camera has to exist before go wakes, because this case runs no frames and the scale
         // must come from waking alone.
         engine::GameObject* cam = engine::GameObject::Create("Main Camera");
         auto* camera = cam->AddComponent<engine::Camera>();
         camera->isMain = true;
         camera->orthographic = true;
         // This is half the view's height, which makes the view 10 units high.
         camera->orthographicSize = 5;
         // Kept inactive until the sprite has its bounds, since the fit divides by their width of
         // 4.
         go->SetActive(false);
         go->AddComponent<engine::SpriteRenderer>()->boundsSize = engine::Vector2(4, 2);
         go->AddComponent<ResizeSpriteToFitScreen>();
         go->SetActive(true);
         // 10 units high on 1280 x 720: 10 / 720 x 1280 / 4 wide.
         return std::function<float()>([go] { return go->GetTransform()->LocalScale().x; });
       }, 0.0f, 10.0f / 720 * 1280 / 4, 1e-4f},
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Loop::Reset();
    engine::GameObject* go = engine::GameObject::Create("Effect");
    // Kept until the frames have run; calling it here would give the starting value.
    const std::function<float()> read = c.setUp(go);
    Seconds(c.seconds);
    EXPECT_NEAR(read(), c.expected, c.tolerance);
  }
}

// A shine whose offset is not a number has no sweep either: its frames end
// (a loop that never yields would hang here).
TEST(EffectsTest, AShineWithoutANumberForItsOffsetLetsEveryFrameEnd) {
  engine::Loop::Reset();
  engine::GameObject* go = engine::GameObject::Create("Effect");
  const std::function<float()> read = Shine(go, std::nanf(""), 200);
  // Getting past these 30 frames is itself part of the check.
  Seconds(0.5f);
  // The start position is -offset, which is NaN here. NaN equals nothing, itself included, so a
  // comparison with an expected value could not pass.
  EXPECT_TRUE(std::isnan(read()));
  // The behaviour idles but is not switched off.
  EXPECT_TRUE(go->GetComponent<ShineMove>()->IsActiveAndEnabled());
}

TEST(EffectsTest, ParticleEffectsPullToTheTargetAndEndThemselves) {
  engine::Loop::Reset();
  engine::GameObject* go = engine::GameObject::Create("Particles");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->maxParticles = 4;
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->GetTransform()->SetPosition(engine::Vector3(10, 0, 0));
  auto* fromTo = go->AddComponent<FromToParticleAttractor>();
  fromTo->target = target->GetTransform();
  // One young particle, one half way through its pull (start lifetime 2,
  // pull from 1 s left; 0.5 s left is half way).
  ps->particles = {{engine::Vector3(0, 0, 0), {}, 1.5f, 2}, {engine::Vector3(0, 2, 0), {}, 1.0f, 2}};
  // This frame sees the second particle with exactly 1 s left, so its pull starts from (0, 2, 0).
  engine::Loop::Frame(kFrame);
  EXPECT_EQ(ps->particles[0].position, engine::Vector3(0, 0, 0)) << "a young particle is untouched";
  EXPECT_EQ(fromTo->numParticlesAlive, 2);
  // Lifetimes are set by hand to put the pull at an exact point; the tight tolerances rely on the
  // frame using the value as set.
  ps->particles[1].remainingLifetime = 0.5f;
  engine::Loop::Frame(kFrame);
  // Half way from (0, 2, 0) to the target at (10, 0, 0) is (5, 1, 0).
  EXPECT_NEAR(ps->particles[1].position.x, 5, 1e-4);
  EXPECT_NEAR(ps->particles[1].position.y, 1, 1e-4);
  // The slot reused by a new particle starts its pull from its own place.
  ps->particles[1] = {engine::Vector3(0, -4, 0), {}, 2.0f, 3};
  // The new particle must be seen once before its pull, so that its own place and 2 s left replace
  // what the slot held.
  engine::Loop::Frame(kFrame);
  ps->particles[1].remainingLifetime = 1.0f;  // half way from the 2 s left where it was last seen unpulled
  engine::Loop::Frame(kFrame);
  EXPECT_NEAR(ps->particles[1].position.x, 5, 1e-4);
  // Half way from y = -4 to 0. Had the slot kept the old start at y = 2, this would read 1.
  EXPECT_NEAR(ps->particles[1].position.y, -2, 1e-4);

  engine::GameObject* life = engine::GameObject::Create("Lifetime");
  auto* lps = life->AddComponent<engine::ParticleSystem>();
  auto* attractor = life->AddComponent<LifetimeParticleAttractor>();
  attractor->target = target->GetTransform();
  attractor->useRemainingTime = true;
  lps->particles = {{engine::Vector3(0, 0, 0), engine::Vector3(4, 0, 0), 0.25f, 1}};
  engine::Loop::Frame(kFrame);  // half way through its pull: t = 0.5
  EXPECT_NEAR(lps->particles[0].position.x, 5, 1e-4);
  // The velocity fades by the same t as the position moves: 4 x (1 - 0.5) = 2.
  EXPECT_NEAR(lps->particles[0].velocity.x, 2, 1e-4);

  // Added only now, so the pull above is checked without it.
  life->AddComponent<DestroyParticleSystemAfterFinish>();
  // The raw pointer says nothing about whether the object still exists, so the Ref is asked
  // instead. Once the object is gone, life, lps and attractor must not be touched.
  const engine::Ref<engine::GameObject> handle(life);
  engine::Loop::Frame(kFrame);
  EXPECT_TRUE(handle.IsLive()) << "still emitting";
  lps->isEmitting = false;
  // Emission is stopped and the last particle removed before the same frame, and that one frame is
  // enough to end the object.
  lps->particles.clear();
  engine::Loop::Frame(kFrame);
  EXPECT_FALSE(handle.IsLive()) << "finished: the object is gone";
}

// Scene files create every behaviour by its name with its fields; the
// shine made from a file sweeps as one made in code does, and a clone keeps
// the fields with its references moved onto the clone's own objects.
TEST(EffectsTest, SceneFilesCreateEveryBehaviourWithItsFields) {
  engine::Loop::Reset();
  // Must come before Build, which looks up the behaviours by the type names in the file.
  RegisterEffectTypes();
  const nlohmann::json doc = engine::SceneFile::Parse(R"({"format": "bocce-scene", "version": 1, "objects": [
    {"name": "Decor", "id": "decor", "components": [
      {"type": "MovingScript", "fields": {"velocity": [1, 2, 3]}},
      {"type": "RandomRotateOnEnable", "fields": {"rotationAxis": [0, 0, 1], "minRotation": 10, "maxRotation": 20}},
      {"type": "AnimRotateTransform", "fields": {"timeForOneRotation": 2, "rotationAxis": [1, 0, 0]}},
      {"type": "AlphaAnim", "fields": {"fromAlpha": 0.25, "toAlpha": 0.75, "duration": 3}},
      {"type": "UVOffsetAnim", "fields": {"offsetSpeed": [0.4, 0]}},
      {"type": "ResizeSpriteToFitScreen"},
      {"type": "LifetimeParticleAttractor", "fields": {"target": {"ref": "shine"}, "speed": 7, "velocitySpeed": 8,
        "minLifetimeWhenStartActing": 0.3, "useRemainingTime": true, "useCurveForSpeed": true,
        "curveForSpeed": [{"time": 0, "value": 0}, {"time": 1, "value": 2}], "useCurveForPosition": true}},
      {"type": "FromToParticleAttractor", "fields": {"target": {"ref": "shine"}, "minLifetimeWhenStartActing": 0.4,
        "useOffsetFromRealPosition": true, "useEaseCurve": true, "easeCurve": [{"time": 0, "value": 1}]}}],
     "children": [
      {"name": "Shine", "id": "shine", "components": [
        {"type": "ShineMove", "fields": {"shine": {"ref": "shine"}, "offset": 100, "speed": 200,
                                         "minDelay": 0, "mmaxDelay": 0, "offsetIsPosition": false}}]},
      {"name": "Sparks", "components": [{"type": "DestroyParticleSystemAfterFinish"}]}]}]})",
                                                      "effects");
  // Only the top object is returned; Shine and Sparks are reached as its children. Decor's
  // components refer to "shine" before that child appears in the text, so references cannot depend
  // on the order of objects.
  const std::vector<engine::GameObject*> roots = engine::SceneFile::Build(doc, nullptr, nullptr, "effects");
  ASSERT_EQ(roots.size(), 1u);
  engine::GameObject* decor = roots[0];
  engine::Transform* shineObject = decor->GetTransform()->GetChild(0);
  EXPECT_EQ(decor->GetComponent<MovingScript>()->velocity, engine::Vector3(1, 2, 3));
  auto* spin = decor->GetComponent<RandomRotateOnEnable>();
  EXPECT_EQ(spin->rotationAxis, engine::Vector3(0, 0, 1));
  EXPECT_EQ(spin->maxRotation, 20);
  EXPECT_EQ(decor->GetComponent<AnimRotateTransform>()->rotationAxis, engine::Vector3(1, 0, 0));
  EXPECT_EQ(decor->GetComponent<AlphaAnim>()->toAlpha, 0.75f);
  EXPECT_EQ(decor->GetComponent<UVOffsetAnim>()->offsetSpeed, engine::Vector2(0.4f, 0));
  EXPECT_NE(decor->GetComponent<ResizeSpriteToFitScreen>(), nullptr);
  auto* pull = decor->GetComponent<LifetimeParticleAttractor>();
  EXPECT_EQ(pull->target.Get(), shineObject);
  EXPECT_EQ(pull->velocitySpeed, 8);
  EXPECT_TRUE(pull->useRemainingTime);
  // Read at the last key, where the value is 2 whatever the curve does between its keys.
  EXPECT_FLOAT_EQ(pull->curveForSpeed.Evaluate(1), 2);
  EXPECT_TRUE(pull->useCurveForPosition);
  auto* line = decor->GetComponent<FromToParticleAttractor>();
  EXPECT_EQ(line->minLifetimeWhenStartActing, 0.4f);
  EXPECT_TRUE(line->useOffsetFromRealPosition);
  EXPECT_EQ(line->easeCurve.Length(), 1);
  EXPECT_NE(decor->GetTransform()->GetChild(1)->GetGameObject()->GetComponent<DestroyParticleSystemAfterFinish>(),
            nullptr);

  // Half a second of the shine's one-second sweep from -100 to 100.
  Seconds(0.5f);
  // The file gives Decor no particle system, image, mesh or sprite, so these 30 frames also show
  // that its behaviours get by without them.
  EXPECT_NEAR(shineObject->LocalPosition().x, 0, 2.0f);

  // Cloned after the frames have run, from an object already in motion.
  engine::GameObject* copy = engine::Instantiate(*decor);
  ASSERT_NE(copy, nullptr);
  auto* copiedPull = copy->GetComponent<LifetimeParticleAttractor>();
  ASSERT_NE(copiedPull, nullptr);
  // Comparing with the clone's child tells a moved reference from one merely copied, which would
  // still point at shineObject.
  EXPECT_EQ(copiedPull->target.Get(), copy->GetTransform()->GetChild(0)) << "the clone's own shine";
  auto* copiedShine = copy->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ShineMove>();
  ASSERT_NE(copiedShine, nullptr);
  // A reference from an object to itself has to move as well, or the clone's behaviour would drive
  // the original's shine.
  EXPECT_EQ(copiedShine->shine.Get(), copy->GetTransform()->GetChild(0));
  EXPECT_EQ(copiedShine->speed, 200);
  engine::Loop::Reset();
}

}  // namespace
