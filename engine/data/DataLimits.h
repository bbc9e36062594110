#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace bistro {

/// The limits every data file is held to, so that hostile or broken data ends in an error naming the file instead
/// of a crash, a hang or memory running out, and the checks that read JSON numbers as the types they are stored in.
/// The shipped data stays far below each limit (the gameplay scene: 16 levels of JSON, 6 of objects, under 1,000
/// objects, 280 KB).
class DataLimits {
public:
    DataLimits() = delete;

    /// Deepest nesting of arrays and objects in a JSON text.
    static constexpr int MaxJsonDepth = 256;
    /// Deepest object hierarchy a scene or prefab builds, prefab instances included.
    static constexpr int MaxHierarchyDepth = 64;
    /// Deepest chain of prefabs that hold instances of other prefabs.
    static constexpr int MaxPrefabNesting = 64;
    /// Most objects one scene or prefab file builds, prefab instances included.
    static constexpr int MaxObjects = 50000;
    /// Largest data file read (scenes, prefabs, clips, settings).
    static constexpr std::uintmax_t MaxFileBytes = 64u << 20;
    /// Largest magnitude of a position (metres), an Euler angle (degrees) or a scale in a transform.
    static constexpr double MaxTransformValue = 1e6;

    /// True when `text` nests arrays and objects no deeper than `limit`; strings and comments are skipped. Checked
    /// before parsing, because parsed documents are walked, copied and printed recursively.
    static bool DepthWithin(std::string_view text, int limit = MaxJsonDepth);
    /// The message of a text nested too deep.
    static std::string DepthMessage();
    /// Reads a JSON number that is finite as a 32-bit float; false for anything else (1e39 is finite only as a double).
    static bool ReadFloat(const nlohmann::json& value, float& out);
    /// Reads a JSON integer that fits 32 bits; false for anything else (2^31 would wrap).
    static bool ReadInt(const nlohmann::json& value, std::int32_t& out);
};

} // namespace bistro
