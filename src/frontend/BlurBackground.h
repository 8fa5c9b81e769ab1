#pragma once
// The blurred, translucent picture laid behind modal screens. One static
// stack counts the open screens that want the blur; the layer of the top
// entry's source type is shown, and a layer is hidden only when no entry of
// its type is left on top. Two layers are registered with the navigation
// manager by name: "BlurBackground" serves MainCamera, "BlurBackgroundTop"
// serves UICamera.
//
// A source's producer is the camera-side component that renders the blurred
// picture: it is switched on and off through its enabled flag, and the
// strength of its blur is its own setting, which the blur-in animates. The
// layer's image shows the picture of the producer set as its blur source.
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/Widgets.h"

// The camera-side producer of a blurred picture. Without a renderer the
// picture itself is not made; the switch and the settings are the state.
class BlurSource : public engine::Cloneable<BlurSource> {
 public:
  struct BlurSettings {
    float strength = 0;
  };
  BlurSettings settings;
};

// The layer's image: it shows the picture of its blur source.
class BlurImage : public engine::Cloneable<BlurImage, engine::Image> {
 public:
  engine::Ref<BlurSource> blurSource;
  void RemapReferences(const engine::CloneMap& map) override {
    engine::Image::RemapReferences(map);
    map.Remap(blurSource);
  }
};

class BlurBackground : public engine::Component {
 public:
  enum class SourceType : int { MainCamera = 0, UICamera = 1 };

  struct Source {
    SourceType sourceType = SourceType::MainCamera;
    engine::Ref<BlurSource> source;
    bool disableAfterTransition = false;
  };

  std::vector<Source> sources;
  engine::Ref<BlurImage> background;
  float transitionDurationSec = 0.5f;
  float startBlur = 0;
  float endBlur = 16;
  float startAlpha = 1;
  float endAlpha = 1;
  engine::RoutineField action;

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
  // A fade-out: the image's alpha from where it is to 0 over `duration`
  // seconds of frame time, then the layer goes. Hiding uses BlurOut; this
  // is for a caller that wants the fade (run it in `action`).
  static engine::Routine DoBlurOut(BlurBackground* self, float duration);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  static engine::Routine DoBlurIn(BlurBackground* self, Source source, float duration, bool disableAfterTransition);
  void SwitchAllProducersOff();
};

const char* ToString(BlurBackground::SourceType type);
