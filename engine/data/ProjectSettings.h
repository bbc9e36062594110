#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bistro {

class World;

/// The project's settings, from assets/project.json: layer names, tags, which layers collide, gravity, the fixed
/// step and the build list of scenes (index 0 is the scene the program starts with).
struct ProjectSettings {
    /// Layer names; without a project file, the built-in ones.
    std::array<std::string, 32> layers{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    std::vector<std::string> tags;
    /// Bit j of collisionMatrix[i]: layers i and j collide (every pair, without a project file).
    std::array<uint32_t, 32> collisionMatrix = AllCollide();
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixedTimestep = 0.02f;
    std::vector<std::string> buildList;

    /// Reads `<assetsRoot>/project.json`; returns false and fills `error` (naming the file) when it cannot.
    static bool Load(const std::filesystem::path& assetsRoot, ProjectSettings& out, std::string& error);
    /// Publishes the layer names, sets the world's fixed step and keeps a copy for the world's modules (Applied).
    void Apply(World& world) const;
    /// The settings last applied to `world` (the physics system reads its collision matrix and gravity here); the
    /// defaults when none were.
    static const ProjectSettings& Applied(const World& world);
    /// True when the tag is declared ("Untagged", "MainCamera" and "Player" always are).
    bool HasTag(const std::string& tag) const;
    /// Whether objects on layers a and b collide.
    bool LayersCollide(int a, int b) const;

private:
    static constexpr std::array<uint32_t, 32> AllCollide() {
        std::array<uint32_t, 32> m{};
        m.fill(0xffffffffu);
        return m;
    }
};

} // namespace bistro
