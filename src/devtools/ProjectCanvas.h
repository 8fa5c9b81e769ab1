#pragma once
// The mesh projection experiment: draws a mesh into a small texture and
// shows the texture on its own object. The engine has no immediate-mode
// renderer, so only the data side exists: the render target's description,
// the line material's settings, the matrices the drawing would load (both
// logged on "MATRIX" lines) and the renderer's set-up; the drawing calls
// between "START RENDER" and "END RENDER" are not made.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/scenefile/Mesh.h"
#include "engine/scenefile/Rendering.h"

class ProjectCanvas : public engine::Cloneable<ProjectCanvas> {
 public:
  // A render target as the drawing would need it.
  struct RenderTexture {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    bool useMipMap = false;
    bool autoGenerateMips = false;
  };

  static constexpr const char* kLineShader = "Hidden/Internal-Colored";

  int32_t textureSizeX = 128;
  int32_t textureSizeY = 128;
  engine::Ref<engine::Material> material;
  engine::Ref<engine::Transform> draw;

  // Made on first read with the size above, without mipmaps.
  const RenderTexture& texture();
  // On the built-in hidden vertex-coloured shader, neither shown nor saved:
  // alpha blending, no culling, no depth writes.
  static std::shared_ptr<engine::Material> CreateLineMaterial();
  static std::shared_ptr<engine::Material> CreateTexMaterial(const engine::Material& mat);
  // Whether a material is marked to be neither shown in the editor nor saved.
  static bool IsHideAndDontSave(const engine::Material& mat);

  // The matrices of the last Init.
  struct Projection {
    engine::Bounds bounds;          // the own renderer's, in the world
    engine::Matrix4x4 view;         // looks along up, with back as up
    engine::Matrix4x4 projection;   // orthographic over `bounds`, times `view`
    engine::Matrix4x4 drawToLocal;  // `draw`'s local-to-world, then the own world-to-local
  };

  void Init(std::shared_ptr<const engine::Mesh> projMesh);
  const Projection& LastProjection() const { return projection_; }
  // The box around a mesh's bounds carried through `toWorld`.
  static engine::Bounds WorldBounds(const engine::Bounds& local, const engine::Matrix4x4& toWorld);

 private:
  static void SetLineProperties(engine::Material& m);
  std::shared_ptr<RenderTexture> texture_;
  std::shared_ptr<engine::Material> lineMaterial_;
  Projection projection_;
};
