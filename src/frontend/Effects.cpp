/*
 * Implements the decorative behaviours and their scene-file readers. Effects that run over time
 * advance from Update, either by direct arithmetic on the frame's delta time or by stepping a
 * routine held in `action`; others act once on each enable. The two particle attractors copy the
 * live particles into a buffer, change them there and write them back within the same Update.
 * RegisterEffectTypes ties class and field names to the strings used in scene files, so both sides
 * have to change together.
 */
#include "src/frontend/Effects.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scenefile/ComponentTypes.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"

namespace {

// |v| wrapped into [0, 1), with v's sign (0 counts as positive).
float WrapKeepingSign(float v) {
  // For example, -1.25 has the fraction 0.25 and gives -0.25.
  const float a = std::fabs(v);
  return engine::Mathf::Sign(v) * (a - std::floor(a));
}

// Grows the buffer but never shrinks it. Slots past the live count can hold old particles, so
// callers loop only up to the count.
template <class T>
void EnsureSize(std::vector<T>& buffer, int size) {
  if (static_cast<int>(buffer.size()) < size) buffer.resize(static_cast<size_t>(size));
}

}  // namespace

void MovingScript::Update() {
  engine::Transform* t = GetTransform();
  t->SetPosition(t->Position() + velocity * engine::Time::DeltaTime());
}

void RandomRotateOnEnable::OnEnable() {
  const float angle = engine::Random::Range(minRotation, maxRotation);
  // Replaces the local rotation instead of adding to it, so enabling again does not pile up turns.
  GetTransform()->SetLocalRotation(engine::Quaternion::AngleAxis(angle, rotationAxis));
}

void AnimRotateTransform::Update() {
  if (timeForOneRotation <= 0) return;
  engine::Transform* t = GetTransform();
  // With 2 seconds for a turn, a frame of 0.05 seconds turns by 9 degrees.
  const float degrees = engine::Time::DeltaTime() * 360.0f / timeForOneRotation;
  // The new turn is the right-hand factor, which makes the axis the object's own; swapped, it
  // would be a world axis.
  t->SetRotation(t->Rotation() * engine::Quaternion::AngleAxis(degrees, rotationAxis));
}

void AlphaAnim::OnEnable() { action = Animate(this); }

void AlphaAnim::Update() { Xa::UpdateEnumerator(action); }

engine::Routine AlphaAnim::Animate(engine::Ref<AlphaAnim> self) {
  float elapsed = 0;
  while (self) {
    elapsed += engine::Time::DeltaTime();
    // The ping-pong value is in seconds and is not divided by the duration. With a duration of 2
    // it climbs to 2 and back, so the alpha stays at toAlpha from second 1 to second 3; with 0.5
    // it turns back halfway to toAlpha.
    const float t =
        self->duration > 0 ? engine::Mathf::Clamp01(engine::Mathf::PingPong(elapsed, self->duration)) : 0.0f;
    engine::Graphic* graphic = self->GetGameObject()->GetComponent<engine::Graphic>();
    Xa::SetAlpha(engine::Ref<engine::Graphic>(graphic), self->fromAlpha + (self->toAlpha - self->fromAlpha) * t);
    co_yield engine::NextFrame{};
  }
}

void UVOffsetAnim::OnEnable() {
  // Has to be tested before the assignment below. Taking startOffset again on a later enable would
  // add the scroll already applied to the material.
  const bool first = myRenderer.IsAbsent();
  myRenderer = GetGameObject()->GetComponent<engine::MeshRenderer>();
  if (first && myRenderer) startOffset = myRenderer->GetMaterial()->mainTextureOffset;
}

void UVOffsetAnim::Update() {
  engine::MeshRenderer* renderer = myRenderer.Get();
  if (!renderer) return;
  offset = offset + offsetSpeed * engine::Time::DeltaTime();
  // Wrapping keeps the numbers small over a long run. On a repeating texture the jump by a whole
  // unit does not show.
  offset = engine::Vector2(WrapKeepingSign(offset.x), WrapKeepingSign(offset.y));
  renderer->GetMaterial()->mainTextureOffset = startOffset + offset;
}

void ResizeSpriteToFitScreen::OnEnable() {
  engine::SpriteRenderer* sprite = GetGameObject()->GetComponent<engine::SpriteRenderer>();
  engine::Camera* camera = engine::Camera::main();
  if (!sprite || !camera) return;
  engine::Transform* t = GetTransform();
  t->SetLocalScale(engine::Vector3(1, 1, 1));
  const float w = sprite->boundsSize.x;
  const float h = sprite->boundsSize.y;
  // The orthographic size is half the view's height, so this is the full height in world units.
  const float s = 2 * camera->orthographicSize;
  const float screenW = static_cast<float>(engine::Screen::Width());
  const float screenH = static_cast<float>(engine::Screen::Height());
  // With an orthographic size of 5, a 1920 by 1080 screen and a sprite of 2 by 2, x becomes about
  // 8.89 and y becomes 5. This is a local scale, so a scaled parent would change the fit.
  t->SetLocalScale(engine::Vector3(s / screenH * screenW / w, s / h, 0));
}

void DestroyParticleSystemAfterFinish::Awake() {
  // A particle system that is already set is kept; the object's own is only the fallback.
  if (!ps) ps = GetGameObject()->GetComponent<engine::ParticleSystem>();
}

void DestroyParticleSystemAfterFinish::Update() {
  if (ps && !ps->IsEffectAlive()) DestroyOnce();
}

void DestroyParticleSystemAfterFinish::OnDisable() { DestroyOnce(); }

void DestroyParticleSystemAfterFinish::DestroyOnce() {
  if (isDestroying) return;
  // Set before the destroy call, since destroying the object may disable it and lead back here
  // through OnDisable.
  isDestroying = true;
  Xa::Destroy(GetGameObject());
}

void ShineMove::Awake() {
  action = Sweep(this);
  // The first step runs here, so the shine already stands at its start before the first Update.
  Xa::UpdateEnumerator(action);
}

void ShineMove::Update() { Xa::UpdateEnumerator(action); }

engine::Routine ShineMove::Sweep(engine::Ref<ShineMove> self) {
  if (!self) co_return;
  if (!self->shine) self->shine = self->GetTransform();
  auto setX = [&self](float x) {
    if (engine::Transform* t = self ? self->shine.Get() : nullptr) {
      engine::Vector3 p = t->LocalPosition();
      p.x = x;
      t->SetLocalPosition(p);
    }
  };
  // Must come before the first setX, which moves the shine away from the position being read.
  if (self->offsetIsPosition && self->shine) self->offset = self->shine->LocalPosition().x;
  const float offset = self->offset;
  setX(-offset);
  const float delay = engine::Random::Range(self->minDelay, self->mmaxDelay);
  float elapsed = 0;
  while (elapsed < delay) {
    // Yields before adding time, so the step taken in Awake does not count towards the delay.
    co_yield engine::NextFrame{};
    if (!self) co_return;
    elapsed += engine::Time::DeltaTime();
  }
  elapsed -= delay;  // the overshoot belongs to the first sweep
  const float speed = self->speed;
  // The distance is twice the offset: an offset of 3 at speed 2 takes 3 seconds. The floor of
  // 0.001 avoids a division by zero when the speed is 0.
  const float duration = 2 * offset / (engine::Mathf::Sign(speed) * std::max(0.001f, speed));
  // Only a positive duration sweeps; zero, a negative one (negative offset
  // or speed) or NaN would never reach its end, so the shine idles where
  // it stands, one step per frame: a frame always ends.
  if (!(duration > 0)) {
    while (self) co_yield engine::NextFrame{};
    co_return;
  }
  while (self) {
    while (elapsed <= duration) {
      elapsed += engine::Time::DeltaTime();
      // With an offset of 3, x runs from -3 through 0 at half time to 3.
      setX(-offset + 2 * offset * engine::Mathf::Clamp01(elapsed / duration));
      co_yield engine::NextFrame{};
      if (!self) co_return;
    }
    // Carries the remainder over, so sweeps do not drift: 3.02 seconds of a 3 second sweep start
    // the next one at 0.02. After a very long frame the outer loop subtracts again without
    // yielding until the rest fits into one sweep.
    elapsed -= duration;
  }
}

void LifetimeParticleAttractor::Awake() { ps = GetGameObject()->GetComponent<engine::ParticleSystem>(); }

void LifetimeParticleAttractor::Update() {
  engine::ParticleSystem* system = ps.Get();
  if (!system) return;
  EnsureSize(m_Particles, system->maxParticles);
  const int count = system->GetParticles(m_Particles);
  const engine::Vector3 T = target ? target->Position() : engine::Vector3();
  const float dt = engine::Time::DeltaTime();
  for (int i = 0; i < count; ++i) {
    engine::Particle& p = m_Particles[static_cast<size_t>(i)];
    // The setting is a share of the particle's life, not seconds. With 0.5 and a life of 4, the
    // pull starts when 2 seconds remain.
    const float threshold = minLifetimeWhenStartActing * p.startLifetime;
    if (p.remainingLifetime > threshold) continue;
    // Runs from 0 at the threshold to 1 at the end of life: with a threshold of 2 and 0.5 left it
    // is 0.75. A threshold of 0 gives 1 without dividing.
    const float t = threshold > 0 ? engine::Mathf::Clamp01(1 - p.remainingLifetime / threshold) : 1.0f;
    if (useRemainingTime) {
      const float e = useCurveForSpeed ? curveForSpeed.Evaluate(t) : t;
      const float k = useCurveForPosition ? curveForPosition.Evaluate(t) : t;
      p.velocity = p.velocity * (1 - e);
      // In this mode k is the share of the remaining distance covered in this update, with no
      // delta time involved; at 1 the particle lands on the target.
      p.position = p.position + (T - p.position) * k;
    } else {
      const float v = velocitySpeed * (useCurveForSpeed ? curveForSpeed.Evaluate(t) : 1.0f);
      const float s = speed * (useCurveForPosition ? curveForPosition.Evaluate(t) : 1.0f);
      p.velocity = p.velocity * (1 - v * dt);
      // Here the factor is a rate per second: a speed of 5 and a frame of 0.02 cover a tenth of
      // the remaining distance.
      p.position = p.position + (T - p.position) * (s * dt);
    }
  }
  // The loop changed only the buffer; this hands the result back to the system.
  system->SetParticles(m_Particles, count);
}

void FromToParticleAttractor::Awake() { ps = GetGameObject()->GetComponent<engine::ParticleSystem>(); }

void FromToParticleAttractor::Update() {
  engine::ParticleSystem* system = ps.Get();
  if (!system) return;
  EnsureSize(m_Particles, system->maxParticles);
  EnsureSize(m_ParticleProperties, system->maxParticles);
  numParticlesAlive = system->GetParticles(m_Particles);
  const engine::Vector3 T = target ? target->Position() : engine::Vector3();
  const float dt = engine::Time::DeltaTime();
  for (int i = 0; i < numParticlesAlive; ++i) {
    engine::Particle& p = m_Particles[static_cast<size_t>(i)];
    ParticlePropery& prop = m_ParticleProperties[static_cast<size_t>(i)];
    // Properties belong to a slot, not to a particle. Remaining life only falls, so a rise or a
    // different start lifetime means the slot was reused. A newly grown slot, still all zero, is
    // caught by the start lifetime.
    if (p.startLifetime != prop.startLifetime || p.remainingLifetime > prop.remainingLifeTime) {
      // The slot holds a new particle.
      prop.startPosition = p.position;
      prop.realParticlePosition = p.position;
      prop.startPositionLifetime = p.remainingLifetime;
    }
    // Until the pull begins, the anchor follows the particle, so the line later starts from the
    // last place it reached on its own.
    if (p.remainingLifetime >= minLifetimeWhenStartActing * p.startLifetime) {
      prop.startPosition = p.position;
      prop.realParticlePosition = p.position;
      prop.startPositionLifetime = p.remainingLifetime;
    } else {
      // The pull overwrites p.position, so the path the particle would have taken by itself is
      // carried on here from its velocity.
      prop.realParticlePosition = prop.realParticlePosition + p.velocity * dt;
    }
    // Stored after the reuse test above, which needs the values of the previous update.
    prop.remainingLifeTime = p.remainingLifetime;
    prop.startLifetime = p.startLifetime;
    // Anchored with 2 seconds left, a particle has t = 0.25 at 1.5 and reaches the target as its
    // life runs out. Before the pull both lifetimes are equal, so t is 0 and the position stays as
    // it is.
    float t = prop.startPositionLifetime > 0
                  ? engine::Mathf::Clamp01(1 - p.remainingLifetime / prop.startPositionLifetime)
                  : 1.0f;
    // The curve is skipped at 0, so a curve that starts above 0 cannot move particles whose pull
    // has not begun.
    if (t > 0 && useEaseCurve) t = easeCurve.Evaluate(t);
    // The fixed anchor gives a straight line; the real position lets the particle's own motion
    // bend the path.
    const engine::Vector3 from = useOffsetFromRealPosition ? prop.realParticlePosition : prop.startPosition;
    p.position = from + (T - from) * t;
  }
  prevNumParticlesAlive = numParticlesAlive;
  system->SetParticles(m_Particles, numParticlesAlive);
}

// ------------------------------------------------------------ scene files

namespace {

void ReadCurve(const engine::FieldReader& f, const char* key, engine::AnimationCurve& curve) {
  // An absent key leaves the curve as it was, while a present one replaces it completely.
  if (!f.Has(key)) return;
  std::vector<engine::Keyframe> keys;
  f.ReadObjects(key, [&keys](const engine::FieldReader& k, size_t) {
    engine::Keyframe key;
    k.Read("time", key.time);
    k.Read("value", key.value);
    k.Read("inTangent", key.inTangent);
    k.Read("outTangent", key.outTangent);
    keys.push_back(key);
  });
  curve = engine::AnimationCurve(std::move(keys));
}

}  // namespace

void RegisterEffectTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  using engine::ComponentTypes;
  using engine::FieldReader;
  ComponentTypes::Register<MovingScript>("MovingScript",
                                         [](MovingScript& c, const FieldReader& f) { f.Read("velocity", c.velocity); });
  ComponentTypes::Register<RandomRotateOnEnable>("RandomRotateOnEnable", [](RandomRotateOnEnable& c, const FieldReader& f) {
    f.Read("rotationAxis", c.rotationAxis);
    f.Read("minRotation", c.minRotation);
    f.Read("maxRotation", c.maxRotation);
  });
  ComponentTypes::Register<AnimRotateTransform>("AnimRotateTransform", [](AnimRotateTransform& c, const FieldReader& f) {
    f.Read("timeForOneRotation", c.timeForOneRotation);
    f.Read("rotationAxis", c.rotationAxis);
  });
  ComponentTypes::Register<AlphaAnim>("AlphaAnim", [](AlphaAnim& c, const FieldReader& f) {
    f.Read("fromAlpha", c.fromAlpha);
    f.Read("toAlpha", c.toAlpha);
    f.Read("duration", c.duration);
  });
  ComponentTypes::Register<UVOffsetAnim>("UVOffsetAnim",
                                         [](UVOffsetAnim& c, const FieldReader& f) { f.Read("offsetSpeed", c.offsetSpeed); });
  // Has no fields to read, but must be registered for scenes to create it by name.
  ComponentTypes::Register<ResizeSpriteToFitScreen>("ResizeSpriteToFitScreen",
                                                    [](ResizeSpriteToFitScreen&, const FieldReader&) {});
  ComponentTypes::Register<DestroyParticleSystemAfterFinish>(
      "DestroyParticleSystemAfterFinish",
      [](DestroyParticleSystemAfterFinish& c, const FieldReader& f) { f.Read("ps", c.ps); });
  ComponentTypes::Register<ShineMove>("ShineMove", [](ShineMove& c, const FieldReader& f) {
    f.Read("shine", c.shine);
    f.Read("offsetIsPosition", c.offsetIsPosition);
    f.Read("offset", c.offset);
    f.Read("speed", c.speed);
    f.Read("minDelay", c.minDelay);
    // The doubled m is part of the key, so scene files have to spell it the same way.
    f.Read("mmaxDelay", c.mmaxDelay);
  });
  ComponentTypes::Register<LifetimeParticleAttractor>(
      "LifetimeParticleAttractor", [](LifetimeParticleAttractor& c, const FieldReader& f) {
        f.Read("ps", c.ps);
        f.Read("target", c.target);
        f.Read("speed", c.speed);
        f.Read("velocitySpeed", c.velocitySpeed);
        f.Read("minLifetimeWhenStartActing", c.minLifetimeWhenStartActing);
        f.Read("useRemainingTime", c.useRemainingTime);
        f.Read("useCurveForSpeed", c.useCurveForSpeed);
        ReadCurve(f, "curveForSpeed", c.curveForSpeed);
        f.Read("useCurveForPosition", c.useCurveForPosition);
        ReadCurve(f, "curveForPosition", c.curveForPosition);
      });
  ComponentTypes::Register<FromToParticleAttractor>(
      "FromToParticleAttractor", [](FromToParticleAttractor& c, const FieldReader& f) {
        f.Read("ps", c.ps);
        f.Read("target", c.target);
        f.Read("minLifetimeWhenStartActing", c.minLifetimeWhenStartActing);
        f.Read("useOffsetFromRealPosition", c.useOffsetFromRealPosition);
        f.Read("useEaseCurve", c.useEaseCurve);
        ReadCurve(f, "easeCurve", c.easeCurve);
      });
}
