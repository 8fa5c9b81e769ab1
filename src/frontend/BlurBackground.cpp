/*
 * Shows and hides the blurred layers from one process-wide stack of source types. Push and
 * PushContinuous start a blur-in only when their type is not already on top, and Pop hides a layer
 * only when the new top differs, so pushes and pops have to balance. The static calls look the
 * layer up through the navigation manager. BlurIn then stores a routine in `action`, which Update
 * steps from frame to frame until it ends or BlurOut drops it.
 */
#include "src/frontend/BlurBackground.h"

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/NavigationManager.h"

namespace {
void SetProducer(const engine::Ref<BlurSource>& producer, bool on) { Xa::SetEnabled(producer, on); }
}  // namespace

const char* ToString(BlurBackground::SourceType type) {
  return type == BlurBackground::SourceType::UICamera ? "UICamera" : "MainCamera";
}

std::vector<BlurBackground::SourceType>& BlurBackground::stack() {
  // Process-wide; emptied when a test resets the loop.
  static std::vector<SourceType> s;
  // The static initialiser runs once, so the hook is added once however often stack() is called.
  // The comma expression exists only to give the constant a value.
  static const bool hooked = (engine::Loop::AddResetHook([] { s.clear(); }), true);
  (void)hooked;
  return s;
}

void BlurBackground::Push(SourceType sourceType, bool instant) {
  std::vector<SourceType>& s = stack();
  // A repeated type is counted but starts no new transition. After two pushes of UICamera, the
  // first Pop leaves one entry and the layer stays up untouched.
  if (!s.empty() && s.back() == sourceType) {
    s.push_back(sourceType);
    return;
  }
  s.push_back(sourceType);
  if (instant)
    ShowInstant(sourceType);
  else
    Show(sourceType);
}

// Works as Push does, but passes false for disableAfterTransition in place of the source's own
// flag, so the producer keeps rendering after the blur-in.
void BlurBackground::PushContinuous(SourceType sourceType, bool instant) {
  std::vector<SourceType>& s = stack();
  if (!s.empty() && s.back() == sourceType) {
    s.push_back(sourceType);
    return;
  }
  s.push_back(sourceType);
  if (instant)
    ShowInstant(sourceType, false);
  else
    Show(sourceType, false);
}

void BlurBackground::Pop() {
  std::vector<SourceType>& s = stack();
  if (s.empty()) return;
  const SourceType popped = s.back();
  s.pop_back();
  if (s.empty()) {
    Hide(popped);
    return;
  }
  // With MainCamera below UICamera, Pop hides the UICamera layer and brings MainCamera back at
  // full strength, without a second transition.
  if (s.back() == popped) return;
  Hide(popped);
  ShowInstant(s.back());
}

void BlurBackground::PopAll() {
  // Both layers are hidden whatever the stack held, because pushing another type does not hide the
  // layer of the entry below it.
  stack().clear();
  Hide(SourceType::MainCamera);
  Hide(SourceType::UICamera);
}

BlurBackground* BlurBackground::GetForSourceType(SourceType type) {
  NavigationManager* nav = NavigationManager::instance();
  if (!nav) return nullptr;
  return nav->GetObject<BlurBackground>(type == SourceType::UICamera ? "BlurBackgroundTop" : "BlurBackground");
}

BlurBackground* BlurBackground::Show(SourceType type) {
  BlurBackground* layer = GetForSourceType(type);
  if (!layer) {
    engine::Log::Error("NO BLUR BACKGROUND");
    return nullptr;
  }
  if (const Source* source = layer->GetSource(type))
    layer->BlurIn(type, layer->transitionDurationSec, source->disableAfterTransition);
  else
    engine::Log::Error(std::string("NO Blur source ") + ::ToString(type));
  return layer;
}

// Needs no source lookup of its own, since the flag comes from the caller; BlurIn reports a
// missing source.
BlurBackground* BlurBackground::Show(SourceType type, bool disableAfterTransition) {
  BlurBackground* layer = GetForSourceType(type);
  if (!layer) {
    engine::Log::Error("NO BLUR BACKGROUND");
    return nullptr;
  }
  layer->BlurIn(type, layer->transitionDurationSec, disableAfterTransition);
  return layer;
}

BlurBackground* BlurBackground::ShowInstant(SourceType type) {
  BlurBackground* layer = GetForSourceType(type);
  if (!layer) {
    engine::Log::Error("NO BLUR BACKGROUND");
    return nullptr;
  }
  if (const Source* source = layer->GetSource(type)) layer->BlurIn(type, 0, source->disableAfterTransition);
  return layer;
}

BlurBackground* BlurBackground::ShowInstant(SourceType type, bool disableAfterTransition) {
  BlurBackground* layer = GetForSourceType(type);
  if (!layer) {
    engine::Log::Error("NO BLUR BACKGROUND");
    return nullptr;
  }
  layer->BlurIn(type, 0, disableAfterTransition);
  return layer;
}

void BlurBackground::Hide(SourceType type) {
  if (BlurBackground* layer = GetForSourceType(type)) layer->BlurOut();
}

const BlurBackground::Source* BlurBackground::GetSource(SourceType type) const {
  // The first entry of a type wins. The pointer goes into `sources`, so it must not be kept across
  // a change of that vector.
  for (const Source& s : sources)
    if (s.sourceType == type) return &s;
  return nullptr;
}

void BlurBackground::BlurIn(SourceType type, float duration, bool disableAfterTransition) {
  const Source* source = GetSource(type);
  if (!source) {
    Xa::Hide(GetGameObject());
    engine::Log::Error(std::string("NO Blur source ") + ::ToString(type));
    return;
  }
  GetGameObject()->SetActive(true);
  // The image stays hidden until the routine has given it the right blur source.
  Xa::Hide(background);
  // The routine takes its Source by value, so it does not depend on the vector entry later. The
  // assignment also replaces a transition still under way.
  action = DoBlurIn(this, *source, duration, disableAfterTransition);
  // Takes the first step now instead of waiting for the next Update.
  Xa::UpdateEnumerator(action);
}

void BlurBackground::BlurOut() {
  // Dropped first, so that no later Update resumes a blur-in on a hidden layer.
  action = nullptr;
  SwitchAllProducersOff();
  GetGameObject()->SetActive(false);
}

void BlurBackground::SwitchAllProducersOff() {
  for (const Source& s : sources) SetProducer(s.source, false);
}

void BlurBackground::Update() { Xa::UpdateEnumerator(action); }

void BlurBackground::OnDisable() { SwitchAllProducersOff(); }

engine::Routine BlurBackground::DoBlurIn(BlurBackground* self, Source source, float duration,
                                         bool disableAfterTransition) {
  // Turns on the chosen producer and turns off the others in one pass.
  for (const Source& s : self->sources) SetProducer(s.source, s.source == source.source);
  Xa::Hide(self->background);
  if (BlurImage* image = self->background.Get()) image->blurSource = source.source;
  Xa::Show(self->background);
  auto setAlpha = [self](float a) {
    if (engine::Image* image = self->background.Get()) image->color.a = a;
  };
  // The strength is the producer's own setting.
  auto setStrength = [&source](float strength) {
    if (BlurSource* producer = source.source.Get()) producer->settings.strength = strength;
  };
  setAlpha(self->startAlpha);
  if (duration > 0) {
    float elapsed = 0;
    // Time is added before it is used, and t is clamped, so the last pass lands on the end values.
    // With a duration of 0.5 and frames of 0.1, the first pass has t = 0.2 and a strength of 3.2
    // on the way from 0 to 16.
    while (elapsed <= duration) {
      elapsed += engine::Time::DeltaTime();
      const float t = engine::Mathf::Clamp01(elapsed / duration);
      setAlpha(self->startAlpha + (self->endAlpha - self->startAlpha) * t);
      setStrength(self->startBlur + (self->endBlur - self->startBlur) * t);
      co_yield engine::NextFrame{};
    }
  } else {
    setStrength(self->endBlur);
  }
  setAlpha(self->endAlpha);
  // Leaves the producer enabled for a frame at the final strength. Without this, an instant blur
  // would switch it on and off within one step.
  co_yield engine::NextFrame{};
  if (disableAfterTransition) SetProducer(source.source, false);
}

engine::Routine BlurBackground::DoBlurOut(BlurBackground* self, float duration) {
  engine::Image* image = self->background.Get();
  const float from = image ? image->color.a : 0;
  float elapsed = 0;
  while (duration > 0 && elapsed < duration) {
    elapsed += engine::Time::DeltaTime();
    // The image is fetched again after each yield, as it may have gone meanwhile. Starting from
    // alpha 0.8, half the duration gives 0.4.
    if ((image = self->background.Get())) image->color.a = from * (1 - engine::Mathf::Clamp01(elapsed / duration));
    co_yield engine::NextFrame{};
  }
  if ((image = self->background.Get())) image->color.a = 0;
  self->GetGameObject()->SetActive(false);
}
