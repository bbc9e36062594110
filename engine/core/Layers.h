#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bistro {

/// A set of physics layers (bit i = layer i), as rays and collision settings use them.
struct LayerMask {
    uint32_t value = 0;

    static constexpr LayerMask Everything() { return LayerMask{0xffffffffu}; }
    /// Every layer but 2 "Ignore Raycast": what rays hit when no mask is given.
    static constexpr LayerMask DefaultRaycastLayers() { return LayerMask{~(1u << 2)}; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

/// The project's layer names (0..31), set from the project settings at start-up.
class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int IgnoreRaycast = 2;

    /// The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, or "" when it has none.
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    /// Back to the built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
    static void ResetNames();
};

} // namespace bistro
