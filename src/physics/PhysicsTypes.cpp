/*
 * Registers the physics and ball components under their scene type names, each with a function
 * that copies scene fields into a new component's members. Registration only stores these readers;
 * they do their work later, when a scene object of that type is read. The authoring components
 * filled here are the ones that later add entity data during conversion. RegisterPhysicsTypes is
 * the single way in and does its work once.
 */
#include "src/physics/PhysicsTypes.h"

#include <string_view>
#include <vector>

#include "engine/scenefile/ComponentTypes.h"
#include "src/physics/BallShadow.h"
#include "src/physics/BocceBall.h"
#include "src/physics/BocceProp.h"
#include "src/physics/FittedMeshes.h"
#include "src/physics/PhysicsComponents.h"
#include "src/physics/PhysicsTerrain.h"
#include "src/physics/RenderState.h"

using engine::ComponentTypes;
using engine::FieldReader;

namespace {

// The position of a name is its enum value, so this list must follow CollisionMarkerArea entry by
// entry: "ExplodeBall" stands at position 7, as in the enum. A name added in the middle of only
// one of them shifts the meaning of those after it.
const std::vector<std::string_view> kMarkerNames = {"Sand",  "Dirt", "Wood",        "Concrete",   "Tiles",
                                                    "Water", "Sea",  "ExplodeBall", "RollOnSand", "CollideWithBall",
                                                    "InvalidThrow"};
// Same rule as above, for AreaMarkerArea here and ObjectTag below.
const std::vector<std::string_view> kAreaNames = {"NoArea", "OutsidePlayArea"};
const std::vector<std::string_view> kTagNames = {"Ball", "Shard"};

// The quoted names are the keys looked up in scene data, spelling included. A member can be
// renamed freely, but changing its key cuts it off from the data that uses it.
void RegisterAll() {
  ComponentTypes::Register<CollisionMarkerAuthoring>(
      "CollisionMarkerAuthoring", [](CollisionMarkerAuthoring& c, const FieldReader& f) { f.ReadEnum("area", c.area, kMarkerNames); });
  ComponentTypes::Register<AreaMarkerAuthoring>(
      "AreaMarkerAuthoring", [](AreaMarkerAuthoring& c, const FieldReader& f) { f.ReadEnum("area", c.area, kAreaNames); });
  // These two coefficients are what SlowDownSystem scales into its sliding and rolling budgets.
  ComponentTypes::Register<RecordCollisionEventAuthoring>(
      "RecordCollisionEventAuthoring", [](RecordCollisionEventAuthoring& c, const FieldReader& f) {
        f.Read("staticFriction", c.staticFriction);
        f.Read("rollingFriction", c.rollingFriction);
      });
  ComponentTypes::Register<BallTagObjectAuthoring>("BallTagObjectAuthoring",
                                                   [](BallTagObjectAuthoring& c, const FieldReader& f) {
                                                     f.ReadEnum("objectTag", c.objectTag, kTagNames);
                                                     f.Read("index", c.index);
                                                     f.Read("subIndex", c.subIndex);
                                                   });
  // The member defaults are neutral, multipliers 1 and additions 0, so a surface that sets only
  // one value leaves the other terms of the friction alone.
  ComponentTypes::Register<ChangeFrictionAuthoring>("ChangeFrictionAuthoring",
                                                    [](ChangeFrictionAuthoring& c, const FieldReader& f) {
                                                      f.Read("staticFrictionMult", c.staticFrictionMult);
                                                      f.Read("rollingFrictionMult", c.rollingFrictionMult);
                                                      f.Read("staticFrictionAdd", c.staticFrictionAdd);
                                                      f.Read("rollingFrictionAdd", c.rollingFrictionAdd);
                                                    });
  // minVelocity is a linear speed limit. The pose is only a starting value, since GlueSystem
  // stores the body's own pose whenever it is in flight or touching too fast.
  ComponentTypes::Register<GluePhysicsObjectAuthoring>("GluePhysicsObjectAuthoring",
                                                       [](GluePhysicsObjectAuthoring& c, const FieldReader& f) {
                                                         f.Read("minVelocity", c.minVelocity);
                                                         f.Read("gluePosition", c.gluePosition);
                                                         f.Read("glueRotation", c.glueRotation);
                                                       });
  // Nothing to read, as the component's presence is its whole meaning, but the type must still be
  // registered to be known by name.
  ComponentTypes::Register<StripGlueObjectAuthoring>("StripGlueObjectAuthoring",
                                                     [](StripGlueObjectAuthoring&, const FieldReader&) {});
  ComponentTypes::Register<DestroyAfterTimeAuthoring>(
      "DestroyAfterTimeAuthoring",
      [](DestroyAfterTimeAuthoring& c, const FieldReader& f) { f.Read("remainingTime", c.remainingTime); });
  ComponentTypes::Register<PhysicsTerrain>("PhysicsTerrain", [](PhysicsTerrain& c, const FieldReader& f) {
    f.Read("belongsTo", c.belongsTo);
    f.Read("collidesWith", c.collidesWith);
    f.Read("groupIndex", c.groupIndex);
    // No key and an empty object differ. Without the key the optional stays empty and
    // CreateTerrainCollider uses friction 0; with it, the material starts from its own defaults,
    // friction 0.6 and bounciness 0, before the fields are read.
    if (f.Has("physicsMaterial"))
      f.ReadObject("physicsMaterial", [&c](const FieldReader& m) {
        PhysicsMaterial material;
        m.Read("staticFriction", material.staticFriction);
        m.Read("bounciness", material.bounciness);
        c.physicsMaterial = material;
      });
  });
  ComponentTypes::Register<CopyTerrain>("CopyTerrain", [](CopyTerrain& c, const FieldReader& f) {
    f.Read("from", c.from);
    f.Read("hideOriginal", c.hideOriginal);
    f.Read("rows", c.rows);
    f.Read("columns", c.columns);
    f.Read("terrain", c.terrain);
    f.Read("upOffset", c.upOffset);
  });
  ComponentTypes::Register<MatchMeshToTerrain>("MatchMeshToTerrain", [](MatchMeshToTerrain& c, const FieldReader& f) {
    f.Read("terrain", c.terrain);
    f.Read("offset", c.offset);
  });
  // The member names and keys agree letter for letter here, so a correction to a key's spelling
  // has to be made in the scene data as well.
  ComponentTypes::Register<BallShadow>("BallShadow", [](BallShadow& c, const FieldReader& f) {
    f.Read("height", c.height);
    f.Read("mesh", c.mesh);
    f.Read("referenceRadus", c.referenceRadus);
    f.Read("heightWhenDissapear", c.heightWhenDissapear);
    f.Read("projector", c.projector);
  });
  ComponentTypes::Register<BocceProp>("BocceProp", [](BocceProp& c, const FieldReader& f) {
    f.Read("shadow", c.shadow);
    f.Read("massKg", c.massKg);
  });
  ComponentTypes::Register<BocceBall>("BocceBall", [](BocceBall& c, const FieldReader& f) {
    f.Read("outline", c.outline);
    f.Read("lookParent", c.lookParent);
    f.Read("fractureBall", c.fractureBall);
    f.Read("maxRollFriction", c.maxRollFriction);
    f.Read("minVelocity", c.minVelocity);
    f.Read("friction", c.friction);
    f.Read("skipLateUpdate", c.skipLateUpdate);
  });
  ComponentTypes::Register<SphereCollider>("SphereCollider", [](SphereCollider& c, const FieldReader& f) {
    f.Read("radius", c.radius);
    f.Read("center", c.center);
  });
  ComponentTypes::Register<Rigidbody>("Rigidbody", [](Rigidbody& c, const FieldReader& f) {
    f.Read("mass", c.mass);
    f.Read("isKinematic", c.isKinematic);
  });
  ComponentTypes::Register<TrailRenderer>("TrailRenderer", [](TrailRenderer& c, const FieldReader& f) {
    // Keys are appended in the order the scene lists them and are not sorted by time here. The
    // inner function holds a reference to the component, so it is only valid while that component
    // exists.
    f.ReadObjects("colorKeys", [&c](const FieldReader& k, size_t) {
      GradientColorKey key;
      k.Read("color", key.color);
      k.Read("time", key.time);
      c.colorGradient.colorKeys.push_back(key);
    });
    f.ReadObjects("alphaKeys", [&c](const FieldReader& k, size_t) {
      GradientAlphaKey key;
      k.Read("alpha", key.alpha);
      k.Read("time", key.time);
      c.colorGradient.alphaKeys.push_back(key);
    });
  });
  // Registered without fields: settings a scene holds for this type are not read here.
  ComponentTypes::Register<ParticleSystem>("ParticleSystem", [](ParticleSystem&, const FieldReader&) {});
  ComponentTypes::Register<Projector>("Projector", [](Projector& c, const FieldReader& f) {
    f.Read("orthographicSize", c.orthographicSize);
    f.Read("material", c.material);
  });
  ComponentTypes::Register<SpriteRenderer>("SpriteRenderer",
                                           [](SpriteRenderer& c, const FieldReader& f) { f.Read("color", c.color); });
}

}  // namespace

void RegisterPhysicsTypes() {
  // A static local is initialised once, even with several threads calling, so repeated calls do
  // not register the types again. The comma expression runs RegisterAll and then yields true for
  // the flag.
  static const bool done = (RegisterAll(), true);
  (void)done;
}
