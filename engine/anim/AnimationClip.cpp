/*
 * Reads animation clips from JSON text and evaluates their curves. Parse checks nesting depth,
 * builds the document, then lets ReadCurve and ReadEvent add to the clip or to a shared list of
 * problems; one bad entry does not stop the rest from being read. Any problem at the end turns the
 * result into null with a single joined message. Field properties and event methods are looked up
 * among the registered component types, so those types must be registered before a clip that names
 * them is parsed.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/data/Asset.h"
#include "engine/data/DataLimits.h"
#include "engine/data/Reflect.h"

namespace bistro {
namespace {

using json = nlohmann::json;

// Appended in place: GCC 12 at -O3 reports a false overlap (-Wrestrict) in "'" + std::string(text).
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.append(1, '\'').append(text).append(1, '\'');
    return out;
}

/// A JSON number as a finite float: 1e39 is finite as a double only, and a clip of that length never ends.
bool ReadNumber(const json& v, float& out) { return DataLimits::ReadFloat(v, out); }

/// "localPosition.x" and its kin; false when the property is not a transform channel.
bool ReadTransformProperty(std::string_view property, CurveProperty& out, std::string& problem) {
    static constexpr std::pair<std::string_view, CurveProperty::Channel> channels[] = {
        {"localPosition", CurveProperty::Channel::LocalPosition},
        {"localEulerAngles", CurveProperty::Channel::LocalEulerAngles},
        {"localScale", CurveProperty::Channel::LocalScale},
    };
    // For "localScale.y" the head is "localScale" and the axis "y". Without a dot, the head is the
    // whole property and the axis stays empty, which the axis test refuses.
    const size_t dot = property.find('.');
    const std::string_view head = property.substr(0, dot);
    for (const auto& [name, channel] : channels) {
        if (head != name) {
            continue;
        }
        const std::string_view axis = dot == std::string_view::npos ? std::string_view{} : property.substr(dot + 1);
        // Returns true with the problem set: "localScale.w" is a transform channel with a bad
        // axis, and returning false would make the caller try it as Type.field and report a
        // missing component type instead.
        if (axis != "x" && axis != "y" && axis != "z") {
            problem = "unknown property " + Quoted(property) + ": " + std::string(name) + " takes .x, .y or .z";
            return true;
        }
        out.channel = channel;
        // Maps x, y, z to 0, 1, 2; the axis test above guarantees one of these three.
        out.element = axis[0] - 'x';
        return true;
    }
    return false;
}

/// The element names a field kind accepts, in element order; empty for plain numbers.
std::string_view ElementsOf(ValueKind kind) {
    switch (kind) {
    case ValueKind::Vec2:
        return "xy";
    case ValueKind::Vec3:
        return "xyz";
    case ValueKind::Color:
        return "rgba";
    default:
        return "";
    }
}

/// "Type.field" or "Type.field.element" against the registered field tables; returns the problem, if any.
std::string ReadFieldProperty(std::string_view property, CurveProperty& out) {
    const size_t dot = property.find('.');
    // Refuses a property with no dot, an empty type (".x") or nothing after the dot ("Type.").
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == property.size()) {
        return "unknown property " + Quoted(property) +
               ": expected a transform channel (localPosition.x, ...) or Type.field";
    }
    const std::string_view typeName = property.substr(0, dot);
    std::string_view rest = property.substr(dot + 1);
    const size_t dot2 = rest.find('.');
    const std::string_view fieldName = rest.substr(0, dot2);
    // With no second dot, dot2 + 1 would wrap to 0 and make the field name its own element, hence
    // the npos test. Further dots stay in the element: "T.f.x.y" gives "x.y", which is refused
    // later.
    const std::string_view element = dot2 == std::string_view::npos ? std::string_view{} : rest.substr(dot2 + 1);

    const ComponentReflection* type = Types::Find(typeName);
    if (!type) {
        return "unknown property " + Quoted(property) + ": no component type " + Quoted(typeName);
    }
    const FieldInfo* field = type->FindField(fieldName);
    if (!field) {
        return "unknown property " + Quoted(property) + ": " + std::string(typeName) + " has no field " +
               Quoted(fieldName);
    }
    const ValueKind kind = field->type->kind;
    // The target is filled before the element is checked, so it can be half valid when a problem
    // is returned; ReadCurve then drops the whole curve.
    out.channel = CurveProperty::Channel::Field;
    out.component = type;
    out.field = field;
    if (kind == ValueKind::Float || kind == ValueKind::Int || kind == ValueKind::Bool) {
        if (dot2 != std::string_view::npos) {
            return "unknown property " + Quoted(property) + ": " + field->type->name + " has no elements";
        }
        // -1 marks a plain value with no element to pick.
        out.element = -1;
        return "";
    }
    const std::string_view names = ElementsOf(kind);
    if (names.empty()) {
        return "property " + Quoted(property) + ": a field of type " + field->type->name + " cannot be animated";
    }
    // The size test comes before element[0], so a missing element is refused without reading an
    // empty view. For a Color field, ".b" is found in "rgba" at index 2; ".x" or no element leads
    // to a message offering .r, .g, .b, .a.
    const size_t index = element.size() == 1 ? names.find(element[0]) : std::string_view::npos;
    if (index == std::string_view::npos) {
        std::string choices;
        for (char c : names) {
            choices += std::string(choices.empty() ? "" : ", ") + "." + c;
        }
        return "unknown property " + Quoted(property) + ": a " + field->type->name + " field takes one of " + choices;
    }
    out.element = static_cast<int>(index);
    return "";
}

/// A path below the animated object: names joined by single "/", none empty, none "..", no ":".
bool ValidPath(std::string_view path) {
    // An empty path is valid, and it is what a curve without a path key gets.
    if (path.empty()) {
        return true;
    }
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // For "a/b" this takes "a", then "b". A trailing slash, as in "a/", leaves start equal to
        // the path's size, which substr accepts, giving an empty name that is refused just like
        // the gap in "a//b".
        const std::string_view name = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (name.empty() || name == ".." || name.find(':') != std::string_view::npos) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

/// Some registered component type has a method of this name that a clip can call (no argument or one int).
bool SomeTypeHasMethod(std::string_view method) {
    for (const ComponentReflection* r : Types::All()) {
        const MethodInfo* m = r->type->FindMethod(method);
        // A method taking an Event does not end the search, since another type may have a callable
        // method of the same name.
        if (m && m->args != MethodInfo::Args::Event) {
            return true;
        }
    }
    return false;
}

// Accepts [0.5, 2] or an object with time and value. On false the key may be partly written, so
// the caller must not use it.
bool ReadKey(const json& k, Keyframe& key) {
    if (k.is_array() && k.size() == 2) {
        return ReadNumber(k[0], key.time) && ReadNumber(k[1], key.value);
    }
    if (k.is_object() && k.contains("time") && k.contains("value")) {
        return ReadNumber(k["time"], key.time) && ReadNumber(k["value"], key.value);
    }
    return false;
}

// Adds the curve to the clip only when every check passes. A bad path or property just clears ok,
// so both faults and a fault in the keys can be reported together; the other faults return at
// once.
void ReadCurve(const json& c, size_t index, AnimationClip& clip, std::vector<std::string>& problems) {
    const std::string where = "curve " + std::to_string(index);
    if (!c.is_object()) {
        problems.push_back(where + ": expected an object with path, property and keys");
        return;
    }
    ClipCurve curve;
    if (c.contains("path")) {
        if (!c["path"].is_string()) {
            problems.push_back(where + ": path must be a string");
            return;
        }
        curve.path = c["path"].get<std::string>();
    }
    if (!c.contains("property") || !c["property"].is_string()) {
        problems.push_back(where + ": property must be a string");
        return;
    }
    curve.property = c["property"].get<std::string>();
    const std::string named = where + " (" + Quoted(curve.property) + " at " + Quoted(curve.path) + ")";
    bool ok = true;
    if (!ValidPath(curve.path)) {
        problems.push_back(named + ": bad path: object names joined by '/', none empty, '..' or with ':'");
        ok = false;
    }
    std::string problem;
    if (!ReadTransformProperty(curve.property, curve.target, problem)) {
        problem = ReadFieldProperty(curve.property, curve.target);
    }
    if (!problem.empty()) {
        problems.push_back(named + ": " + problem);
        ok = false;
    }
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) {
        problems.push_back(named + ": keys must be a non-empty list");
        return;
    }
    for (const json& k : c["keys"]) {
        Keyframe key;
        if (!ReadKey(k, key)) {
            problems.push_back(named + ": a key must be [time, value] or {\"time\": t, \"value\": v}");
            return;
        }
        // Equal times are allowed because they make a step: keys [0, 0], [1, 0], [1, 5] jump from
        // 0 to 5 at time 1. Evaluate's binary search depends on this order, and Parse on the last
        // key being the latest.
        if (key.time < 0.0f || (!curve.curve.keys.empty() && key.time < curve.curve.keys.back().time)) {
            problems.push_back(named + ": key times must be non-negative and in order");
            return;
        }
        curve.curve.keys.push_back(key);
    }
    // Compares with the curves accepted so far, by the text of path and property; a curve dropped
    // for an earlier fault does not count as a duplicate.
    for (const ClipCurve& other : clip.curves) {
        if (other.path == curve.path && other.property == curve.property) {
            problems.push_back(named + ": animated twice");
            return;
        }
    }
    // Each curve that reaches the clip has at least one key, which Parse needs when it calls
    // keys.back().
    if (ok) {
        clip.curves.push_back(std::move(curve));
    }
}

void ReadEvent(const json& e, size_t index, AnimationClip& clip, std::vector<std::string>& problems) {
    const std::string where = "event " + std::to_string(index);
    if (!e.is_object()) {
        problems.push_back(where + ": expected an object with time and method");
        return;
    }
    ClipEvent event;
    if (!e.contains("time") || !ReadNumber(e["time"], event.time) || event.time < 0.0f) {
        problems.push_back(where + ": time must be a non-negative number");
        return;
    }
    if (!e.contains("method") || !e["method"].is_string() || e["method"].get<std::string>().empty()) {
        problems.push_back(where + ": method must be a method name");
        return;
    }
    event.method = e["method"].get<std::string>();
    if (e.contains("arg")) {
        // A missing arg leaves the event's default; one that is present but not a 32-bit int drops
        // the event.
        if (!DataLimits::ReadInt(e["arg"], event.arg)) {
            problems.push_back(where + " (" + Quoted(event.method) + "): arg must be a 32-bit int");
            return;
        }
    }
    // No target object is known at this point, so the name is accepted if one registered type has
    // it.
    if (!SomeTypeHasMethod(event.method)) {
        problems.push_back(where + ": unknown method " + Quoted(event.method) +
                           ": no component type has it (with no argument or one int)");
        return;
    }
    clip.events.push_back(std::move(event));
}

} // namespace

// Holds the first value before the first key and the last value after the last one, and
// interpolates linearly between. With keys (0, 0) and (2, 10), time 0.5 gives 0 + 10 * (0.5 / 2) =
// 2.5.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The first key after `time`; keys sharing a time make a step.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // The two early returns leave time strictly between the first and last key, so next is neither
    // begin nor end and both neighbours exist. On a step at time 1 the search passes all keys at
    // 1, so a is the last of them and its value applies from exactly 1.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    return span > 0.0f ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view text, const std::string& file,
                                                    std::string& error) {
    // Must come before the parse, so that text nested beyond the limit is never built into a
    // document.
    if (!DataLimits::DepthWithin(text)) {
        error = file + ": " + DataLimits::DepthMessage();
        return nullptr;
    }
    // The arguments mean no callback, no exceptions and comments allowed in the text; a syntax
    // error therefore comes back as a discarded value, tested next.
    const json doc = json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        error = file + ": not a clip (expected a JSON object)";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->file = file;
    // The default name is the file name without its last extension: "anim/door.json" gives "door".
    // A valid name key replaces it.
    clip->name = std::filesystem::path(file).stem().string();
    std::vector<std::string> problems;

    // Top-level keys outside this list fail the load, so a misspelt "wrapmode" is reported instead
    // of silently leaving the default wrap mode.
    static const std::vector<std::string> known = {"name", "length", "wrapMode", "curves", "events"};
    for (const auto& [key, value] : doc.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            problems.push_back("unknown key " + Quoted(key));
        }
    }
    if (doc.contains("name")) {
        if (doc["name"].is_string() && !doc["name"].get<std::string>().empty()) {
            clip->name = doc["name"].get<std::string>();
        } else {
            problems.push_back("name must be a non-empty string");
        }
    }
    if (doc.contains("wrapMode")) {
        const auto value = doc["wrapMode"].is_string()
                               ? EnumInfoOf<WrapMode>().ValueOf(doc["wrapMode"].get<std::string>())
                               : std::nullopt;
        if (value) {
            clip->wrapMode = static_cast<WrapMode>(*value);
        } else {
            problems.push_back("wrapMode must be Once, Loop or ClampForever");
        }
    }
    if (doc.contains("curves")) {
        if (doc["curves"].is_array()) {
            for (size_t i = 0; i < doc["curves"].size(); ++i) {
                ReadCurve(doc["curves"][i], i, *clip, problems);
            }
        } else {
            problems.push_back("curves must be a list");
        }
    }
    if (doc.contains("events")) {
        if (doc["events"].is_array()) {
            for (size_t i = 0; i < doc["events"].size(); ++i) {
                ReadEvent(doc["events"][i], i, *clip, problems);
            }
        } else {
            problems.push_back("events must be a list");
        }
    }
    // Events may be listed in any order in the file, unlike keys. The stable sort keeps those
    // sharing a time in their file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });

    // Without a length key the clip ends at its latest key or event: curves ending at 1 and 2 with
    // an event at 2.5 give 2.5, and a clip with neither has length 0.
    float last = 0.0f;
    for (const ClipCurve& c : clip->curves) {
        last = std::max(last, c.curve.keys.back().time);
    }
    for (const ClipEvent& e : clip->events) {
        last = std::max(last, e.time);
    }
    clip->length = last;
    if (doc.contains("length")) {
        if (!ReadNumber(doc["length"], clip->length) || clip->length < 0.0f) {
            problems.push_back("length must be a non-negative number");
        }
        // Only a given length can be shorter than an event's time, so the test sits inside this
        // branch; curve keys past the end are not reported.
        for (const ClipEvent& e : clip->events) {
            if (e.time > clip->length) {
                problems.push_back("event " + Quoted(e.method) + " lies after the clip's end");
            }
        }
    }

    // Joins the problems into one line such as "file: first; second". CheckAnimFolder strips the
    // leading file name and ": ", so the two must agree on that form.
    if (!problems.empty()) {
        error = file + ": ";
        for (size_t i = 0; i < problems.size(); ++i) {
            error += (i ? "; " : "") + problems[i];
        }
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Load(const AssetFile& file, std::string& error) {
    return Parse(file.text, file.path, error);
}

} // namespace bistro
