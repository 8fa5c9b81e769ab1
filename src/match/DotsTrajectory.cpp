/*
 * Lays a pooled dot on each position, from the last to the first, then hides the pool's unused
 * dots; an empty list therefore leaves none showing.
 */
#include "src/match/DotsTrajectory.h"

#include "engine/ui/Widgets.h"
#include "src/foundation/Xa.h"

namespace Mathf = engine::Mathf;
using engine::Vector3;

void DotsTrajectory::Show(const std::vector<Vector3>& positions, const engine::Transform* cameraTransform) {
  dotsPool.Clear();
  const int count = static_cast<int>(positions.size());
  for (int k = count - 1; k >= 0; --k) {
    // The first position gets n = 0, full size and opaque, and n stays below 1. With 4 positions
    // the last has n = 0.75, so its alpha is 0.325.
    const float n = static_cast<float>(k) / static_cast<float>(count);
    const float alpha = Mathf::Lerp(1, 0.1f, n);
    const float scale = Mathf::Lerp(1, smallScale, n);
    DotTemplate* dot = dotsPool.Next<DotTemplate>(true);
    if (!dot) break;
    const Vector3 p = positions[static_cast<size_t>(k)];
    if (engine::Transform* main = dot->mainMarker.Get()) {
      if (auto* image = main->GetGameObject()->GetComponent<engine::Image>()) image->color.a = alpha;
      main->SetPosition(p);
      if (cameraTransform) main->SetRotation(Xa::LookRotation(cameraTransform->Position() - p));
      main->SetLocalScale(Vector3::One() * scale);
    }
    if (engine::Transform* floor = dot->floorMarker.Get()) {
      // Zeroing z in the component's own space drops the marker onto its local z = 0 plane,
      // however the component is turned.
      const Vector3 local = GetTransform()->InverseTransformPoint(p);
      floor->SetPosition(GetTransform()->TransformPoint({local.x, local.y, 0}));
      floor->SetLocalScale(Vector3::One() * scale);
    }
  }
  dotsPool.HideNotUsed();
}
