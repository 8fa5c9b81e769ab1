/*
 * Writes values into widgets, converts points between cameras and scrolls a view to one of its
 * children. The widget setters do nothing when their reference yields no object, so callers need
 * no checks of their own. Overloads funnel into one another: counts go through the text setter, an
 * image's size through that of its rectangle. Center, CenterVertical and TopVertical differ only
 * in the axis and view share they hand to ScrollTo, which gets the position from ScrollPosition
 * and applies it.
 */
#include "src/foundation/XaUI.h"

#include <cmath>
#include <optional>

namespace Xa {

using engine::CanvasGroup;
using engine::Color;
using engine::GameObject;
using engine::Graphic;
using engine::Image;
using engine::Rect;
using engine::RectTransform;
using engine::Ref;
using engine::ScrollRect;
using engine::SlicedFilledImage;
using engine::TextLabel;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// ------------------------------------------------------------ texts

void ChangeText(const Ref<TextLabel>& label, std::string_view text) {
  TextLabel* l = label.Get();
  if (!l || l->Text() == text) return;
  l->SetText(std::string(text));
}

void ChangeText(const Ref<TextLabel>& label, int32_t count) {
  // The temporary string lives until the inner call returns, so the view into it stays valid; the
  // label is given its own copy.
  if (label) ChangeText(label, std::string_view(std::to_string(count)));
}

void ChangeText(const Ref<TextLabel>& label, int64_t count) {
  if (label) ChangeText(label, std::string_view(std::to_string(count)));
}

// ------------------------------------------------------------ images, colours, fills

void SetSprite(const Ref<Image>& image, std::string_view sprite) {
  if (Image* i = image.Get()) i->sprite = std::string(sprite);
}

void SetColor(const Ref<Image>& image, Color color) {
  if (Image* i = image.Get()) i->color = color;
}

void SetAlpha(const Ref<Graphic>& graphic, float alpha) {
  if (Graphic* g = graphic.Get()) g->color.a = alpha;
}

void SetAlpha(const Ref<CanvasGroup>& group, float alpha) {
  if (CanvasGroup* g = group.Get()) g->alpha = alpha;
}

void SetFill(const Ref<Image>& image, float fill) {
  if (Image* i = image.Get()) i->SetFillAmount(fill);
}

void SetFill(const Ref<SlicedFilledImage>& image, float fill) {
  if (SlicedFilledImage* i = image.Get()) i->SetFillAmount(fill);
}

void SetFill(const Ref<RectTransform>& rect, float fill) {
  RectTransform* r = rect.Get();
  if (!r) return;
  // The object may carry either image type, both or neither: a component that is not found becomes
  // an empty reference, which the overload skips.
  SetFill(Ref<Image>(r->GetComponent<Image>()), fill);
  SetFill(Ref<SlicedFilledImage>(r->GetComponent<SlicedFilledImage>()), fill);
}

// ------------------------------------------------------------ sizes and anchors

void SetSizeDelta(const Ref<RectTransform>& rect, float size) {
  if (RectTransform* r = rect.Get()) r->SetSizeDelta({size, size});
}

void SetSizeDelta(const Ref<Image>& image, float size) {
  if (Image* i = image.Get()) SetSizeDelta(Ref<RectTransform>(dynamic_cast<RectTransform*>(i->GetTransform())), size);
}

void SetSizeDeltaWidth(const Ref<RectTransform>& rect, float width) {
  if (RectTransform* r = rect.Get()) r->SetSizeDelta({width, r->SizeDelta().y});
}

void SetWidth(const Ref<RectTransform>& rect, float width) { SetSizeDeltaWidth(rect, width); }

void SetSizeDeltaHeight(const Ref<RectTransform>& rect, float height) {
  if (RectTransform* r = rect.Get()) r->SetSizeDelta({r->SizeDelta().x, height});
}

void SetAnchor(const Ref<GameObject>& go, Vector2 min, Vector2 max) {
  GameObject* g = go.Get();
  if (!g) return;
  if (auto* r = dynamic_cast<RectTransform*>(g->GetTransform())) {
    r->SetAnchorMin(min);
    r->SetAnchorMax(max);
  }
}

// ------------------------------------------------------------ camera geometry

Vector3 WorldToUILocal(const engine::Camera& world, const engine::Camera& ui, const Transform& uiParent,
                       Vector3 worldPosition) {
  const Vector3 screen = world.WorldToScreenPoint(worldPosition);
  const Vector3 w = ui.ScreenToWorldPoint(screen);
  const Vector3 l = uiParent.InverseTransformPoint(w);
  return {l.x, l.y, 0.0f};
}

float FrustrumHeightAtDistance(const engine::Camera& camera, float distance) {
  // Half the view angle and the distance form a right triangle whose far side is half the height,
  // hence the doubling. The field of view is in degrees while tan takes radians: 60 degrees at
  // distance 10 gives 2 * 10 * tan(30 degrees), about 11.55.
  return 2.0f * distance * std::tan(camera.fieldOfView * 0.5f * 0.017453292f);
}

float FrustrumHeightAtPoint(const engine::Camera& camera, Vector3 point) {
  const Transform* t = camera.GetTransform();
  // Only the part of the offset along the view axis counts: a point 10 ahead and 3 to the side has
  // depth 10, not 10.44.
  const float d = std::fabs(Vector3::Dot(point - t->Position(), t->Forward()));
  return FrustrumHeightAtDistance(camera, d);
}

// ------------------------------------------------------------ scrolling

namespace {

// The normalised position on `axis` (0 x, 1 y) that puts the target
// `viewShare` of the view's extent above the view's low edge; nothing when
// the content or the scroll view's own rectangle is missing.
std::optional<float> ScrollPosition(const ScrollRect& scroll, const Transform& target, int axis, float viewShare) {
  const RectTransform* content = scroll.content.Get();
  const auto* view = dynamic_cast<const RectTransform*>(scroll.GetTransform());
  if (!content || !view) return std::nullopt;
  const Vector3 p = content->InverseTransformPoint(target.Position());
  const Rect c = content->GetRect();
  const Rect v = view->GetRect();
  // How far the view's low edge must lie from the content's low edge. With content 1000 high, a
  // view of 400 and the target 700 above the content's low edge, a share of 0.5 gives 700 - 200 =
  // 500 and a share of 1 gives 300.
  const float value = axis == 0 ? p.x - c.XMin() - v.width * viewShare : p.y - c.YMin() - v.height * viewShare;
  // The scrollable range is the part the view cannot show, here 1000 - 400 = 600, so 500 becomes
  // about 0.83 and 300 becomes 0.5. Targets near an end are clamped to 0 or 1.
  const float hidden = axis == 0 ? c.width - v.width : c.height - v.height;
  return engine::Mathf::InverseLerp(0.0f, hidden, value);
}

void ScrollTo(const Ref<ScrollRect>& scroll, const Ref<Transform>& target, int axis, float viewShare) {
  if (scroll.IsAbsent() || target.IsAbsent()) return;
  ScrollRect& s = *scroll;
  const Transform& t = *target;
  // Leftover inertia would otherwise carry the view away from the new position.
  s.StopMovement();
  const std::optional<float> pos = ScrollPosition(s, t, axis, viewShare);
  if (!pos) return;
  // The setter takes both axes, so the other one is read back and kept.
  if (axis == 0)
    s.SetNormalizedPosition({*pos, s.VerticalNormalizedPosition()});
  else
    s.SetNormalizedPosition({s.HorizontalNormalizedPosition(), *pos});
}

}  // namespace

void Center(const Ref<ScrollRect>& scroll, const Ref<Transform>& centerOn) { ScrollTo(scroll, centerOn, 0, 0.5f); }

void CenterVertical(const Ref<ScrollRect>& scroll, const Ref<Transform>& centerOn) {
  ScrollTo(scroll, centerOn, 1, 0.5f);
}

void TopVertical(const Ref<ScrollRect>& scroll, const Ref<Transform>& centerOn) { ScrollTo(scroll, centerOn, 1, 1.0f); }

namespace detail {
float CenteredHorizontalPosition(const ScrollRect& scroll, const Transform& target) {
  return ScrollPosition(scroll, target, 0, 0.5f).value_or(0.0f);
}
}  // namespace detail

}  // namespace Xa
