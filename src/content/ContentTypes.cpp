/*
 * Tells the engine how to turn content files into this game's objects. Asset types are registered
 * by type alone; components are registered under the name content uses, with a function that
 * copies fields from a FieldReader into the object. The two long field lists have functions of
 * their own, shorter ones are lambdas beside their registration, and MainConfig brings its own
 * reader. Registration has to come before a bundle holding these types is read, and a static flag
 * turns repeat calls into no-ops.
 */
#include "src/content/ContentTypes.h"

#include "engine/scenefile/Assets.h"
#include "engine/scenefile/ComponentTypes.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/ArtScene.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/ArtSceneFX.h"
#include "src/content/AvatarsDB.h"
#include "src/content/BPCEMVisualisation.h"
#include "src/content/MainConfig.h"

using engine::ComponentTypes;
using engine::FieldReader;

namespace {

// The names of CollisionMarkerArea's values, by value (as content writes them).
const std::vector<std::string_view> kMarkerNames = {"Sand",       "Dirt",        "Wood",       "Concrete",
                                                    "Tiles",      "Water",       "Sea",        "ExplodeBall",
                                                    "RollOnSand", "CollideWithBall", "InvalidThrow"};

// The quoted key is the field's name in content and the second argument its destination, so a C++
// field can be renamed freely, while changing a key cuts off existing scenes.
void ReadArtScene(ArtScene& c, const FieldReader& f) {
  f.Read("fx", c.fx);
  f.Read("floorTransform", c.floorTransform);
  f.Read("velocityMult", c.velocityMult);
  f.Read("shadowTransform", c.shadowTransform);
  f.Read("rootTransform", c.rootTransform);
  f.Read("physicsTransform", c.physicsTransform);
  f.Read("nonGameTransforms", c.nonGameTransforms);
  f.Read("useProjectorOnFloor", c.useProjectorOnFloor);
  f.Read("terrain", c.terrain);
  f.Read("moveBallMaxX", c.moveBallMaxX);
  f.Read("leftEdge", c.leftEdge);
  f.Read("rightEdge", c.rightEdge);
  // These keys sit one level down, inside the palinaBounds object, so they are read through p; f
  // sees the component's own level.
  f.ReadObject("palinaBounds", [&c](const FieldReader& p) {
    ArtScene::PalinaBounds& b = c.palinaBounds;
    p.Read("start", b.start);
    p.Read("end", b.end);
    p.Read("palinaDestroy", b.palinaDestroy);
    p.Read("left", b.left);
    p.Read("right", b.right);
    p.Read("normalColor", b.normalColor);
    p.Read("inColor", b.inColor);
    p.Read("outColor", b.outColor);
  });
}

void ReadLighting(BPCEMVisualisation& c, const FieldReader& f) {
  f.Read("center", c.center);
  f.Read("size", c.size);
  f.Read("position", c.position);
  f.Read("enableGizmos", c.enableGizmos);
  f.Read("mainLight", c.mainLight);
  f.Read("includeOtherTransforms", c.includeOtherTransforms);
  f.Read("useLayerMask", c.useLayerMask);
  f.Read("ambientSky", c.ambientSky);
  f.Read("ambientEquador", c.ambientEquador);
  f.Read("ambientGround", c.ambientGround);
  f.Read("skyIntensity", c.skyIntensity);
  f.Read("equadorIntensity", c.equadorIntensity);
  f.Read("groundIntensity", c.groundIntensity);
  f.Read("includeLayers", c.includeLayers);
  // params1 repeats the keys center, size and position. Reading them through p fills c.params1 and
  // leaves the outer three, read above through f, untouched.
  f.ReadObject("params1", [&c](const FieldReader& p) {
    p.Read("center", c.params1.center);
    p.Read("size", c.params1.size);
    p.Read("position", c.params1.position);
  });
  f.Read("useLocalValues", c.useLocalValues);
  f.Read("reflectionProbe", c.reflectionProbe);
  f.Read("reflectionProbe1", c.reflectionProbe1);
  f.Read("setParamsFromReflectionProbe", c.setParamsFromReflectionProbe);
  f.Read("createObjectsListFromChildren", c.createObjectsListFromChildren);
  f.Read("usePosition", c.usePosition);
  f.Read("gameObjects", c.gameObjects);
  f.Read("materialsList", c.materialsList);
  f.Read("mainLightFactor", c.mainLightFactor);
  f.Read("imageBasedLighting", c.imageBasedLighting);
  f.Read("integrateBRDFTexture", c.integrateBRDFTexture);
  f.Read("diffuseLightAmmount", c.diffuseLightAmmount);
  f.Read("specularLightAmmount", c.specularLightAmmount);
  f.Read("minLuminosityInCubemap", c.minLuminosityInCubemap);
  f.Read("luminosityPower", c.luminosityPower);
  f.Read("irradianceLuminosity", c.irradianceLuminosity);
  f.Read("clearCube", c.clearCube);
}

}  // namespace

void RegisterContentTypes() {
  static bool done = false;
  if (done) return;
  done = true;

  engine::AssetTypes::Register<BocceBallsDB>();
  engine::AssetTypes::Register<AvatarsDB>();
  engine::AssetTypes::Register<ArtSceneDB>();
  engine::AssetTypes::Register<IBLDescription>();

  // The reader is a static member of MainConfig because it fills the private artDB_, which a free
  // function here could not reach.
  ComponentTypes::Register<MainConfig>("MainConfig", &MainConfig::ReadFields);
  ComponentTypes::Register<ArtScene>("ArtScene", &ReadArtScene);
  // Takes no fields from the scene; the entry is there so that the name maps to a type.
  ComponentTypes::Register<ArtSceneFX>("ArtSceneFX", [](ArtSceneFX&, const FieldReader&) {});
  ComponentTypes::Register<ArtSceneFXDefinition>("ArtSceneFXDefinition", [](ArtSceneFXDefinition& c, const FieldReader& f) {
    // The position in kMarkerNames is the enum value: "Sand" is 0, "Water" 5 and "InvalidThrow"
    // 10. A name inserted in the middle would shift those after it.
    f.ReadEnum("collideWith", c.collideWith, kMarkerNames);
    f.Read("minForceToActivate", c.minForceToActivate);
  });
  ComponentTypes::Register<BPCEMVisualisation>("BPCEMVisualisation", &ReadLighting);
  ComponentTypes::Register<CubemapExplorer>("CubemapExplorer", [](CubemapExplorer& c, const FieldReader& f) {
    f.Read("cubemap", c.cubemap);
    f.Read("texture", c.texture);
  });
  ComponentTypes::Register<ReplaceTexturesHelper>("ReplaceTexturesHelper", [](ReplaceTexturesHelper& c, const FieldReader& f) {
    f.Read("rootObject", c.rootObject);
    // Each entry is built in a fresh t, so a key missing from one cannot inherit the previous
    // entry's texture. Entries are appended to whatever toReplace already holds.
    f.ReadObjects("toReplace", [&c](const FieldReader& r, size_t) {
      ReplaceTexturesHelper::ReplaceTexture t;
      r.Read("findTexture", t.findTexture);
      r.Read("replaceTexture", t.replaceTexture);
      c.toReplace.push_back(std::move(t));
    });
  });
}
