#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/data/Asset.h"

namespace bistro {

/// The kind of value an animator parameter holds.
enum class AnimatorParameterType {
    Float,
    Int,
    Bool,
    Trigger ///< a bool that the transition it lets through resets
};

/// A named value that transitions test; animators start from its default.
struct AnimatorParameter {
    /// As code names it in SetBool and its kin.
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    /// The default: floats as themselves, ints as whole numbers, bools and triggers as 0 or 1.
    float defaultValue = 0.0f;
};

/// One test a transition makes on a parameter.
struct AnimatorCondition {
    enum class Mode {
        Equals,   ///< bool or int equals the threshold
        NotEqual, ///< int differs from the threshold
        Greater,  ///< int or float above the threshold
        Less,     ///< int or float below the threshold
        Set       ///< the trigger is set
    };
    /// Index into the controller's parameters.
    int parameter = 0;
    Mode mode = Mode::Equals;
    float threshold = 0.0f;
};

/// A move from one state (or any state) to another once every condition holds, cross-fading over `duration`.
struct AnimatorTransition {
    /// Index of the source state in its layer; kAnyState for a transition that applies from every other state.
    int from = 0;
    /// Index of the target state in its layer.
    int to = 0;
    /// Game seconds of cross-fade; 0 switches at once.
    float duration = 0.0f;
    std::vector<AnimatorCondition> conditions;

    static constexpr int kAnyState = -1;
};

/// A state of a layer: a clip looping at a speed, or no clip (the layer then leaves every transform to the layers
/// below).
struct AnimatorState {
    /// Unique in its layer; "AnyState" is reserved.
    std::string name;
    /// Looped whatever its wrap mode; empty for a state that drives nothing.
    AssetRef<AnimationClip> clip;
    /// Clip seconds per game second.
    float speed = 1.0f;
};

/// A state machine over its own states. The first layer is the base; each further one overrides, by its weight, the
/// transforms its current clips animate.
struct AnimatorLayer {
    /// For messages.
    std::string name;
    /// Ignored on the base layer, which always weighs 1.
    float weight = 1.0f;
    /// The state an animator starts in.
    int defaultState = 0;
    /// Never empty in a loaded controller.
    std::vector<AnimatorState> states;
    /// Tried in file order; the first whose source and conditions match fires.
    std::vector<AnimatorTransition> transitions;

    /// The index of the state of this name, or -1.
    int FindState(std::string_view name) const;
};

/// An animator controller read from assets/anim/*.json, shared by every animator that names it:
///     {"parameters": [{"name": "walking", "type": "bool", "default": true}, {"name": "sitindex", "type": "int"}],
///      "layers": [{"name": "Base", "defaultState": "Walk",
///                  "states": [{"name": "Walk", "clip": "anim/Walk.json", "speed": 1}, {"name": "Idle", ...}],
///                  "transitions": [{"from": "Walk", "to": "Idle", "duration": 0.25,
///                                   "conditions": [{"parameter": "walking", "equals": false}]},
///                                  {"from": "AnyState", ...}]}]}
/// Conditions: bool {"equals": b}; int {"equals" | "notEqual" | "greater" | "less": n}; float {"greater" | "less":
/// x}; trigger: the parameter alone. Clips are legacy clip assets whose curves drive transform channels only; each
/// state loops its clip.
class AnimatorController {
public:
    /// The file name without extension.
    std::string name;
    /// The file below the assets root, for messages.
    std::string file;
    /// In file order; transitions and animators address them by index.
    std::vector<AnimatorParameter> parameters;
    /// Never empty in a loaded controller.
    std::vector<AnimatorLayer> layers;

    /// The index of the parameter of this name, or -1.
    int FindParameter(std::string_view name) const;

    /// Reads a controller, loading its clips through `assets`; returns null and sets `error` (naming the file and
    /// every problem) on bad JSON, unknown or duplicate names, a missing default state, clips that do not load or
    /// animate more than transforms, conditions on unknown parameters or of the wrong kind.
    static std::shared_ptr<AnimatorController> Parse(std::string_view text, const std::string& file,
                                                     AssetDatabase* assets, std::string& error);
    /// The asset database's loader.
    static std::shared_ptr<AnimatorController> Load(const AssetFile& file, std::string& error);
};

} // namespace bistro
