#pragma once
// Xa helpers for widgets and cameras: texts, sprites, colours, fills, sizes,
// anchors, camera geometry and scrolling a list to a child. Included by
// Xa.h; the same null-safety rule holds (a missing widget makes a helper do
// nothing), except for the camera geometry, which takes references, and the
// scroll helpers, which test their two arguments by plain reference only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

namespace Xa {

// ------------------------------------------------------------ texts

// Sets the label's text only when it differs from the current one, so a
// label refreshed every frame is not rewritten. Counts are written in plain
// decimal digits ("-5", "1234567").
void ChangeText(const engine::Ref<engine::TextLabel>& label, std::string_view text);
void ChangeText(const engine::Ref<engine::TextLabel>& label, int32_t count);
void ChangeText(const engine::Ref<engine::TextLabel>& label, int64_t count);
template <class E>
void ChangeText(const std::vector<E>& labels, std::string_view text) {
  for (const E& l : labels) ChangeText(l, text);
}
template <class E>
void ChangeText(const std::vector<E>* labels, std::string_view text) {
  if (labels) ChangeText(*labels, text);
}
template <class E>
void ChangeText(const std::vector<E>& labels, int32_t count) {
  const std::string text = std::to_string(count);
  ChangeText(labels, std::string_view(text));
}
template <class E>
void ChangeText(const std::vector<E>* labels, int32_t count) {
  if (labels) ChangeText(*labels, count);
}

// ------------------------------------------------------------ images, colours, fills

// Sets the sprite ("" for none is set too).
void SetSprite(const engine::Ref<engine::Image>& image, std::string_view sprite);
template <class E>
void SetSprite(const std::vector<E>& images, std::string_view sprite) {
  for (const E& i : images) SetSprite(i, sprite);
}
template <class E>
void SetSprite(const std::vector<E>* images, std::string_view sprite) {
  if (images) SetSprite(*images, sprite);
}
void SetColor(const engine::Ref<engine::Image>& image, engine::Color color);
// Image or other graphic: the colour's alpha, keeping red, green and blue.
void SetAlpha(const engine::Ref<engine::Graphic>& graphic, float alpha);
void SetAlpha(const engine::Ref<engine::CanvasGroup>& group, float alpha);
void SetFill(const engine::Ref<engine::Image>& image, float fill);
void SetFill(const engine::Ref<engine::SlicedFilledImage>& image, float fill);
// On the plain image and on the sliced fill image of the rectangle's
// object, each when present.
void SetFill(const engine::Ref<engine::RectTransform>& rect, float fill);

// ------------------------------------------------------------ sizes and anchors

// The rectangle's size becomes size by size (for an image: its object's
// rectangle).
void SetSizeDelta(const engine::Ref<engine::Image>& image, float size);
void SetSizeDelta(const engine::Ref<engine::RectTransform>& rect, float size);
// Width of the size, keeping the height (the two are one operation).
void SetWidth(const engine::Ref<engine::RectTransform>& rect, float width);
void SetSizeDeltaWidth(const engine::Ref<engine::RectTransform>& rect, float width);
void SetSizeDeltaHeight(const engine::Ref<engine::RectTransform>& rect, float height);
// The anchors of the object's rectangle; nothing when the object or its
// rectangle is missing.
void SetAnchor(const engine::Ref<engine::GameObject>& go, engine::Vector2 min, engine::Vector2 max);

// ------------------------------------------------------------ camera geometry

// The position of a world point inside a UI parent: projected to the screen
// by the world camera, back into the world by the UI camera at the same
// depth, then into the parent's local space; z is 0.
engine::Vector3 WorldToUILocal(const engine::Camera& world, const engine::Camera& ui, const engine::Transform& uiParent,
                               engine::Vector3 worldPosition);
// Height of the camera's view at that distance.
float FrustrumHeightAtDistance(const engine::Camera& camera, float distance);
// Height of the camera's view at the point's depth along the view axis
// (points behind the camera count the same).
float FrustrumHeightAtPoint(const engine::Camera& camera, engine::Vector3 point);

// ------------------------------------------------------------ scrolling

// Stops the scroll view and scrolls horizontally so that `centerOn` is
// centred in the view (clamped to the content's ends). Nothing when either
// argument is absent; a destroyed one is not skipped (MissingObjectError).
void Center(const engine::Ref<engine::ScrollRect>& scroll, const engine::Ref<engine::Transform>& centerOn);
// The same vertically.
void CenterVertical(const engine::Ref<engine::ScrollRect>& scroll, const engine::Ref<engine::Transform>& centerOn);
// Vertically, with the target at the top edge of the view.
void TopVertical(const engine::Ref<engine::ScrollRect>& scroll, const engine::Ref<engine::Transform>& centerOn);
namespace detail {
// The horizontal normalised position that centres `target`, clamped to
// [0, 1]; 0 when the content or the scroll view's own rectangle is missing.
float CenteredHorizontalPosition(const engine::ScrollRect& scroll, const engine::Transform& target);
}  // namespace detail

}  // namespace Xa
