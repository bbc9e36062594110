#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumInfo.h"

namespace bistro {

struct AssetFile;
struct ComponentReflection;
struct FieldInfo;

/// What a clip does when its playhead reaches its length.
enum class WrapMode {
    Once,        ///< stops at the end; the animated values stay at the last sample
    Loop,        ///< starts over from 0
    ClampForever ///< keeps playing, holding the last sample
};
BISTRO_ENUM(WrapMode, Once, Loop, ClampForever)

/// One key of a curve.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

/// A float over time, keyed and interpolated linearly between keys (clips carry no tangents).
struct AnimationCurve {
    /// In time order; never empty in a loaded clip.
    std::vector<Keyframe> keys;

    /// The value at `time`: the first key's value before it, the last key's after it, linear in between.
    float Evaluate(float time) const;
};

/// The property a curve drives on its target object, resolved when the clip is loaded.
struct CurveProperty {
    enum class Channel {
        LocalPosition,    ///< "localPosition.x|y|z"
        LocalEulerAngles, ///< "localEulerAngles.x|y|z"
        LocalScale,       ///< "localScale.x|y|z"
        Field             ///< "Type.field" or "Type.field.element": a scene field of a component
    };
    Channel channel = Channel::Field;
    /// The axis (0..2) of a transform channel; the element of a vector or colour field (x y z / r g b a as 0..3),
    /// or -1 for a plain number.
    int element = -1;
    /// The component type and its field, for Channel::Field (entries of the type registry, which outlive clips).
    const ComponentReflection* component = nullptr;
    const FieldInfo* field = nullptr;
};

/// One animated property: an object below the animated one, a property on it and its curve.
struct ClipCurve {
    /// Names below the animated object joined by "/"; "" is the animated object itself.
    std::string path;
    /// The property as the file writes it ("Image.color.a", "localPosition.y").
    std::string property;
    CurveProperty target;
    AnimationCurve curve;
};

/// A method called by name on the components of the playing object when the playhead crosses `time`.
struct ClipEvent {
    float time = 0.0f;
    std::string method;
    /// Passed to a method that takes one int.
    int arg = 0;
};

/// A legacy animation clip or a cutscene, read from assets/anim/*.json:
///     {"name": "FadeEffect", "length": 0.5, "wrapMode": "Once",
///      "curves": [{"path": "", "property": "Image.color.a", "keys": [[0, 1], [0.5, 0]]}],
///      "events": [{"time": 0.5, "method": "DisableSelf"}]}
/// Keys are [time, value] pairs or {"time": t, "value": v}. The length defaults to the last key or event time.
class AnimationClip {
public:
    /// The name an Animation addresses it by (defaults to the file name without extension).
    std::string name;
    /// The file below the assets root it came from, for messages.
    std::string file;
    /// Seconds; never negative.
    float length = 0.0f;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<ClipCurve> curves;
    /// In time order (ties keep file order); every time lies in [0, length].
    std::vector<ClipEvent> events;

    /// Reads a clip; returns null and sets `error` (naming the file and every problem found) when the text is not
    /// a valid clip: bad JSON, unknown wrap modes, properties or component types, malformed paths, keys out of time
    /// order, events outside the clip or naming a method no registered component type has.
    static std::shared_ptr<AnimationClip> Parse(std::string_view text, const std::string& file, std::string& error);
    /// The asset database's loader.
    static std::shared_ptr<AnimationClip> Load(const AssetFile& file, std::string& error);
};

} // namespace bistro
