/*
 * Turns scene and prefab JSON into live objects in a World, in two passes. BuildObject walks the
 * object tree, creating objects, cloning prefabs and filling component fields through the field
 * tables of the registered types. References and bindings met on the way are only queued, as
 * pointers to their storage, and ResolvePending looks their paths up once the whole tree stands,
 * so an object may refer to one that comes later in the file. Both passes share one Build, which
 * owns the queues and knows where problems go. A bad value is reported with its place and loading
 * carries on. CheckObject is a separate walk that runs the registered data checks over a finished
 * hierarchy.
 */
#include "engine/data/SceneLoader.h"

#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Reflect.h"
#include "engine/data/Validation.h"

namespace bistro {
namespace {
using json = nlohmann::json;

/// A reference or binding read in the first pass, resolved once every object of the file exists.
struct PendingRef {
    // Points into a built component, possibly at an element of one of its vectors, so that storage
    // must not move before ResolvePending has run.
    void* value;
    const ValueType* type;
    std::string path;
    // Kept for messages: by the second pass the position in the JSON is no longer known.
    std::string where;
};
// Bindings wait for a second reason besides their target: the method is looked up on the type of
// the component that is found.
struct PendingBinding {
    void* value;
    const ValueType* type;
    // An own copy of the JSON, always an array, because ReadValue wraps a single binding object
    // into a list of one.
    json entries;
    std::string where;
};

/// One build of a scene or prefab file: where problems go and what waits for the second pass.
class Build {
public:
    // `file` only labels messages here; nothing is read from it. With a null `report`, problems go
    // to the log as warnings.
    Build(World& world, AssetDatabase& assets, std::string file, ValidationReport* report)
        : world_(world), assets_(assets), file_(std::move(file)), report_(report) {}

    // An empty `where` means the problem concerns the document as a whole, and the log line then
    // leaves that part out.
    void Problem(const std::string& where, const std::string& message) {
        if (report_) {
            report_->Add(file_, where, message);
        } else {
            Log::Warning(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
        }
    }

    /// Parses JSON with comments; reports and returns a discarded value when it is not JSON.
    json Parse(const std::string& text) {
        // The arguments after the text mean no callback, no exceptions and comments ignored. With
        // exceptions off, a syntax error yields a discarded value instead of a throw, so callers
        // must test is_discarded() before using the result.
        json doc = json::parse(text, nullptr, false, true);
        if (doc.is_discarded()) {
            Problem("", "not valid JSON");
        }
        return doc;
    }

    GameObject* BuildObject(const json& desc, Transform* parent, const std::string& parentPath);
    void ResolvePending(const std::vector<GameObject*>& scope, bool prefabScope);

    /// Reads `value` into the storage of one field (or element).
    void ReadValue(const ValueType& type, void* dst, const json& value, const std::string& where);
    void ReadFields(const std::vector<FieldInfo>& fields, void* owner, const json& desc, const std::string& where,
                    const std::set<std::string>& skip);

private:
    bool ReadNumbers(const json& v, float* out, size_t count, size_t required);
    void ApplyTransform(GameObject& go, const json& desc, const std::string& where);
    void ApplyFlags(GameObject& go, const json& desc, const std::string& where);
    GameObject* BuildPrefabInstance(const json& desc, Transform* parent, const std::string& path);
    void ApplyOverrides(GameObject& instance, const json& overrides, const std::string& path);
    void AddComponents(GameObject& go, const json& list, const std::string& path);
    void ReadEnabled(Component& c, const json& desc, const std::string& where);
    Object* ResolvePath(const std::string& path, const std::vector<GameObject*>& scope, bool prefabScope,
                        const ValueType* refType, const std::string& where);

    World& world_;
    AssetDatabase& assets_;
    std::string file_;
    ValidationReport* report_;
    // Filled by ReadValue during the first pass and emptied by ResolvePending.
    std::vector<PendingRef> refs_;
    std::vector<PendingBinding> bindings_;
};

// Shortens a value for a message. A dump of up to 60 characters stays whole; one of 100 becomes
// its first 57 plus "...", which is 60 again.
std::string Describe(const json& v) {
    std::string text = v.dump();
    if (text.size() > 60) {
        text = text.substr(0, 57) + "...";
    }
    return text;
}

// Root objects have an empty parent path, so their path is the bare name with no leading slash.
std::string Join(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// Accepts between `required` and `count` numbers. Entries the list does not reach keep what the
// caller put in `out`, which is how a default is supplied. A failure can come after some entries
// were written, so callers read into a local array and copy it on only when this returns true.
bool Build::ReadNumbers(const json& v, float* out, size_t count, size_t required) {
    if (!v.is_array() || v.size() < required || v.size() > count) {
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

// `type.kind` decides how `dst` is cast, so the two must come from the same field table entry. A
// value of the wrong shape is reported and the storage keeps what it had: the class's initial
// value on a new component, the prefab's value in an override.
void Build::ReadValue(const ValueType& type, void* dst, const json& v, const std::string& where) {
    auto wrong = [&](const std::string& expected) { Problem(where, "expects " + expected + ", got " + Describe(v)); };
    switch (type.kind) {
    case ValueKind::Int:
        // The type test comes first because get() throws on a value that is not a number. A
        // literal such as 3.0 is a JSON float and is refused here, although it is whole.
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
            *static_cast<int32_t*>(dst) = static_cast<int32_t>(v.get<int64_t>());
        } else {
            wrong("an int");
        }
        return;
    case ValueKind::Float:
        // Integers count as numbers too, so 2 loads as 2.0f.
        if (v.is_number()) {
            *static_cast<float*>(dst) = v.get<float>();
        } else {
            wrong("a number");
        }
        return;
    case ValueKind::Bool:
        if (v.is_boolean()) {
            *static_cast<bool*>(dst) = v.get<bool>();
        } else {
            wrong("true or false");
        }
        return;
    case ValueKind::String:
        if (v.is_string()) {
            *static_cast<std::string*>(dst) = v.get<std::string>();
        } else {
            wrong("a string");
        }
        return;
    case ValueKind::Vec2: {
        float f[2] = {};
        if (ReadNumbers(v, f, 2, 2)) {
            *static_cast<Vec2*>(dst) = Vec2{f[0], f[1]};
        } else {
            wrong("[x, y]");
        }
        return;
    }
    case ValueKind::Vec3: {
        float f[3] = {};
        if (ReadNumbers(v, f, 3, 3)) {
            *static_cast<Vec3*>(dst) = Vec3{f[0], f[1], f[2]};
        } else {
            wrong("[x, y, z]");
        }
        return;
    }
    case ValueKind::Quat: {
        float f[3] = {};
        if (ReadNumbers(v, f, 3, 3)) {
            *static_cast<Quat*>(dst) = Quat::Euler(Vec3{f[0], f[1], f[2]});
        } else {
            wrong("Euler angles [x, y, z]");
        }
        return;
    }
    case ValueKind::Color: {
        // Alpha starts at 1 and only three numbers are required, so [1, 0, 0] gives {1, 0, 0, 1}.
        float f[4] = {0, 0, 0, 1};
        if (ReadNumbers(v, f, 4, 3)) {
            *static_cast<Color*>(dst) = Color{f[0], f[1], f[2], f[3]};
        } else {
            wrong("a colour [r, g, b, a]");
        }
        return;
    }
    case ValueKind::Enum: {
        if (!v.is_string()) {
            wrong("a " + type.enumInfo->name + " name");
            return;
        }
        // An unknown name yields no value, and the field keeps the one it had.
        if (auto value = type.enumInfo->ValueOf(v.get<std::string>())) {
            type.setEnum(dst, *value);
        } else {
            Problem(where, "'" + v.get<std::string>() + "' is not a " + type.enumInfo->name);
        }
        return;
    }
    case ValueKind::LayerMask: {
        if (!v.is_array()) {
            wrong("a list of layer names");
            return;
        }
        LayerMask mask;
        // The list replaces the whole mask and does not add to the old one. Each layer sets the
        // bit of its index: layer 3 adds 8 and layer 5 adds 32. An unknown name is reported and
        // skipped while the other names still count.
        for (const json& name : v) {
            int layer = name.is_string() ? Layers::NameToLayer(name.get<std::string>()) : -1;
            if (layer < 0) {
                Problem(where, "unknown layer " + Describe(name));
                continue;
            }
            mask.value |= 1u << layer;
        }
        *static_cast<LayerMask*>(dst) = mask;
        return;
    }
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
        // An explicit null clears the reference at once, which lets an override drop a reference
        // that the prefab had. The result is ignored because setRef accepts null for every
        // reference kind.
        if (v.is_null()) {
            type.setRef(dst, nullptr);
        } else if (v.is_string()) {
            // Keeping the address of `type` is fine because ValueTypeOf holds each value type in a
            // static, which outlives the build.
            refs_.push_back(PendingRef{dst, &type, v.get<std::string>(), where});
        } else {
            wrong("an object path");
        }
        return;
    case ValueKind::Asset: {
        if (!v.is_object() || !v.contains("asset") || !v["asset"].is_string()) {
            wrong("{\"asset\": \"path\"}");
            return;
        }
        std::string path = v["asset"].get<std::string>();
        std::string error;
        // The asset comes back type-erased and setAsset casts it without a check, so what Load
        // returns must really be of `assetType`.
        std::shared_ptr<void> asset = assets_.Load(type.assetType, path, &error);
        if (asset) {
            type.setAsset(dst, std::move(asset), path);
        } else {
            Problem(where, error);
        }
        return;
    }
    case ValueKind::Prefab: {
        if (!v.is_object() || !v.contains("prefab") || !v["prefab"].is_string()) {
            wrong("{\"prefab\": \"path\"}");
            return;
        }
        std::string error;
        PrefabRef prefab = assets_.LoadPrefab(v["prefab"].get<std::string>(), &error);
        if (prefab) {
            *static_cast<PrefabRef*>(dst) = prefab;
        } else {
            Problem(where, error);
        }
        return;
    }
    case ValueKind::Record:
        if (v.is_object()) {
            // Only the keys present are written, so a partial record in an override keeps the
            // other members as they were. The record itself is the owner its field table expects.
            ReadFields(type.record->fields, dst, v, where, {});
        } else {
            wrong("a " + type.record->name + " record");
        }
        return;
    case ValueKind::Array: {
        if (!v.is_array()) {
            wrong("a list");
            return;
        }
        // Sized once, before any element is read: pending references point into the elements.
        type.resize(dst, v.size());
        // Resizing keeps the elements that were already there. When an override lists two records
        // for an array of three, the third goes, and the first two keep the members the override
        // does not name.
        for (size_t i = 0; i < v.size(); ++i) {
            ReadValue(*type.element, type.at(dst, i), v[i], where + "[" + std::to_string(i) + "]");
        }
        return;
    }
    case ValueKind::Binding:
        if (v.is_array() || v.is_object()) {
            // A lone binding object is accepted as shorthand for a list of one, so the second pass
            // has a single shape to deal with.
            bindings_.push_back(PendingBinding{dst, &type, v.is_array() ? v : json::array({v}), where});
        } else {
            wrong("a list of {\"target\", \"method\"} bindings");
        }
        return;
    }
}

// Driven by the keys in the JSON and not by the table: a field the data leaves out is simply not
// touched, and a key the table lacks is reported. Keys in `skip` are those the caller handles
// itself. The json type keeps its keys sorted, so fields are read in key order, not in file order.
void Build::ReadFields(const std::vector<FieldInfo>& fields, void* owner, const json& desc, const std::string& where,
                       const std::set<std::string>& skip) {
    for (const auto& [key, value] : desc.items()) {
        if (skip.contains(key)) {
            continue;
        }
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields) {
            if (f.name == key) {
                field = &f;
                break;
            }
        }
        if (!field) {
            Problem(where, "unknown field '" + key + "'");
            continue;
        }
        // For a component table `owner` must have been a Component* before it became void*,
        // because the address function casts it back to exactly that. The place grows with each
        // level, for example "Hall/Door:Door.steps[1].speed".
        ReadValue(*field->type, field->address(owner), value, where + "." + key);
    }
}

// Each key is optional, and one that is missing or malformed leaves that part of the transform
// alone. On a prefab instance this keeps the prefab's own placement.
void Build::ApplyTransform(GameObject& go, const json& desc, const std::string& where) {
    Transform& t = go.transform();
    float f[3] = {};
    if (auto it = desc.find("position"); it != desc.end()) {
        if (ReadNumbers(*it, f, 3, 3)) {
            t.SetLocalPosition(Vec3{f[0], f[1], f[2]});
        } else {
            Problem(where, "\"position\" expects [x, y, z]");
        }
    }
    if (auto it = desc.find("rotation"); it != desc.end()) {
        if (ReadNumbers(*it, f, 3, 3)) {
            t.SetLocalRotation(Quat::Euler(Vec3{f[0], f[1], f[2]}));
        } else {
            Problem(where, "\"rotation\" expects Euler angles [x, y, z]");
        }
    }
    if (auto it = desc.find("scale"); it != desc.end()) {
        if (ReadNumbers(*it, f, 3, 3)) {
            t.SetLocalScale(Vec3{f[0], f[1], f[2]});
        } else {
            Problem(where, "\"scale\" expects [x, y, z]");
        }
    }
}

// Shared by new objects, prefab instances and object overrides, so an absent key must mean "leave
// as it is" and not "reset to a default".
void Build::ApplyFlags(GameObject& go, const json& desc, const std::string& where) {
    if (auto it = desc.find("active"); it != desc.end()) {
        if (it->is_boolean()) {
            go.SetActive(it->get<bool>());
        } else {
            Problem(where, "\"active\" expects true or false");
        }
    }
    if (auto it = desc.find("tag"); it != desc.end()) {
        if (it->is_string()) {
            go.SetTag(it->get<std::string>());
        } else {
            Problem(where, "\"tag\" expects a string");
        }
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        int layer = it->is_string() ? Layers::NameToLayer(it->get<std::string>()) : -1;
        if (layer >= 0) {
            go.SetLayer(layer);
        } else {
            Problem(where, "unknown layer " + Describe(*it));
        }
    }
}

// '/' separates the steps of a path and ':' sets off the component type, so an object whose name
// holds either could not be named in a reference.
bool ValidName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find(':') == std::string::npos;
}

// Builds one object and, depth first, everything below it. Returns null when nothing was created:
// the description is not a JSON object, or its prefab could not be loaded. Other problems are
// reported and the object is still built.
GameObject* Build::BuildObject(const json& desc, Transform* parent, const std::string& parentPath) {
    if (!desc.is_object()) {
        Problem(parentPath, "an object must be a JSON object, got " + Describe(desc));
        return nullptr;
    }
    std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
    // Branches off before the name and key checks below, since an instance may go without a name
    // and allows a different set of keys.
    if (desc.contains("prefab")) {
        return BuildPrefabInstance(desc, parent, parentPath);
    }
    // "?" marks an unnamed object in messages only; the object itself gets the fallback name
    // below.
    const std::string path = Join(parentPath, name.empty() ? "?" : name);
    if (!ValidName(name)) {
        Problem(path, "an object needs a name without '/' or ':'");
        if (name.empty()) {
            name = "GameObject";
        }
    }
    static const std::set<std::string> known = {"name",     "active", "tag",        "layer",   "position",
                                                "rotation", "scale",  "components", "children"};
    for (const auto& [key, value] : desc.items()) {
        if (!known.contains(key)) {
            Problem(path, "unknown key '" + key + "'");
        }
    }
    GameObject& go = world_.CreateObject(name, parent);
    ApplyFlags(go, desc, path);
    ApplyTransform(go, desc, path);
    if (auto it = desc.find("components"); it != desc.end()) {
        AddComponents(go, *it, path);
    }
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) {
            Problem(path, "\"children\" expects a list of objects");
        } else {
            std::set<std::string> names;
            for (const json& child : *it) {
                GameObject* c = BuildObject(child, &go.transform(), path);
                // Compares the names of the built objects and not those in the JSON, because an
                // instance without a name of its own carries the one from its prefab. Both
                // children stay in the tree; the duplicate is reported because a path could not
                // tell them apart.
                if (c && !names.insert(c->name()).second) {
                    Problem(Join(path, c->name()), "another child of '" + name + "' has the same name");
                }
            }
        }
    }
    return &go;
}

void Build::AddComponents(GameObject& go, const json& list, const std::string& path) {
    if (!list.is_array()) {
        Problem(path, "\"components\" expects a list");
        return;
    }
    for (const json& desc : list) {
        if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
            Problem(path, "a component needs a \"type\"");
            continue;
        }
        const std::string typeName = desc["type"].get<std::string>();
        const ComponentReflection* reflection = Types::Find(typeName);
        // A registered type without a create function cannot be made from data, so it is treated
        // like an unknown one.
        if (!reflection || !reflection->type->create) {
            Problem(path, "unknown component type '" + typeName + "'");
            continue;
        }
        Component& c = go.AddComponent(*reflection->type);
        ReadEnabled(c, desc, path + ":" + typeName);
        // "type" and "enabled" were dealt with above and are not in the field table; without the
        // skip set they would be reported as unknown fields.
        ReadFields(reflection->fields, &c, desc, path + ":" + typeName, {"type", "enabled"});
    }
}

// Clones the prefab under `parent` and then changes only the clone. The order matters: the name is
// set first, so that messages use the final path, and the overrides come last, on top of the
// cloned values.
GameObject* Build::BuildPrefabInstance(const json& desc, Transform* parent, const std::string& parentPath) {
    const json& ref = desc["prefab"];
    std::string error;
    // With a non-string "prefab" nothing is loaded, and the empty PrefabRef leads to the same
    // failure branch, which picks its message by that same test.
    PrefabRef prefab = ref.is_string() ? assets_.LoadPrefab(ref.get<std::string>(), &error) : PrefabRef();
    if (!prefab) {
        std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "?";
        Problem(Join(parentPath, name), ref.is_string()
                                            ? "unresolved prefab reference '" + ref.get<std::string>() + "': " + error
                                            : "\"prefab\" expects a path");
        return nullptr;
    }
    GameObject& go = CloneHierarchy(prefab->root(), world_, parent);
    if (auto it = desc.find("name"); it != desc.end()) {
        if (it->is_string() && ValidName(it->get<std::string>())) {
            go.SetName(it->get<std::string>());
        } else {
            Problem(Join(parentPath, go.name()), "a prefab instance's name must be a string without '/' or ':'");
        }
    }
    const std::string path = Join(parentPath, go.name());
    static const std::set<std::string> known = {"prefab",   "name",  "active",   "position",
                                                "rotation", "scale", "overrides"};
    for (const auto& [key, value] : desc.items()) {
        if (!known.contains(key)) {
            Problem(path, "unknown key '" + key + "' on a prefab instance");
        }
    }
    ApplyFlags(go, desc, path);
    ApplyTransform(go, desc, path);
    if (auto it = desc.find("overrides"); it != desc.end()) {
        ApplyOverrides(go, *it, path);
    }
    return &go;
}

// Keys name what they change inside the instance: "" is its root, "Body" an object below it,
// "Body:Outline" a component there and ":Outline" one on the root. Overrides change what the
// prefab already has; a missing object or component is reported, not added.
void Build::ApplyOverrides(GameObject& instance, const json& overrides, const std::string& path) {
    if (!overrides.is_object()) {
        Problem(path, "\"overrides\" expects an object");
        return;
    }
    for (const auto& [key, value] : overrides.items()) {
        size_t colon = key.find(':');
        // "Body/Hat:Outline" has its colon at 8, which gives the object path "Body/Hat" and, from
        // 9 on, the type "Outline". Without a colon the whole key is the object path.
        std::string objectPath = key.substr(0, colon);
        const std::string where = path + (objectPath.empty() ? "" : "/" + objectPath);
        Transform* target = objectPath.empty() ? &instance.transform() : instance.transform().Find(objectPath);
        if (!target) {
            Problem(path, "override of '" + key + "': no such object in the prefab");
            continue;
        }
        if (!value.is_object()) {
            Problem(where, "an override expects an object");
            continue;
        }
        if (colon == std::string::npos) {
            static const std::set<std::string> known = {"active", "tag", "layer", "position", "rotation", "scale"};
            for (const auto& [k, v] : value.items()) {
                if (!known.contains(k)) {
                    Problem(where, "unknown key '" + k + "' in an object override");
                }
            }
            ApplyFlags(target->gameObject(), value, where);
            ApplyTransform(target->gameObject(), value, where);
            continue;
        }
        const std::string typeName = key.substr(colon + 1);
        const ComponentReflection* reflection = Types::Find(typeName);
        Component* c = reflection ? target->gameObject().GetComponent(*reflection->type) : nullptr;
        if (!c) {
            Problem(where, "override of '" + key + "': no " + typeName + " there");
            continue;
        }
        ReadEnabled(*c, value, where + ":" + typeName);
        // References and bindings read here join this build's queues, so their paths are resolved
        // in the scope of the file that holds the override, not in that of the prefab.
        ReadFields(reflection->fields, c, value, where + ":" + typeName, {"enabled"});
    }
}

void Build::ReadEnabled(Component& c, const json& desc, const std::string& where) {
    // A component's own switch is data too (an outline that starts off); it is not one of the type's fields.
    if (auto it = desc.find("enabled"); it != desc.end()) {
        if (it->is_boolean()) {
            c.SetEnabled(it->get<bool>());
        } else {
            Problem(where, "\"enabled\" expects true or false");
        }
    }
}

// Finds what a path names and reports when it cannot. The result is a component when the path
// names a type or `refType` is a component reference, and otherwise the GameObject. `refType` is
// null for binding targets, which have to name their type.
Object* Build::ResolvePath(const std::string& full, const std::vector<GameObject*>& scope, bool prefabScope,
                           const ValueType* refType, const std::string& where) {
    size_t colon = full.rfind(':');
    std::string path = full.substr(0, colon);
    std::string typeName = colon == std::string::npos ? "" : full.substr(colon + 1);

    GameObject* go = nullptr;
    if (prefabScope) {
        // Inside a prefab, paths start below its root; "" is the root itself.
        GameObject* root = scope.empty() ? nullptr : scope.front();
        Transform* t = root ? (path.empty() ? &root->transform() : root->transform().Find(path)) : nullptr;
        go = t ? &t->gameObject() : nullptr;
    } else {
        // In a scene the first step picks the root and the rest is searched below it:
        // "Hall/Seat_1" looks for "Seat_1" under the root "Hall". A bare "Hall" is the root
        // itself.
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (GameObject* root : scope) {
            if (root->IsAlive() && root->name() == first) {
                Transform* t =
                    slash == std::string::npos ? &root->transform() : root->transform().Find(path.substr(slash + 1));
                // The search ends at the first live root with a matching name, even when the rest
                // of the path is not found below it.
                go = t ? &t->gameObject() : nullptr;
                break;
            }
        }
    }
    if (!go) {
        Problem(where, "unresolved reference '" + full + "'");
        return nullptr;
    }
    if (!typeName.empty()) {
        const ComponentReflection* reflection = Types::Find(typeName);
        if (!reflection) {
            Problem(where, "reference '" + full + "' names an unknown component type");
            return nullptr;
        }
        Component* c = go->GetComponent(*reflection->type);
        if (!c) {
            Problem(where, "unresolved reference '" + full + "': no " + typeName + " on that object");
        }
        return c;
    }
    // A plain path in a component reference means the component of the field's own type on that
    // object.
    if (refType && refType->kind == ValueKind::ComponentRef) {
        Component* c = go->GetComponent(*refType->componentType);
        if (!c) {
            Problem(where,
                    "unresolved reference '" + full + "': no " + refType->componentType->name + " on that object");
        }
        return c;
    }
    // Transform references get the object too; their setRef takes its transform.
    return go;
}

// Must run after the last BuildObject call, when every path can be found and the queued pointers
// are still valid. `scope` holds the scene's roots, or just the prefab's root when `prefabScope`
// is set.
void Build::ResolvePending(const std::vector<GameObject*>& scope, bool prefabScope) {
    for (const PendingRef& r : refs_) {
        Object* target = ResolvePath(r.path, scope, prefabScope, r.type, r.where);
        // A path that finds nothing leaves the reference as it was. One that finds an object of
        // the wrong kind sets it to null, since setRef assigns the failed cast before it returns
        // false.
        if (target && !r.type->setRef(r.value, target)) {
            Problem(r.where, "'" + r.path + "' is not a " + r.type->name);
        }
    }
    refs_.clear();
    for (const PendingBinding& b : bindings_) {
        std::vector<BindingCall>& calls = *b.type->calls(b.value);
        // The list in the data replaces the calls already there, so an override does not add to
        // the prefab's bindings, and an empty list removes them.
        calls.clear();
        for (const json& entry : b.entries) {
            if (!entry.is_object() || !entry.contains("target") || !entry["target"].is_string() ||
                !entry.contains("method") || !entry["method"].is_string()) {
                Problem(b.where, "a binding needs \"target\": \"Path:Type\" and \"method\"");
                continue;
            }
            const std::string targetPath = entry["target"].get<std::string>();
            const std::string methodName = entry["method"].get<std::string>();
            // Tested before the lookup, because a path without a type would yield a GameObject,
            // which is not something a method can be called on.
            if (targetPath.find(':') == std::string::npos) {
                Problem(b.where, "binding target '" + targetPath + "' must name a component (\"Path:Type\")");
                continue;
            }
            auto* target = dynamic_cast<Component*>(ResolvePath(targetPath, scope, prefabScope, nullptr, b.where));
            if (!target) {
                continue;
            }
            const MethodInfo* method = target->Type().FindMethod(methodName);
            if (!method) {
                Problem(b.where, "binding to '" + methodName + "': no such method on " + target->Type().name);
                continue;
            }
            BindingCall call{Ref<Component>(target), method, 0};
            bool hasArg = entry.contains("arg");
            // The method's argument kind decides what the entry must hold. An int method needs an
            // integer "arg", and any other method refuses one. An event method must also match the
            // binding's signature exactly: a Bindings<int> field takes only methods whose
            // signature is void(int).
            if (method->args == MethodInfo::Args::Int) {
                if (!hasArg || !entry["arg"].is_number_integer()) {
                    Problem(b.where, "binding to '" + methodName + "' needs an int \"arg\"");
                    continue;
                }
                call.arg = entry["arg"].get<int>();
            } else if (hasArg) {
                Problem(b.where, "binding to '" + methodName + "': the method takes no int argument");
                continue;
            } else if (method->args == MethodInfo::Args::Event && method->signature != b.type->signature) {
                Problem(b.where, "binding to '" + methodName + "': the method does not take this event's arguments");
                continue;
            }
            calls.push_back(call);
        }
    }
    bindings_.clear();
}

// Returns the root objects in file order. Text that is not JSON, or has no "objects" list, gives
// an empty result before anything is created in the world.
std::vector<GameObject*> BuildSceneDoc(World& world, AssetDatabase& assets, const std::string& text,
                                       const std::string& file, ValidationReport* report) {
    Build build(world, assets, file, report);
    json doc = build.Parse(text);
    if (doc.is_discarded()) {
        return {};
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        build.Problem("", "a scene is {\"objects\": [...]}");
        return {};
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "objects") {
            build.Problem("", "unknown key '" + key + "'");
        }
    }
    std::vector<GameObject*> roots;
    std::set<std::string> names;
    for (const json& desc : doc["objects"]) {
        if (GameObject* go = build.BuildObject(desc, nullptr, "")) {
            // Both roots are kept, but path lookup stops at the first one with the name, so
            // references cannot reach the second.
            if (!names.insert(go->name()).second) {
                build.Problem(go->name(), "another root object has the same name");
            }
            roots.push_back(go);
        }
    }
    // Waits until all roots are built, because a reference may cross from one root to another.
    build.ResolvePending(roots, false);
    return roots;
}

// Visits the object first and then its children. Components whose type is not registered have no
// checks and are passed over.
void CheckObject(GameObject& go, const std::string& path, const std::string& file, ValidationReport& report) {
    for (const auto& c : go.components()) {
        const ComponentReflection* reflection = Types::Find(c->Type());
        if (!reflection) {
            continue;
        }
        for (const DataCheck& check : reflection->checks) {
            // A check receives only the component and the report, so the file and place for its
            // messages have to be set beforehand.
            report.SetContext(file, path + ":" + c->Type().name);
            check(*c, report);
        }
    }
    for (Transform* child : go.transform().children()) {
        CheckObject(child->gameObject(), path + "/" + child->gameObject().name(), file, report);
    }
}

} // namespace

// `file` serves both as the path to read and as the label in messages. A file that cannot be read
// gives an empty list, just as a malformed one does.
std::vector<GameObject*> SceneLoader::BuildScene(World& world, AssetDatabase& assets, const std::string& file,
                                                 ValidationReport* report) {
    AssetFile source;
    std::string error;
    if (!assets.ReadFile(file, source, error)) {
        if (report) {
            report->Add(file, "", error);
        } else {
            Log::Warning(error);
        }
        return {};
    }
    return BuildSceneDoc(world, assets, source.text, file, report);
}

// Nothing is read from disk for the scene itself; `file` only labels the messages.
std::vector<GameObject*> SceneLoader::BuildSceneFromText(World& world, AssetDatabase& assets, const std::string& text,
                                                         const std::string& file, ValidationReport* report) {
    return BuildSceneDoc(world, assets, text, file, report);
}

// A prefab document is a single object description, without the "objects" wrapper of a scene. As
// it goes through BuildObject, it may itself be an instance of another prefab with overrides.
// Returns null when no root could be built.
GameObject* SceneLoader::BuildPrefab(World& world, AssetDatabase& assets, const std::string& file,
                                     ValidationReport* report) {
    Build build(world, assets, file, report);
    AssetFile source;
    std::string error;
    if (!assets.ReadFile(file, source, error)) {
        build.Problem("", error);
        return nullptr;
    }
    json doc = build.Parse(source.text);
    if (doc.is_discarded()) {
        return nullptr;
    }
    GameObject* root = build.BuildObject(doc, nullptr, "");
    if (root) {
        // In prefab scope paths leave out the root's name, so they do not depend on what an
        // instance is called.
        build.ResolvePending({root}, true);
    }
    return root;
}

// Meant for a finished hierarchy: before ResolvePending has run, the checks would see references
// and bindings that are not yet filled in.
void SceneLoader::CheckData(GameObject& root, const std::string& file, ValidationReport& report) {
    CheckObject(root, root.name(), file, report);
}

} // namespace bistro
