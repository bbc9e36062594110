/*
 * Turns JSON into typed field values by switching on the kind that a ValueType describes.
 * ReadFields matches JSON keys to fields and hands each to ReadValue, which calls ReadFields again
 * for records and itself for list elements. Plain values are written at once, while references and
 * bindings are queued with the address of their destination. Resolve then walks both queues, using
 * ResolvePath to turn path text into objects, and must run while those destinations are still in
 * place. A bad value is passed to the problem callback and reading goes on, so one pass can report
 * many problems.
 */
#include "engine/data/ValueReader.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/DataLimits.h"

namespace bistro::detail {

using json = nlohmann::json;

/// A reference (its path) or a list of bindings (its entries) read in the first pass, waiting for its targets.
struct ValueReader::Pending {
    // Address of the field or element to fill. It is a raw pointer, so the storage may not move or
    // go away before Resolve has run.
    void* value;
    // Points at the caller's type description rather than a copy, so that description has to live
    // until Resolve as well.
    const ValueType* type;
    std::string path;
    // Filled for bindings only, and always a list; a reference leaves it null and uses path
    // instead.
    json entries;
    std::string where;
};

ValueReader::ValueReader(AssetDatabase& assets, Problem problem) : assets_(assets), problem_(std::move(problem)) {}

// Defined here because destroying the two queues needs the complete Pending type, which the header
// only declares.
ValueReader::~ValueReader() = default;

std::string ValueReader::Describe(const json& v) {
    std::string text = v.dump();
    if (text.size() > 60) {
        // Keeps 57 characters and adds three dots, so a text of 61 or more ends up exactly 60
        // long.
        text = text.substr(0, 57) + "...";
    }
    return text;
}

// Elements beyond the end of a shorter array keep what the caller put in out, which is how
// optional trailing numbers get their defaults. When a later element fails, the earlier ones are
// already written, so callers read into a local buffer and copy it to the field only on success.
bool ValueReader::ReadNumbers(const json& v, float* out, size_t count, size_t required) {
    if (!v.is_array() || v.size() < required || v.size() > count) {
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!DataLimits::ReadFloat(v[i], out[i])) {
            return false;
        }
    }
    return true;
}

// Used to choose a message after a read has failed. For [1e39, 0, 0] the answer is true, while [1,
// "a", 1e39] gives false because a non-number makes it a matter of shape, not of range.
bool ValueReader::BeyondFloat(const json& v) {
    float f = 0.0f;
    if (v.is_number()) {
        return !DataLimits::ReadFloat(v, f);
    }
    if (!v.is_array()) {
        return false;
    }
    bool beyond = false;
    for (const json& e : v) {
        if (!e.is_number()) {
            return false;
        }
        beyond = beyond || !DataLimits::ReadFloat(e, f);
    }
    return beyond;
}

// Only the kind in type says what dst points to, so the two must match or the casts below write
// the wrong type. The where text grows with each level of nesting, so a problem deep inside a
// record or list still names its exact place.
void ValueReader::ReadValue(const ValueType& type, void* dst, const json& v, const std::string& where) {
    auto wrong = [&](const std::string& expected) { problem_(where, "expects " + expected + ", got " + Describe(v)); };
    // Numbers of the right shape that a float cannot hold get their own message: they read as valid JSON.
    auto wrongNumbers = [&](const std::string& expected) {
        if (BeyondFloat(v)) {
            problem_(where, "expects " + expected + " within the 32-bit float range, got " + Describe(v));
        } else {
            wrong(expected);
        }
    };
    switch (type.kind) {
    case ValueKind::Int:
        if (!DataLimits::ReadInt(v, *static_cast<int32_t*>(dst))) {
            wrong("an int");
        }
        return;
    case ValueKind::Float:
        if (!DataLimits::ReadFloat(v, *static_cast<float*>(dst))) {
            wrongNumbers("a number");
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
            wrongNumbers("[x, y]");
        }
        return;
    }
    case ValueKind::Vec3: {
        float f[3] = {};
        if (ReadNumbers(v, f, 3, 3)) {
            *static_cast<Vec3*>(dst) = Vec3{f[0], f[1], f[2]};
        } else {
            wrongNumbers("[x, y, z]");
        }
        return;
    }
    case ValueKind::Quat: {
        float f[3] = {};
        // Data holds three Euler angles, not four quaternion components; the conversion happens
        // once, here.
        if (ReadNumbers(v, f, 3, 3)) {
            *static_cast<Quat*>(dst) = Quat::Euler(Vec3{f[0], f[1], f[2]});
        } else {
            wrongNumbers("Euler angles [x, y, z]");
        }
        return;
    }
    case ValueKind::Color: {
        // Alpha starts at 1 and only three numbers are required, so [1, 0, 0] reads as opaque red.
        float f[4] = {0, 0, 0, 1};
        if (ReadNumbers(v, f, 4, 3)) {
            *static_cast<Color*>(dst) = Color{f[0], f[1], f[2], f[3]};
        } else {
            wrongNumbers("a colour [r, g, b, a]");
        }
        return;
    }
    case ValueKind::Enum: {
        if (!v.is_string()) {
            wrong("a " + type.enumInfo->name + " name");
            return;
        }
        if (auto value = type.enumInfo->ValueOf(v.get<std::string>())) {
            // The name has been turned into a number; the type's own setter stores it, since dst
            // is untyped here.
            type.setEnum(dst, *value);
        } else {
            problem_(where, "'" + v.get<std::string>() + "' is not a " + type.enumInfo->name);
        }
        return;
    }
    case ValueKind::LayerMask: {
        if (!v.is_array()) {
            wrong("a list of layer names");
            return;
        }
        // The mask is built apart and then replaces the field as a whole. An unknown name is
        // reported and skipped while the others still count: a known layer 5 sets bit value 32
        // even if its neighbour in the list is misspelt.
        LayerMask mask;
        for (const json& name : v) {
            int layer = name.is_string() ? Layers::NameToLayer(name.get<std::string>()) : -1;
            if (layer < 0) {
                problem_(where, "unknown layer " + Describe(name));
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
        if (v.is_null()) {
            // An explicit null clears the reference now; there is no target to wait for, so
            // nothing is queued.
            type.setRef(dst, nullptr);
        } else if (v.is_string()) {
            refs_.push_back(Pending{dst, &type, v.get<std::string>(), json(), where});
        } else {
            wrong("an object path");
        }
        return;
    case ValueKind::Asset: {
        // The checks run left to right, so the key is only looked up once v is known to be an
        // object that has it.
        if (!v.is_object() || !v.contains("asset") || !v["asset"].is_string()) {
            wrong("{\"asset\": \"path\"}");
            return;
        }
        std::string path = v["asset"].get<std::string>();
        std::string error;
        std::shared_ptr<void> asset = assets_.Load(type.assetType, path, &error);
        if (asset) {
            type.setAsset(dst, std::move(asset), path);
        } else {
            problem_(where, error);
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
            problem_(where, error);
        }
        return;
    }
    case ValueKind::Record:
        if (v.is_object()) {
            // A nested record has no keys to skip, so each of its members must name a field of the
            // record type.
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
        for (size_t i = 0; i < v.size(); ++i) {
            ReadValue(*type.element, type.at(dst, i), v[i], where + "[" + std::to_string(i) + "]");
        }
        return;
    }
    case ValueKind::Binding:
        if (v.is_array() || v.is_object()) {
            // A single binding object is wrapped in a list of one, so Resolve can loop over
            // entries in either case.
            bindings_.push_back(Pending{dst, &type, "", v.is_array() ? v : json::array({v}), where});
        } else {
            wrong("a list of {\"target\", \"method\"} bindings");
        }
        return;
    }
}

// Works from the JSON side: a field that desc does not mention is not touched and keeps its
// current value. Keys in skip are passed over without a report, for members the caller handles
// itself. A key "size" at "Box:Shape" is read with the place "Box:Shape.size".
void ValueReader::ReadFields(const std::vector<FieldInfo>& fields, void* owner, const json& desc,
                             const std::string& where, const std::set<std::string>& skip) {
    for (const auto& [key, value] : desc.items()) {
        if (skip.contains(key)) {
            continue;
        }
        const FieldInfo* field = FindField(fields, key);
        if (!field) {
            problem_(where, "unknown field '" + key + "'");
            continue;
        }
        ReadValue(*field->type, field->address(owner), value, where + "." + key);
    }
}

// Splits "Root/Child:Type" into an object path and an optional component type, finds the object,
// then the component. A type written in the path wins over the one the field asks for; the caller
// checks whether the result fits. Returns null after reporting the reason.
Object* ValueReader::ResolvePath(const std::string& full, const std::vector<GameObject*>& scope, bool prefabScope,
                                 const ValueType* refType, const std::string& where) {
    // The last colon is the separator. With none, colon is npos, so the substr below keeps the
    // whole text as the path and the type name stays empty.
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
        go = World::Find(scope, path);
    }
    if (!go) {
        problem_(where, "unresolved reference '" + full + "'");
        return nullptr;
    }
    if (!typeName.empty()) {
        const ComponentReflection* reflection = Types::Find(typeName);
        if (!reflection) {
            problem_(where, "reference '" + full + "' names an unknown component type");
            return nullptr;
        }
        Component* c = go->GetComponent(*reflection->type);
        if (!c) {
            problem_(where, "unresolved reference '" + full + "': no " + typeName + " on that object");
        }
        return c;
    }
    // With no type in the path, a component field looks for its own type on the object. Other
    // kinds, and calls without a refType, get the GameObject itself.
    if (refType && refType->kind == ValueKind::ComponentRef) {
        Component* c = go->GetComponent(*refType->componentType);
        if (!c) {
            problem_(where,
                     "unresolved reference '" + full + "': no " + refType->componentType->name + " on that object");
        }
        return c;
    }
    return go;
}

// Call it after reading and before any destination moves. References are settled first, then
// bindings, and both queues are emptied, so a second call without new reads does nothing.
void ValueReader::Resolve(const std::vector<GameObject*>& scope, bool prefabScope) {
    for (const Pending& r : refs_) {
        Object* target = ResolvePath(r.path, scope, prefabScope, r.type, r.where);
        // setRef has the last word on whether the target fits the field, which matters when the
        // path names a type of its own. An unresolved target was reported in ResolvePath and
        // leaves the field as it was.
        if (target && !r.type->setRef(r.value, target)) {
            problem_(r.where, "'" + r.path + "' is not a " + r.type->name);
        }
    }
    refs_.clear();
    for (const Pending& b : bindings_) {
        std::vector<BindingCall>& calls = *b.type->calls(b.value);
        // The bindings read from data replace the field's calls instead of adding to them. Each
        // entry below is checked alone, so a faulty one is dropped and the rest keep their order.
        calls.clear();
        for (const json& entry : b.entries) {
            if (!entry.is_object() || !entry.contains("target") || !entry["target"].is_string() ||
                !entry.contains("method") || !entry["method"].is_string()) {
                problem_(b.where, "a binding needs \"target\": \"Path:Type\" and \"method\"");
                continue;
            }
            const std::string targetPath = entry["target"].get<std::string>();
            const std::string methodName = entry["method"].get<std::string>();
            // Without a type name, and with no refType passed below, ResolvePath would return a
            // GameObject, and methods are looked up on components.
            if (targetPath.find(':') == std::string::npos) {
                problem_(b.where, "binding target '" + targetPath + "' must name a component (\"Path:Type\")");
                continue;
            }
            auto* target = dynamic_cast<Component*>(ResolvePath(targetPath, scope, prefabScope, nullptr, b.where));
            if (!target) {
                continue;
            }
            const MethodInfo* method = target->Type().FindMethod(methodName);
            if (!method) {
                problem_(b.where, "binding to '" + methodName + "': no such method on " + target->Type().name);
                continue;
            }
            BindingCall call{Ref<Component>(target), method, 0};
            bool hasArg = entry.contains("arg");
            // An int method must have a readable "arg", and other methods must not have one at
            // all. A method that takes the event's arguments must also match the event's
            // signature, while one that takes nothing can be bound to any event.
            if (method->args == MethodInfo::Args::Int) {
                if (!hasArg || !DataLimits::ReadInt(entry["arg"], call.arg)) {
                    problem_(b.where, "binding to '" + methodName + "' needs an int \"arg\"");
                    continue;
                }
            } else if (hasArg) {
                problem_(b.where, "binding to '" + methodName + "': the method takes no int argument");
                continue;
            } else if (method->args == MethodInfo::Args::Event && method->signature != b.type->signature) {
                problem_(b.where, "binding to '" + methodName + "': the method does not take this event's arguments");
                continue;
            }
            calls.push_back(call);
        }
    }
    bindings_.clear();
}

} // namespace bistro::detail
