/*
 * Keeps one process-wide table of 32 layer names, filled with the built-in ones on first use and
 * then read, changed or reset through the static methods.
 */
#include "engine/core/Layers.h"

namespace bistro {
namespace {
std::array<std::string, Layers::Count> BuiltIn() {
    std::array<std::string, Layers::Count> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}
std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names = BuiltIn();
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this check an empty name would match layer
    // 3.
    if (name.empty()) {
        return -1;
    }
    // With duplicate names the lowest layer wins.
    for (int i = 0; i < Count; ++i) {
        if (Names()[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // Static, because the caller receives a reference.
    static const std::string none;
    return layer >= 0 && layer < Count ? Names()[static_cast<size_t>(layer)] : none;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < Count) {
        Names()[static_cast<size_t>(layer)] = std::move(name);
    }
}

void Layers::ResetNames() { Names() = BuiltIn(); }

} // namespace bistro
