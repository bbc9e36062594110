/*
 * Turns the JSON text of an animator controller into parameters, layers, states and transitions,
 * with names resolved to indices. Parse drives one Reader: parameters come first, since conditions
 * look them up, and each layer reads its states before the default state and the transitions that
 * refer to them. A problem does not end the whole reading; it joins a list shared by Reader and
 * Parse, and a single entry makes Parse return null with the full list in the message. Half-built
 * layers can therefore exist while reading but do not reach the caller.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/data/DataLimits.h"

namespace bistro {
namespace {

using json = nlohmann::json;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool ReadFinite(const json& v, float& out) { return DataLimits::ReadFloat(v, out); }

/// Flags keys an object does not know, so a misspelt key is not silently ignored.
void CheckKeys(const json& o, std::initializer_list<std::string_view> known, const std::string& where,
               std::vector<std::string>& problems) {
    for (const auto& [key, value] : o.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            problems.push_back(where + ": unknown key " + Quoted(key));
        }
    }
}

// The name a transition's `from` uses for any state. State refuses it as a state name, so it
// cannot be ambiguous.
constexpr std::string_view kAnyState = "AnyState";

/// The string under `key`: `fallback` when the key is absent, nothing when it holds another type (json::value would
/// throw there).
std::optional<std::string> StringAt(const json& object, const char* key, std::string fallback) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    if (!it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

/// Parses state machines against the controller's parameters; collects every problem.
class Reader {
public:
    // Keeps references to the controller and the problem list, so both must outlive the reader.
    // `assets` may be null; then a state that names a clip is an error.
    Reader(AnimatorController& c, AssetDatabase* assets, std::vector<std::string>& problems)
        : c_(c), assets_(assets), problems_(problems) {}

    // Has to run before any Layer call, as conditions are resolved against `c_.parameters`. An
    // entry with a bad type or default is left out, so a condition naming it is reported as well.
    void Parameters(const json& list) {
        if (!list.is_array()) {
            problems_.push_back("parameters must be a list");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const json& p = list[i];
            const std::string where = "parameter " + std::to_string(i);
            // The `contains` test has to come before the access: `p` is const, and the JSON
            // library's const operator[] does not allow a missing key.
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
                p["name"].get<std::string>().empty()) {
                problems_.push_back(where + ": expected an object with a name and a type");
                continue;
            }
            AnimatorParameter param;
            param.name = p["name"].get<std::string>();
            const std::string named = "parameter " + Quoted(param.name);
            CheckKeys(p, {"name", "type", "default"}, named, problems_);
            const std::string type = StringAt(p, "type", std::string()).value_or(std::string());
            if (type == "bool") {
                param.type = AnimatorParameterType::Bool;
            } else if (type == "int") {
                param.type = AnimatorParameterType::Int;
            } else if (type == "float") {
                param.type = AnimatorParameterType::Float;
            } else if (type == "trigger") {
                param.type = AnimatorParameterType::Trigger;
            } else {
                problems_.push_back(named + ": type must be bool, int, float or trigger");
                continue;
            }
            if (p.contains("default")) {
                const json& d = p["default"];
                std::int32_t whole = 0;
                // An int is read into `whole` and converted further down, while a float goes
                // straight into the parameter. A trigger fails whatever the value is, since it has
                // no default.
                const bool ok = param.type == AnimatorParameterType::Bool    ? d.is_boolean()
                                : param.type == AnimatorParameterType::Int   ? DataLimits::ReadInt(d, whole)
                                : param.type == AnimatorParameterType::Float ? ReadFinite(d, param.defaultValue)
                                                                             : false;
                if (!ok) {
                    problems_.push_back(named + ": the default must be a " + type +
                                        (param.type == AnimatorParameterType::Trigger ? " (triggers have none)" : ""));
                    continue;
                }
                if (d.is_boolean()) {
                    // Parameter values are held as floats: true becomes 1, false becomes 0 and an
                    // int 3 becomes 3.0. Without a `default` key, the initial value of
                    // AnimatorParameter stays.
                    param.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
                } else if (param.type == AnimatorParameterType::Int) {
                    param.defaultValue = static_cast<float>(whole);
                }
            }
            // The first declaration stays. Names must be unique because FindParameter returns the
            // first match, so a second one could not be reached.
            if (c_.FindParameter(param.name) >= 0) {
                problems_.push_back(named + ": declared twice");
                continue;
            }
            c_.parameters.push_back(std::move(param));
        }
    }

    void Layer(const json& l, size_t index) {
        std::string where = "layer " + std::to_string(index);
        if (!l.is_object()) {
            problems_.push_back(where + ": expected an object");
            return;
        }
        AnimatorLayer layer;
        const std::optional<std::string> name = StringAt(l, "name", where);
        if (!name) {
            problems_.push_back(where + ": name must be a string");
        }
        // A layer without a name takes the message text as its name, so the third one is called
        // "layer 2".
        layer.name = name.value_or(where);
        where = "layer " + Quoted(layer.name);
        CheckKeys(l, {"name", "weight", "defaultState", "states", "transitions"}, where, problems_);
        if (l.contains("weight") &&
            (!ReadFinite(l["weight"], layer.weight) || layer.weight < 0.0f || layer.weight > 1.0f)) {
            problems_.push_back(where + ": weight must be a number from 0 to 1");
        }
        // The animator indexes the current state of every layer, so a layer needs at least one.
        // Returning here also avoids follow-up errors about names that could not resolve.
        if (!l.contains("states") || !l["states"].is_array() || l["states"].empty()) {
            problems_.push_back(where + ": states must be a non-empty list");
            return;
        }
        for (const json& s : l["states"]) {
            State(s, layer, where);
        }
        // A failed lookup stores -1, but it also records a problem, so a controller that Parse
        // returns does not carry that index to the animator.
        if (!l.contains("defaultState") || !l["defaultState"].is_string()) {
            problems_.push_back(where + ": no default state (defaultState names one of its states)");
        } else if ((layer.defaultState = layer.FindState(l["defaultState"].get<std::string>())) < 0) {
            problems_.push_back(where + ": the default state " + Quoted(l["defaultState"].get<std::string>()) +
                                " is not one of its states");
        }
        if (l.contains("transitions")) {
            if (!l["transitions"].is_array()) {
                problems_.push_back(where + ": transitions must be a list");
            } else {
                // File order is kept, and it has a meaning: the animator takes the first
                // transition that matches.
                for (size_t i = 0; i < l["transitions"].size(); ++i) {
                    Transition(l["transitions"][i], layer, where + ", transition " + std::to_string(i));
                }
            }
        }
        c_.layers.push_back(std::move(layer));
    }

private:
    void State(const json& s, AnimatorLayer& layer, const std::string& layerWhere) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
            problems_.push_back(layerWhere + ": a state must be an object with a name");
            return;
        }
        AnimatorState state;
        state.name = s["name"].get<std::string>();
        const std::string where = layerWhere + ", state " + Quoted(state.name);
        CheckKeys(s, {"name", "clip", "speed"}, where, problems_);
        // Names must be unique within a layer, because `from`, `to` and `defaultState` find states
        // by name. Two layers may use the same name.
        if (state.name == kAnyState || layer.FindState(state.name) >= 0) {
            problems_.push_back(where + ": the name is taken");
            return;
        }
        if (s.contains("speed") && !ReadFinite(s["speed"], state.speed)) {
            problems_.push_back(where + ": speed must be a number");
        }
        // A missing clip and an explicit null mean the same: a state that animates nothing and
        // leaves the pose of the layers below.
        if (s.contains("clip") && !s["clip"].is_null()) {
            if (!s["clip"].is_string()) {
                problems_.push_back(where + ": clip must be a clip file (\"anim/Walk.json\") or null");
            } else {
                state.clip = LoadClip(s["clip"].get<std::string>(), where);
            }
        }
        // Added even if its clip or speed was refused, so transitions naming it do not raise
        // further errors.
        layer.states.push_back(std::move(state));
    }

    // Each failure is recorded here and gives an empty reference, so State need not check the
    // result.
    AssetRef<AnimationClip> LoadClip(const std::string& path, const std::string& where) {
        if (!assets_) {
            problems_.push_back(where + ": clip " + Quoted(path) + " cannot be loaded without an asset database");
            return {};
        }
        std::string error;
        AssetRef<AnimationClip> clip = assets_->Load<AnimationClip>(path, &error);
        if (!clip) {
            problems_.push_back(where + ": unknown clip " + Quoted(path) + " (" + error + ")");
            return {};
        }
        // The animator has slots for position, angles and scale only and indexes them by channel,
        // so a component-field curve would fall outside its arrays. It does not call events
        // either, so a clip with events is refused rather than played without them.
        const bool onlyTransforms = std::all_of(clip->curves.begin(), clip->curves.end(), [](const ClipCurve& curve) {
            return curve.target.channel != CurveProperty::Channel::Field;
        });
        if (!onlyTransforms || !clip->events.empty()) {
            problems_.push_back(where + ": clip " + Quoted(path) +
                                " must animate transform channels only, with no events");
            return {};
        }
        return clip;
    }

    void Transition(const json& t, AnimatorLayer& layer, const std::string& where) {
        if (!t.is_object()) {
            problems_.push_back(where + ": expected an object with from, to and conditions");
            return;
        }
        CheckKeys(t, {"from", "to", "duration", "conditions"}, where, problems_);
        AnimatorTransition transition;
        // Gathers faults instead of returning at the first, so one pass reports them together;
        // only an intact transition is added.
        bool ok = true;
        const std::optional<std::string> fromName = StringAt(t, "from", std::string());
        const std::optional<std::string> toName = StringAt(t, "to", std::string());
        if (!fromName || !toName) {
            problems_.push_back(where + ": from and to must be state names");
            return;
        }
        const std::string& from = *fromName;
        transition.from = from == kAnyState ? AnimatorTransition::kAnyState : layer.FindState(from);
        // The name is tested as well as the index, so the any-state marker is not taken for a
        // failed lookup.
        if (from != kAnyState && transition.from < 0) {
            problems_.push_back(where + ": from names no state of the layer (or AnyState): " + Quoted(from));
            ok = false;
        }
        const std::string& to = *toName;
        transition.to = layer.FindState(to);
        if (transition.to < 0) {
            problems_.push_back(where + ": to names no state of the layer: " + Quoted(to));
            ok = false;
        }
        if (t.contains("duration") && (!ReadFinite(t["duration"], transition.duration) || transition.duration < 0)) {
            problems_.push_back(where + ": duration must be a non-negative number");
            ok = false;
        }
        // Conditions are optional: a transition without them is taken as soon as the layer,
        // outside a cross-fade, reaches it in the list.
        if (t.contains("conditions")) {
            if (!t["conditions"].is_array()) {
                problems_.push_back(where + ": conditions must be a list");
                ok = false;
            } else {
                for (const json& c : t["conditions"]) {
                    // Condition is called before `ok` is looked at; the other way round, the first
                    // bad condition would hide the rest.
                    ok = Condition(c, transition, where) && ok;
                }
            }
        }
        if (ok) {
            layer.transitions.push_back(std::move(transition));
        }
    }

    bool Condition(const json& c, AnimatorTransition& transition, const std::string& where) {
        if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string()) {
            problems_.push_back(where + ": a condition must be an object naming a parameter");
            return false;
        }
        const std::string name = c["parameter"].get<std::string>();
        AnimatorCondition condition;
        // Kept as an index, so the animator reads the value directly at each step without
        // comparing names.
        condition.parameter = c_.FindParameter(name);
        if (condition.parameter < 0) {
            problems_.push_back(where + ": condition on unknown parameter " + Quoted(name));
            return false;
        }
        const AnimatorParameterType type = c_.parameters[static_cast<size_t>(condition.parameter)].type;
        static constexpr std::pair<std::string_view, AnimatorCondition::Mode> modes[] = {
            {"equals", AnimatorCondition::Mode::Equals},
            {"notEqual", AnimatorCondition::Mode::NotEqual},
            {"greater", AnimatorCondition::Mode::Greater},
            {"less", AnimatorCondition::Mode::Less},
        };
        int found = 0;
        const json* value = nullptr;
        for (const auto& [key, mode] : modes) {
            if (c.contains(key)) {
                ++found;
                condition.mode = mode;
                value = &c[std::string(key)];
            }
        }
        const std::string named = where + ": condition on " + Quoted(name);
        // Finds foreign keys by counting. The keys "parameter" and "greater" give size 2 and found
        // 1, which fits; "parameter" and "above" give size 2 and found 0, which does not. Two
        // operators pass here but fail below, where no type accepts more than one.
        if (c.size() != static_cast<size_t>(found) + 1) {
            problems_.push_back(named + ": takes the parameter and one of equals, notEqual, greater, less");
            return false;
        }
        using Mode = AnimatorCondition::Mode;
        bool fits = false;
        // The cases that read `value` test `found == 1` first, since the pointer is null when no
        // operator was given.
        switch (type) {
        case AnimatorParameterType::Trigger:
            fits = found == 0;
            condition.mode = Mode::Set;
            break;
        case AnimatorParameterType::Bool:
            fits = found == 1 && condition.mode == Mode::Equals && value->is_boolean();
            // A condition that equals false gets the threshold 0, matching how the animator holds
            // bools.
            condition.threshold = fits && value->get<bool>() ? 1.0f : 0.0f;
            break;
        case AnimatorParameterType::Int: {
            std::int32_t whole = 0;
            fits = found == 1 && DataLimits::ReadInt(*value, whole);
            condition.threshold = fits ? static_cast<float>(whole) : 0.0f;
            break;
        }
        case AnimatorParameterType::Float:
            fits = found == 1 && (condition.mode == Mode::Greater || condition.mode == Mode::Less) &&
                   ReadFinite(*value, condition.threshold);
            break;
        }
        if (!fits) {
            // Indexed by the enumerator's numeric value, so the entries have to keep the order of
            // AnimatorParameterType: float, int, bool, trigger.
            static constexpr std::string_view allowed[] = {"greater or less than a number",
                                                           "equals, notEqual, "
                                                           "greater or less than an int",
                                                           "equals true or false", "nothing (a trigger)"};
            problems_.push_back(named + ": a " +
                                std::string(type == AnimatorParameterType::Float  ? "float"
                                            : type == AnimatorParameterType::Int  ? "int"
                                            : type == AnimatorParameterType::Bool ? "bool"
                                                                                  : "trigger") +
                                " parameter tests " + std::string(allowed[static_cast<int>(type)]));
            return false;
        }
        transition.conditions.push_back(condition);
        return true;
    }

    AnimatorController& c_;
    AssetDatabase* assets_;
    std::vector<std::string>& problems_;
};

} // namespace

// Case-sensitive, with -1 for no match. The reader also calls it on a layer still being filled,
// where it sees just the states added so far.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index is also the parameter's place in the animator's value list, so the order of
// `parameters` must not change once an animator or a condition uses it.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameterName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& file,
                                                              AssetDatabase* assets, std::string& error) {
    // Checked before parsing, so text nested too deeply does not reach the parser.
    if (!DataLimits::DepthWithin(text)) {
        error = file + ": " + DataLimits::DepthMessage();
        return nullptr;
    }
    // No callback, no exceptions, comments allowed. With exceptions off, bad JSON yields a
    // discarded value, which the next test turns into an error.
    const json doc = json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        error = file + ": not an animator controller (expected a JSON object)";
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->file = file;
    controller->name = std::filesystem::path(file).stem().string();
    std::vector<std::string> problems;
    CheckKeys(doc, {"parameters", "layers"}, "controller", problems);
    Reader reader(*controller, assets, problems);
    // Parameters are optional: a controller without them is valid as long as no condition names
    // one.
    if (doc.contains("parameters")) {
        reader.Parameters(doc["parameters"]);
    }
    if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
        problems.push_back("layers must be a non-empty list");
    } else {
        for (size_t i = 0; i < doc["layers"].size(); ++i) {
            reader.Layer(doc["layers"][i], i);
        }
    }
    if (!problems.empty()) {
        error = file + ": ";
        for (size_t i = 0; i < problems.size(); ++i) {
            error += (i ? "; " : "") + problems[i];
        }
        return nullptr;
    }
    return controller;
}

// Passes the asset's own database on, so that the clips named by states are loaded from it.
std::shared_ptr<AnimatorController> AnimatorController::Load(const AssetFile& file, std::string& error) {
    return Parse(file.text, file.path, file.database, error);
}

} // namespace bistro
