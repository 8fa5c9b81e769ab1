#pragma once
// The blurred, translucent picture laid behind modal screens. One static
// stack counts the open screens that want the blur; the layer of the top
// entry's source type is shown, and a layer is hidden only when no entry of
// its type is left on top. Two layers are registered with the navigation
// manager by name: "BlurBackground" serves MainCamera, "BlurBackgroundTop"
// serves UICamera.
//
// A source's producer is the camera-side component that renders the blurred
// picture; it is switched on and off through its enabled flag, and the
// layer keeps the blur strength it last applied in `blurStrength`.
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/Widgets.h"

class BlurBackground : public engine::Component {
 public:
  enum class SourceType : int { MainCamera = 0, UICamera = 1 };

  struct Source {
    SourceType sourceType = SourceType::MainCamera;
    engine::Ref<engine::Component> source;
    bool disableAfterTransition = false;
  };

  std::vector<Source> sources;
  engine::Ref<engine::Image> background;
  float transitionDurationSec = 0.5f;
  float startBlur = 0;
  float endBlur = 16;
  float startAlpha = 1;
  float endAlpha = 1;
  engine::RoutineField action;
  // The strength the blur-in last applied to the producer.
  float blurStrength = 0;

  static std::vector<SourceType>& stack();

  static void Push(SourceType sourceType, bool instant);
  static void PushContinuous(SourceType sourceType, bool instant);
  static void Pop();
  static void PopAll();
  static BlurBackground* GetForSourceType(SourceType type);
  static BlurBackground* Show(SourceType type);
  static BlurBackground* Show(SourceType type, bool disableAfterTransition);
  static BlurBackground* ShowInstant(SourceType type);
  static BlurBackground* ShowInstant(SourceType type, bool disableAfterTransition);
  static void Hide(SourceType type);

  const Source* GetSource(SourceType type) const;
  void BlurIn(SourceType type, float duration, bool disableAfterTransition);
  void BlurOut();

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  static engine::Routine DoBlurIn(BlurBackground* self, Source source, float duration, bool disableAfterTransition);
  void SwitchAllProducersOff();
};

const char* ToString(BlurBackground::SourceType type);
