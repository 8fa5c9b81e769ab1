/*
 * Turns scene-file JSON into live objects in ordered passes. Parse checks the header; Build then
 * creates the whole object tree with inactive roots, adds the components, reads their fields, and
 * finally activates the roots. Ids are collected in the first pass, so by the time fields are read
 * the context knows the whole file, including objects listed later. Malformed input raises
 * SceneReadError, whereas unknown keys, fields and component types only log a warning.
 */
#include "engine/scenefile/SceneFile.h"

#include <functional>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A component that has been added but whose fields are still unread. `fields` points into the
// document or at a static empty object, so the document must stay unchanged while Build runs.
// `reader` may be null.
struct PendingComponent {
  Component* component;
  const ComponentTypes::Reader* reader;
  const nlohmann::json* fields;
  std::string where;
  bool enabled;
};

struct Builder {
  SceneReadContext context;
  std::vector<std::pair<GameObject*, const nlohmann::json*>> objects;  // creation order

  // Builds a path for messages by climbing to a root of this file, so objects above the caller's
  // `parent` don't appear: a Wheel under the root Car gives 'Car/Wheel'. It works only once the
  // root is in `ownedRoots`, which is why MakeObject registers it before calling this.
  std::string Where(const GameObject* go) const {
    std::string path = go->Name();
    const GameObject* cur = go;
    while (!ownedRoots.count(cur)) {
      const Transform* p = cur->GetTransform()->Parent();
      if (!p) break;
      cur = p->GetGameObject();
      path = cur->Name() + "/" + path;
    }
    return "object '" + path + "'";
  }
  std::set<const GameObject*> ownedRoots;

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw SceneReadError(context.source + ": " + where + ": " + what);
  }

  // Creates one object and then its children, so parents precede children in `objects`. `where` is
  // a positional label such as "object 0", used until the name is known; after that messages use
  // the path.
  GameObject* MakeObject(const nlohmann::json& objectDoc, Transform* parent, bool isRoot, const std::string& where) {
    if (!objectDoc.is_object()) Fail(where, "an object must be a JSON object");
    auto name = objectDoc.find("name");
    if (name == objectDoc.end() || !name->is_string()) Fail(where, "an object needs a \"name\" text");
    GameObject* go = GameObject::Create(name->get<std::string>(), parent);
    if (isRoot) {
      go->SetActive(false);  // nothing wakes before every field is read
      // Registered straight after creation, before the later checks can throw, so that Build's
      // clean-up finds this root. Children hang below a root and aren't listed separately.
      ownedRoots.insert(go);
      roots.push_back(go);
    }
    objects.emplace_back(go, &objectDoc);
    const std::string here = Where(go);
    static const std::set<std::string> known = {"name",  "id",    "active",     "layer",   "position",
                                                "rotation", "scale", "components", "children"};
    for (auto it = objectDoc.begin(); it != objectDoc.end(); ++it)
      if (!known.count(it.key())) Log::Warning(context.source + ": " + here + ": unknown key '" + it.key() + "' ignored");
    if (auto id = objectDoc.find("id"); id != objectDoc.end()) {
      if (!id->is_string() || id->get<std::string>().empty()) Fail(here, "\"id\" must be a non-empty text");
      // emplace leaves the first entry in place and reports the clash. The map is shared by the
      // whole build, so ids must be unique across all roots, not just among siblings.
      if (!context.objectsById.emplace(id->get<std::string>(), go).second)
        Fail(here, "the id '" + id->get<std::string>() + "' is used twice");
    }
    // Placement through the field reader, so malformed values get its messages.
    FieldReader placement(objectDoc, context, here);
    // Starts from the new object's own transform, so whatever Read leaves untouched is written
    // back unchanged.
    Vector3 position = go->GetTransform()->LocalPosition();
    Quaternion rotation = go->GetTransform()->LocalRotation();
    Vector3 scale = go->GetTransform()->LocalScale();
    int layer = 0;
    placement.Read("position", position);
    placement.Read("rotation", rotation);
    placement.Read("scale", scale);
    placement.Read("layer", layer);
    go->GetTransform()->SetLocalPosition(position);
    go->GetTransform()->SetLocalRotation(rotation);
    go->GetTransform()->SetLocalScale(scale);
    go->SetLayer(layer);
    if (auto children = objectDoc.find("children"); children != objectDoc.end()) {
      if (!children->is_array()) Fail(here, "\"children\" must be a list");
      for (size_t i = 0; i < children->size(); ++i)
        MakeObject((*children)[i], go->GetTransform(), false, here + " child " + std::to_string(i));
    }
    // A child can take its flag at once because its root is still inactive. A root's own flag has
    // to wait for the end of Build.
    if (!isRoot) {
      bool active = true;
      placement.Read("active", active);
      go->SetActive(active);
    }
    return go;
  }

  std::vector<GameObject*> roots;
};

}  // namespace

// Checks only the outer shape of the file; the entries in "objects" are checked while building.
// Parser exceptions are rethrown as SceneReadError, so callers see one error type with the source
// name in front.
nlohmann::json SceneFile::Parse(std::string_view text, const std::string& source) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    throw SceneReadError(source + ": not valid JSON: " + e.what());
  }
  if (!doc.is_object()) throw SceneReadError(source + ": a scene file is a JSON object");
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormat)
    throw SceneReadError(source + ": not a scene file (\"format\" must be \"" + std::string(kFormat) + "\")");
  auto version = doc.find("version");
  // The type test comes before get<int>, so a version written as "1" or 1.0 is refused with this
  // message instead of being converted.
  if (version == doc.end() || !version->is_number_integer() || version->get<int>() < 1 || version->get<int>() > kVersion)
    throw SceneReadError(source + ": scene-file version " + (version == doc.end() ? std::string("missing") : version->dump()) +
                         " is not one this build reads (1.." + std::to_string(kVersion) + ")");
  auto objects = doc.find("objects");
  if (objects == doc.end() || !objects->is_array()) throw SceneReadError(source + ": \"objects\" must be a list");
  return doc;
}

// Returns the roots in document order, placed under `parent`. If parsing the tree or reading
// components throws, the roots made so far are destroyed and the exception passes on.
std::vector<GameObject*> SceneFile::Build(const nlohmann::json& document, Transform* parent, AssetResolver* assets,
                                          const std::string& source) {
  Builder b;
  b.context.source = source;
  b.context.assets = assets;
  // Lives until the function returns, so the resolver is also in effect while roots are activated
  // at the end, not just while fields are read.
  AssetContext::Scope scope(assets);
  try {
    auto objects = document.find("objects");
    // Repeats Parse's check because a caller can pass in a document that did not come from Parse.
    if (objects == document.end() || !objects->is_array()) throw SceneReadError(source + ": \"objects\" must be a list");
    for (size_t i = 0; i < objects->size(); ++i) b.MakeObject((*objects)[i], parent, true, "object " + std::to_string(i));

    // All components are added before any fields are read, so a reader that looks for a component
    // on another object can find it whatever the file order.
    std::vector<PendingComponent> pending;
    for (auto& [go, objectDoc] : b.objects) {
      auto components = objectDoc->find("components");
      if (components == objectDoc->end()) continue;
      const std::string here = b.Where(go);
      if (!components->is_array()) b.Fail(here, "\"components\" must be a list");
      for (size_t i = 0; i < components->size(); ++i) {
        const nlohmann::json& c = (*components)[i];
        const std::string where = here + " component " + std::to_string(i);
        if (!c.is_object()) b.Fail(where, "a component must be a JSON object");
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) b.Fail(where, "a component needs a \"type\" text");
        for (auto it = c.begin(); it != c.end(); ++it)
          if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled")
            Log::Warning(source + ": " + where + ": unknown key '" + it.key() + "' ignored");
        bool enabled = true;
        if (auto e = c.find("enabled"); e != c.end()) {
          if (!e->is_boolean()) b.Fail(where, "\"enabled\" must be true or false");
          enabled = e->get<bool>();
        }
        // Static because its address is stored in `pending` and used after this loop iteration
        // ends.
        static const nlohmann::json noFields = nlohmann::json::object();
        auto fieldsIt = c.find("fields");
        const nlohmann::json* fields = fieldsIt == c.end() ? &noFields : &*fieldsIt;
        const std::string typeName = type->get<std::string>();
        const ComponentTypes::Adder* add = ComponentTypes::FindAdder(typeName);
        // An unknown type doesn't stop the load: a placeholder keeps the type name and fields. It
        // has no reader to wait for, so it gets its enabled flag here and skips the pending list.
        if (!add) {
          Log::Warning(source + ": " + where + ": no component type '" + typeName + "' in this build; its fields are kept as data");
          auto* unknown = go->AddComponent<UnknownComponent>();
          unknown->typeName = typeName;
          unknown->fields = *fields;
          unknown->SetEnabled(enabled);
          continue;
        }
        Component* component = (*add)(*go);
        if (!component) b.Fail(where, "the type '" + typeName + "' could not be added");
        pending.push_back({component, ComponentTypes::FindReader(typeName), fields, where + " (" + typeName + ")", enabled});
      }
    }
    for (PendingComponent& p : pending) {
      FieldReader reader(*p.fields, b.context, p.where);
      if (p.reader && *p.reader) (*p.reader)(*p.component, reader);
      // Asked after the reader has run, so what remains is what it didn't use; a misspelt field
      // name shows up here as a warning.
      for (const std::string& unread : reader.UnreadKeys())
        Log::Warning(source + ": " + p.where + ": unknown field '" + unread + "' ignored");
      // Set after the fields, so the component is already filled in when its enabled state is
      // applied.
      p.component->SetEnabled(p.enabled);
    }
  } catch (...) {
    for (GameObject* root : b.roots) DestroyImmediate(root);
    throw;
  }
  // Root i belongs to entry i of "objects", since each entry added exactly one root in order.
  // Activation comes last so that no root wakes while another still has unread fields. A missing
  // "active" means true.
  for (size_t i = 0; i < b.roots.size(); ++i) {
    const nlohmann::json& objectDoc = (*document.find("objects"))[i];
    bool active = true;
    if (auto a = objectDoc.find("active"); a != objectDoc.end()) {
      if (!a->is_boolean()) {
        for (GameObject* root : b.roots) DestroyImmediate(root);
        throw SceneReadError(source + ": " + b.Where(b.roots[i]) + ": \"active\" must be true or false");
      }
      active = a->get<bool>();
    }
    b.roots[i]->SetActive(active);
  }
  return b.roots;
}

}  // namespace engine
