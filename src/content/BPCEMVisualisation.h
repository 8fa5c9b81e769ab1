#pragma once
// An arena's environment lighting as plain data: box-projected cube-map
// lighting values pushed to the shaders (global values and the arena's
// materials), and small data holders of the arena scenes.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/scenefile/Rendering.h"

// Image-based lighting settings (a settings asset).
class IBLDescription : public engine::SettingsAsset {
 public:
  float targetDiffuse = 2;
  float targetSpecular = 2;
  float diffuseLightAmmount = 1;
  float specularLightAmmount = 1;
  float minLuminosityInCubemap = 1;
  float luminosityPower = 1;
  float irradianceLuminosity = 1;
  std::string cubemap;

  void FromJson(const nlohmann::json& json) override;
};

class BPCEMVisualisation : public engine::Cloneable<BPCEMVisualisation> {
 public:
  struct Params {
    engine::Vector3 center, size, position;
  };

  engine::Vector3 center, size, position;
  bool enableGizmos = false;
  engine::Ref<engine::Light> mainLight;
  std::vector<engine::Ref<engine::Transform>> includeOtherTransforms;
  bool useLayerMask = false;
  engine::Color ambientSky, ambientEquador, ambientGround;
  float skyIntensity = 1, equadorIntensity = 1, groundIntensity = 1;
  std::uint32_t includeLayers = 0xFFFFFFFFu;
  Params params1;
  bool useLocalValues = false;
  engine::Ref<engine::ReflectionProbe> reflectionProbe, reflectionProbe1;
  bool setParamsFromReflectionProbe = false;
  bool createObjectsListFromChildren = false;
  bool usePosition = false;
  std::vector<engine::Ref<engine::GameObject>> gameObjects;
  std::vector<engine::Ref<engine::Material>> materialsList;
  float mainLightFactor = 1;
  engine::Ref<IBLDescription> imageBasedLighting;
  std::string integrateBRDFTexture;
  float diffuseLightAmmount = 1, specularLightAmmount = 1, minLuminosityInCubemap = 1, luminosityPower = 1,
        irradianceLuminosity = 1;
  bool clearCube = false;

  // Pushes the lighting values to the global shader values and to every
  // material of materialsList.
  void UpdateMaterials();
  void UpdateMaterials(const std::vector<engine::Ref<engine::Material>>& materials);
  engine::Vector3 GetPosition(engine::Vector3 v) const;
  engine::Vector3 WorldToLocal(engine::Vector3 v) const;
  engine::Vector3 GetPositionToSet(engine::Vector3 v) const;
  void SetParamsFromReflectionProbe();
  // Refills gameObjects and materialsList from the renderers below this
  // object and below includeOtherTransforms (editor tooling).
  void CreateObjectsListFromChildren();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override { UpdateMaterials(); }
  void Update() override;

 private:
  struct Box {
    engine::Vector3 min, max, cubeMapPosition;
  };
  Box ComputeBox(engine::Vector3 boxCenter, engine::Vector3 boxSize, engine::Vector3 capturePosition) const;
};

// Data holders of the arena scenes, with no behaviour of their own.
class CubemapExplorer : public engine::Cloneable<CubemapExplorer> {
 public:
  std::string cubemap;
  std::string texture;
};

class ReplaceTexturesHelper : public engine::Cloneable<ReplaceTexturesHelper> {
 public:
  struct ReplaceTexture {
    std::string findTexture, replaceTexture;
  };
  engine::Ref<engine::Transform> rootObject;
  std::vector<ReplaceTexture> toReplace;

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(rootObject); }
};
