/*
 * Turns the JSON of scenes and prefabs into live objects in a world. Text is parsed into a
 * document, on one thread or split over several, and a Build then walks it depth first, creating
 * objects, components and prefab copies. References and bindings are resolved in a second pass,
 * once the objects they may name exist. Problems in the data go to a report or the log and the
 * build carries on with the next item, but breaking the depth or object limit stops it. Checks
 * declared by component types run separately, through CheckData.
 */
#include "engine/data/SceneLoader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/DataLimits.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneSplit.h"
#include "engine/data/Validation.h"
#include "engine/data/ValueReader.h"

namespace bistro {
namespace {
using json = nlohmann::json;

/// One build of a scene or prefab file: where problems go and what waits for the second pass.
class Build {
public:
    // The reader reports through a lambda that holds this, so a Build has to stay where it was
    // constructed and must outlive the reader's work.
    Build(World& world, AssetDatabase& assets, std::string file, ValidationReport* report)
        : world_(world), assets_(assets), file_(std::move(file)), report_(report),
          reader_(assets, [this](const std::string& where, const std::string& message) { Problem(where, message); }) {}

    void Problem(const std::string& where, const std::string& message) {
        if (report_) {
            report_->Add(file_, where, message);
        } else {
            Log::Warning(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
        }
    }

    /// Reports why a file parsed to no document; returns the document, or null after the report.
    const json* Accept(const SceneLoader::Parsed& parsed) {
        // Tested first because a text that is too deep has no document either and would otherwise
        // be reported as invalid JSON.
        if (parsed.tooDeep) {
            Problem("", DataLimits::DepthMessage());
        } else if (!parsed.doc) {
            Problem("", "not valid JSON");
        }
        return parsed.doc.get();
    }

    GameObject* BuildObject(const json& desc, Transform* parent, const std::string& parentPath, int depth);
    /// True once the file broke the object or depth limit; the objects beyond it were not built.
    bool OverLimit() const { return overLimit_; }
    /// Resolves the references and bindings of everything built so far (see ValueReader::Resolve).
    void ResolvePending(const std::vector<GameObject*>& scope, bool prefabScope) {
        reader_.Resolve(scope, prefabScope);
    }

private:
    bool ReadTransformVector(const json& desc, const char* key, const char* expected, const std::string& where,
                             Vec3& out);
    void ApplyTransform(GameObject& go, const json& desc, const std::string& where);
    void ApplyFlags(GameObject& go, const json& desc, const std::string& where);
    GameObject* BuildPrefabInstance(const json& desc, Transform* parent, const std::string& path, int depth);
    bool WithinDepth(int depth, const std::string& where);
    bool Reserve(int count, const std::string& where);
    void ApplyOverrides(GameObject& instance, const json& overrides, const std::string& path);
    void AddComponents(GameObject& go, const json& list, const std::string& path);
    void ReadEnabled(Component& c, const json& desc, const std::string& where);

    World& world_;
    AssetDatabase& assets_;
    std::string file_;
    ValidationReport* report_;
    detail::ValueReader reader_;
    // Objects granted so far, those inside prefab copies included. Reserve keeps it at or below
    // DataLimits::MaxObjects.
    int objects_ = 0;
    // Shared by both limits. The loops over roots and children test it before the next object, so
    // one breach ends the whole build.
    bool overLimit_ = false;
    bool depthReported_ = false;
    bool countReported_ = false;
};

using detail::ValueReader;

// A root has an empty parent path and gets no leading slash: "" and "Bar" give "Bar", "Bar" and
// "Door" give "Bar/Door".
std::string Join(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// Returns true only when out was written. A missing key is no problem and returns false silently;
// a bad value is reported and returns false. Either way the caller leaves the transform alone, so
// a prefab copy keeps the value it was cloned with.
bool Build::ReadTransformVector(const json& desc, const char* key, const char* expected, const std::string& where,
                                Vec3& out) {
    auto it = desc.find(key);
    if (it == desc.end()) {
        return false;
    }
    float f[3] = {};
    if (!ValueReader::ReadNumbers(*it, f, 3, 3)) {
        // Numbers that do not fit a float get a message of their own that shows the value;
        // otherwise the text names just the expected shape.
        const bool beyond = ValueReader::BeyondFloat(*it);
        Problem(where, std::string("\"") + key + "\" expects " + expected +
                           (beyond ? " within the 32-bit float range, got " + ValueReader::Describe(*it) : ""));
        return false;
    }
    // Finite as floats is not enough: far from the origin the physics and the camera lose all precision.
    for (float v : f) {
        if (std::fabs(v) > DataLimits::MaxTransformValue) {
            Problem(where, std::string("\"") + key + "\" expects " + expected + " within +-" +
                               std::to_string(static_cast<int>(DataLimits::MaxTransformValue)) + ", got " +
                               ValueReader::Describe(*it));
            return false;
        }
    }
    out = Vec3{f[0], f[1], f[2]};
    return true;
}

void Build::ApplyTransform(GameObject& go, const json& desc, const std::string& where) {
    Transform& t = go.transform();
    Vec3 v;
    if (ReadTransformVector(desc, "position", "[x, y, z]", where, v)) {
        t.SetLocalPosition(v);
    }
    if (ReadTransformVector(desc, "rotation", "Euler angles [x, y, z]", where, v)) {
        t.SetLocalRotation(Quat::Euler(v));
    }
    if (ReadTransformVector(desc, "scale", "[x, y, z]", where, v)) {
        t.SetLocalScale(v);
    }
}

// Each key is optional and stands alone: a bad value is reported and leaves that one flag as it
// was, while the others still apply.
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
        // Only names are accepted; a layer given as a number becomes -1 and is reported. Names are
        // looked up in Layers, so ProjectSettings::Apply has to run before a scene that uses the
        // project's own layer names is built.
        int layer = it->is_string() ? Layers::NameToLayer(it->get<std::string>()) : -1;
        if (layer >= 0) {
            go.SetLayer(layer);
        } else {
            Problem(where, "unknown layer " + ValueReader::Describe(*it));
        }
    }
}

// Roots are at depth 1. The message appears once per file however many objects are too deep, while
// the flag is set each time.
bool Build::WithinDepth(int depth, const std::string& where) {
    if (depth <= DataLimits::MaxHierarchyDepth) {
        return true;
    }
    overLimit_ = true;
    if (!depthReported_) {
        depthReported_ = true;
        Problem(where, "objects nested deeper than " + std::to_string(DataLimits::MaxHierarchyDepth) +
                           " levels; the deeper ones are not built");
    }
    return false;
}

bool Build::Reserve(int count, const std::string& where) {
    // Compared by subtraction so that a large count cannot overflow the sum; objects_ never
    // exceeds the maximum, so the right side is not negative. A refused request takes nothing from
    // the budget.
    if (count <= DataLimits::MaxObjects - objects_) {
        objects_ += count;
        return true;
    }
    overLimit_ = true;
    if (!countReported_) {
        countReported_ = true;
        Problem(where, "the file builds more than " + std::to_string(DataLimits::MaxObjects) +
                           " objects (prefab instances included); the rest is not built");
    }
    return false;
}

// Both characters are separators in references such as "Path:Type", so a name containing one could
// not be addressed.
bool ValidName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find(':') == std::string::npos;
}

// Builds one object with its components and, by recursion, its children. Null means that nothing
// was created for this description: it was no JSON object, its prefab did not load or a limit was
// reached. Other mistakes are reported and the object is built all the same.
GameObject* Build::BuildObject(const json& desc, Transform* parent, const std::string& parentPath, int depth) {
    if (!desc.is_object()) {
        Problem(parentPath, "an object must be a JSON object, got " + ValueReader::Describe(desc));
        return nullptr;
    }
    // The key is tested first because operator[] on a const json requires it to exist.
    std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
    // Handled before the name is checked, since a prefab instance may leave its name out and take
    // the one of the prefab's root.
    if (desc.contains("prefab")) {
        return BuildPrefabInstance(desc, parent, parentPath, depth);
    }
    const std::string path = Join(parentPath, name.empty() ? "?" : name);
    // Depth comes first, so an object that is too deep uses up none of the object budget.
    if (!WithinDepth(depth, path) || !Reserve(1, path)) {
        return nullptr;
    }
    if (!ValidName(name)) {
        Problem(path, "an object needs a name without '/' or ':'");
        // Only an empty name is replaced. One with a '/' or ':' is reported and kept, and the
        // messages go on using the path made from the original text, "?" for a missing name.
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
    // Flags and transform are set before the components are added, so these join an object that
    // already has its layer, active state and position.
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
                if (overLimit_) {
                    break;
                }
                GameObject* c = BuildObject(child, &go.transform(), path, depth + 1);
                // A duplicate is reported but stays in the scene. The set holds the names the
                // children really got, which for prefab instances may come from the prefab.
                if (c && !names.insert(c->name()).second) {
                    Problem(Join(path, c->name()), "another child of '" + name + "' has the same name");
                }
            }
        }
    }
    return &go;
}

// Adds the components in list order. An entry that cannot be used is reported and skipped without
// affecting the rest.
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
        // A registered type without a create function cannot be added from data and is reported
        // like an unknown one.
        if (!reflection || !reflection->type->create) {
            Problem(path, "unknown component type '" + typeName + "'");
            continue;
        }
        Component& c = go.AddComponent(*reflection->type);
        ReadEnabled(c, desc, path + ":" + typeName);
        // References read here are only noted; ResolvePending fills them in after the whole file
        // is built. "type" and "enabled" are named because they are handled here and are not
        // fields of the component.
        reader_.ReadFields(reflection->fields, &c, desc, path + ":" + typeName, {"type", "enabled"});
    }
}

// Clones a loaded prefab under parent, then applies the name, flags, transform and overrides of
// the instance to the clone; the prefab itself is not changed. Null means that the prefab did not
// load or the copy would break a limit.
GameObject* Build::BuildPrefabInstance(const json& desc, Transform* parent, const std::string& parentPath, int depth) {
    const json& ref = desc["prefab"];
    std::string error;
    PrefabRef prefab = ref.is_string() ? assets_.LoadPrefab(ref.get<std::string>(), &error) : PrefabRef();
    if (!prefab) {
        std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "?";
        Problem(Join(parentPath, name), ref.is_string()
                                            ? "unresolved prefab reference '" + ref.get<std::string>() + "': " + error
                                            : "\"prefab\" expects a path");
        return nullptr;
    }
    // The path the copy will have, worked out ahead so that a limit can be reported before
    // anything is cloned.
    const std::string instancePath =
        Join(parentPath, desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>()
                                                                           : prefab->root().name());
    // The whole copy is checked at once: a prefab of height 3 placed at depth 4 reaches depth 4 +
    // 3 - 1 = 6. Its full object count is reserved in one step, so a copy is made entirely or not
    // at all.
    if (!WithinDepth(depth + prefab->height() - 1, instancePath) || !Reserve(prefab->objectCount(), instancePath)) {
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
    // Taken after the renaming, so messages and overrides use the name the object ended up with:
    // the prefab's own when the given one was refused.
    const std::string path = Join(parentPath, go.name());
    // "components" and "children" are not accepted here: an instance changes what is inside it
    // through "overrides".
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

// A key names an object by its path below the instance, with an optional component type after a
// colon: "Tray/Cup" is the object, "Tray/Cup:Seat" its Seat, ":Seat" the one on the instance root
// and "" the root itself. nlohmann::json keeps keys sorted, so overrides run in key order and not
// in file order.
void Build::ApplyOverrides(GameObject& instance, const json& overrides, const std::string& path) {
    if (!overrides.is_object()) {
        Problem(path, "\"overrides\" expects an object");
        return;
    }
    for (const auto& [key, value] : overrides.items()) {
        size_t colon = key.find(':');
        // Without a colon, find gives npos and substr returns the whole key, which makes it an
        // object override.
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
        // Object overrides end here with flags and transform; everything below deals with one
        // component.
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
        // Only fields present in the override are meant to change, on a component that already
        // carries the prefab's values.
        reader_.ReadFields(reflection->fields, c, value, where + ":" + typeName, {"enabled"});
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

// Shared end of the three scene entry points. An empty result can mean a refused document or a
// scene whose list is empty; the report tells them apart. A scene that breaks a limit still
// returns the roots built up to there, unlike a prefab.
std::vector<GameObject*> BuildSceneDoc(World& world, AssetDatabase& assets, const SceneLoader::Parsed& parsed,
                                       const std::string& file, ValidationReport* report) {
    Build build(world, assets, file, report);
    const json* parsedDoc = build.Accept(parsed);
    if (!parsedDoc) {
        return {};
    }
    const json& doc = *parsedDoc;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        build.Problem("", "a scene is {\"objects\": [...]}");
        return {};
    }
    // Unknown keys are reported without stopping the build.
    for (const auto& [key, value] : doc.items()) {
        if (key != "objects") {
            build.Problem("", "unknown key '" + key + "'");
        }
    }
    std::vector<GameObject*> roots;
    std::set<std::string> names;
    for (const json& desc : doc["objects"]) {
        if (build.OverLimit()) {
            break;
        }
        if (GameObject* go = build.BuildObject(desc, nullptr, "", 1)) {
            if (!names.insert(go->name()).second) {
                build.Problem(go->name(), "another root object has the same name");
            }
            roots.push_back(go);
        }
    }
    // Runs after the last root, because an object may refer to one that comes later in the file.
    build.ResolvePending(roots, false);
    return roots;
}

// Runs the checks of every registered component on go, then descends into its children. Components
// whose type is not registered have no checks and are passed over.
void CheckObject(GameObject& go, const std::string& path, const std::string& file, ValidationReport& report) {
    for (const auto& c : go.components()) {
        const ComponentReflection* reflection = Types::Find(c->Type());
        if (!reflection) {
            continue;
        }
        for (const DataCheck& check : reflection->checks) {
            // Set again before every check, since a check is given only the component and the
            // report and says nothing of file or path.
            report.SetContext(file, path + ":" + c->Type().name);
            check(*c, report);
        }
    }
    for (Transform* child : go.transform().children()) {
        CheckObject(child->gameObject(), path + "/" + child->gameObject().name(), file, report);
    }
}

} // namespace

// Three outcomes: a document, tooDeep set without a document, or neither, which Build::Accept
// reports as invalid JSON. Nesting is measured on the raw text, before any document is built from
// it.
SceneLoader::Parsed SceneLoader::Parse(std::string_view text) {
    Parsed parsed;
    if (!DataLimits::DepthWithin(text)) {
        parsed.tooDeep = true;
        return parsed;
    }
    auto doc = std::make_shared<json>(json::parse(text, nullptr, false, true));
    if (!doc->is_discarded()) {
        parsed.doc = std::move(doc);
    }
    return parsed;
}

// Gives the document Parse would, built by several threads. It falls back to Parse when there are
// fewer than two threads or root objects, or when the text cannot be split. The document put
// together at the end holds "objects" and nothing else.
SceneLoader::Parsed SceneLoader::ParseScene(std::string_view text, unsigned threads) {
    std::vector<std::string_view> parts;
    if (threads < 2 || !SceneSplit::RootObjects(text, parts) || parts.size() < 2) {
        return Parse(text);
    }
    // A big root object is parsed without its children, which are parsed apart and put back in afterwards: one
    // part of the scene would otherwise keep a thread busy long after the others are done.
    struct Task {
        std::string_view text;
        json* out;
    };
    // Sized once and never grown afterwards: tasks hold pointers into objects and children and
    // views into skeletons, and a reallocation would leave them dangling.
    std::vector<json> objects(parts.size());
    std::vector<std::vector<json>> children(parts.size());
    std::vector<std::string> skeletons(parts.size());
    std::vector<Task> tasks;
    std::vector<std::string_view> kids;
    for (size_t i = 0; i < parts.size(); ++i) {
        size_t begin = 0;
        size_t end = 0;
        // Only a part larger than an eighth of the text is split: in a scene of 800,000 bytes, one
        // of more than 100,000. With fewer than two children there is nothing to gain.
        if (parts[i].size() * 8 > text.size() && SceneSplit::ChildrenList(parts[i], begin, end) &&
            SceneSplit::ListElements(parts[i].substr(begin, end - begin), kids) && kids.size() > 1) {
            // The same object with its list emptied: {"name": "A", "children": [1, 2]} becomes
            // {"name": "A", "children": []}. A skeleton that is not empty later marks the object
            // as one whose children must be put back.
            skeletons[i] = std::string(parts[i].substr(0, begin)) + "[]" + std::string(parts[i].substr(end));
            tasks.push_back({skeletons[i], &objects[i]});
            // Resized before the loop takes the addresses of its elements.
            children[i].resize(kids.size());
            for (size_t k = 0; k < kids.size(); ++k) {
                tasks.push_back({kids[k], &children[i][k]});
            }
        } else {
            tasks.push_back({parts[i], &objects[i]});
        }
    }
    // The biggest first, so that the threads finish together; task 0 is the nesting check of the whole text.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const Task& a, const Task& b) { return a.text.size() > b.text.size(); });
    // Hands out the work: 0 is the nesting check and n stands for tasks[n - 1]. With 5 tasks the
    // numbers 0 to 5 are work and a thread that draws 6 or more is done.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    // Needs no atomic: only the thread that draws number 0 writes it, and it is read after the
    // helpers have been joined.
    bool depthWithin = true;
    auto work = [&] {
        for (size_t task = next++; task <= tasks.size(); task = next++) {
            if (task == 0) {
                depthWithin = DataLimits::DepthWithin(text);
                continue;
            }
            // After a failure the remaining parses are skipped, as their results would be thrown
            // away. The nesting check stands above this test and runs regardless.
            if (failed) {
                continue;
            }
            // Each number is drawn once, so each slot has a single writer and needs no lock.
            json& out = *tasks[task - 1].out;
            out = json::parse(tasks[task - 1].text, nullptr, false, true);
            if (out.is_discarded()) {
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    // One less because the calling thread works too: 8 threads and 5 tasks give 4 helpers. Both
    // numbers are at least 2 here, so the subtraction cannot wrap around.
    const unsigned count = std::min<unsigned>(threads, static_cast<unsigned>(tasks.size())) - 1;
    try {
        for (unsigned t = 0; t < count; ++t) {
            helpers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones running share the work.
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    // Looked at before failed, in the same order as Parse, so a text that is both too deep and
    // malformed is reported as too deep.
    if (!depthWithin) {
        Parsed parsed;
        parsed.tooDeep = true;
        return parsed;
    }
    if (failed) {
        // The whole text is parsed again on this thread, so the verdict on a broken scene is the
        // one Parse gives.
        return Parse(text);
    }
    auto doc = std::make_shared<json>(json::object());
    json& list = (*doc)["objects"] = json::array();
    // Slots follow the order of the file whatever order the tasks ran in, so objects and children
    // end up where the text had them.
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!skeletons[i].empty()) {
            // The skeleton left an empty list here, so the children are appended in order; moving
            // them avoids copying whole subtrees.
            json& kidList = objects[i]["children"];
            for (json& kid : children[i]) {
                kidList.push_back(std::move(kid));
            }
        }
        list.push_back(std::move(objects[i]));
    }
    Parsed parsed;
    parsed.doc = std::move(doc);
    return parsed;
}

std::vector<GameObject*> SceneLoader::BuildScene(World& world, AssetDatabase& assets, const std::string& file,
                                                 ValidationReport* report) {
    // A file that cannot be read is reported here, since there is no Build yet to do it, and gives
    // an empty list.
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
    return BuildSceneDoc(world, assets, Parse(source.text), file, report);
}

std::vector<GameObject*> SceneLoader::BuildSceneFromText(World& world, AssetDatabase& assets, const std::string& text,
                                                         const std::string& file, ValidationReport* report) {
    return BuildSceneDoc(world, assets, Parse(text), file, report);
}

// Parsing needs neither the world nor the assets, so the caller can do it ahead of time. A Parsed
// without a document is reported here, not when it was parsed.
std::vector<GameObject*> SceneLoader::BuildParsedScene(World& world, AssetDatabase& assets, const Parsed& parsed,
                                                       const std::string& file, ValidationReport* report) {
    return BuildSceneDoc(world, assets, parsed, file, report);
}

GameObject* SceneLoader::BuildPrefab(World& world, AssetDatabase& assets, const std::string& file,
                                     ValidationReport* report) {
    Build build(world, assets, file, report);
    AssetFile source;
    std::string error;
    if (!assets.ReadFile(file, source, error)) {
        build.Problem("", error);
        return nullptr;
    }
    const Parsed parsed = Parse(source.text);
    const json* doc = build.Accept(parsed);
    if (!doc) {
        return nullptr;
    }
    // The document itself is the root object, at depth 1, without the "objects" list a scene has.
    GameObject* root = build.BuildObject(*doc, nullptr, "", 1);
    if (root) {
        // References are resolved within this one root, in prefab scope.
        build.ResolvePending({root}, true);
    }
    // A prefab cut short is refused whole: its instances would multiply what is missing and what is there.
    return build.OverLimit() ? nullptr : root;
}

void SceneLoader::CheckData(GameObject& root, const std::string& file, ValidationReport& report) {
    CheckObject(root, root.name(), file, report);
}

} // namespace bistro
