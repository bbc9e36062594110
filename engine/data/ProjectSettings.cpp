/*
 * Reads project.json into a ProjectSettings, publishes it to a world and answers questions about
 * tags and layer collisions from it. Load fills a local copy key by key, stops at the first
 * problem and hands the copy over only once the whole file is accepted, so a failed load leaves
 * the caller's settings as they were. Keys missing from the file keep the defaults of the struct.
 * Apply sets the layer names and the fixed step, then stores a copy in a system of the world,
 * where Applied finds it again.
 */
#include "engine/data/ProjectSettings.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/RegularFile.h"
#include "engine/core/World.h"
#include "engine/data/DataLimits.h"

namespace bistro {
namespace {
using json = nlohmann::json;

// Unnamed slots hold an empty string, so an empty name is refused instead of being matched with
// the first unnamed layer. The first match is the only one, since Load rejects repeated names
// before it looks any up.
int LayerIndex(const ProjectSettings& s, const std::string& name) {
    for (size_t i = 0; i < s.layers.size(); ++i) {
        if (!name.empty() && s.layers[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The copy Apply keeps with the world, so modules read the settings of their own world.
class AppliedSettings final : public WorldSystem {
public:
    explicit AppliedSettings(World&) {}
    ProjectSettings settings;
};

// Accepts exactly three numbers and writes out only after all three were read.
bool ReadVec3(const json& v, Vec3& out) {
    float f[3] = {};
    if (!v.is_array() || v.size() != 3 || !DataLimits::ReadFloat(v[0], f[0]) || !DataLimits::ReadFloat(v[1], f[1]) ||
        !DataLimits::ReadFloat(v[2], f[2])) {
        return false;
    }
    out = Vec3{f[0], f[1], f[2]};
    return true;
}

// Below a millisecond the five fixed steps a frame may run cover almost no time and the game all but stops.
constexpr float kShortestStep = 0.001f;
} // namespace

bool ProjectSettings::Load(const std::filesystem::path& assetsRoot, ProjectSettings& out, std::string& error) {
    const std::filesystem::path file = assetsRoot / "project.json";
    auto fail = [&](const std::string& message) {
        error = file.string() + ": " + message;
        return false;
    };
    std::string text;
    std::string readError;
    switch (RegularFile::Read(file, DataLimits::MaxFileBytes, text, readError)) {
    case RegularFile::Status::Missing:
    case RegularFile::Status::Failed:
        return fail("cannot read the project settings");
    case RegularFile::Status::TooLarge:
        return fail("larger than " + std::to_string(DataLimits::MaxFileBytes) + " bytes");
    case RegularFile::Status::Ok:
        break;
    }
    if (!DataLimits::DepthWithin(text)) {
        return fail(DataLimits::DepthMessage());
    }
    // No callback, no exceptions, comments allowed: a syntax error comes back as a discarded value
    // and not as a throw.
    json doc = json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        return fail("not a JSON object");
    }

    ProjectSettings s;
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_object()) {
            return fail("\"layers\" must map layer numbers to names");
        }
        // The list in the file replaces the built-in names instead of adding to them: a number it
        // does not mention ends up unnamed.
        s.layers = {};
        for (const auto& [key, value] : it->items()) {
            int index = -1;
            try {
                size_t used = 0;
                // stoi stops at the first character that does not belong to the number: "12abc"
                // gives 12 with used at 2, and the key's length of 5 shows the rest. Text without
                // a number, or one too large for an int, throws and ends as -1 too.
                index = std::stoi(key, &used);
                if (used != key.size()) {
                    index = -1;
                }
            } catch (...) {
                index = -1;
            }
            if (index < 0 || index >= 32 || !value.is_string()) {
                return fail("layer \"" + key + "\" must be a number 0..31 with a name");
            }
            s.layers[static_cast<size_t>(index)] = value.get<std::string>();
        }
        // Scene data names layers: a name given twice would put objects on whichever layer comes first.
        for (size_t i = 0; i < s.layers.size(); ++i) {
            for (size_t j = i + 1; j < s.layers.size(); ++j) {
                if (!s.layers[i].empty() && s.layers[i] == s.layers[j]) {
                    return fail("layers " + std::to_string(i) + " and " + std::to_string(j) + " have the same name '" +
                                s.layers[i] + "'");
                }
            }
        }
    }
    if (auto it = doc.find("tags"); it != doc.end()) {
        if (!it->is_array()) {
            return fail("\"tags\" must be a list of names");
        }
        for (const json& t : *it) {
            if (!t.is_string()) {
                return fail("\"tags\" must be a list of names");
            }
            s.tags.push_back(t.get<std::string>());
        }
    }
    if (auto it = doc.find("collide"); it != doc.end()) {
        if (!it->is_array()) {
            return fail("\"collide\" must be a list of layer pairs");
        }
        // Starting from zero means that pairs not listed do not collide, and an empty list
        // switches every collision off. Without the key the default stays, where all pairs
        // collide.
        s.collisionMatrix = {};
        for (const json& pair : *it) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                return fail("\"collide\" must be a list of layer pairs");
            }
            // Looked up in the names read above, or in the built-in ones when the file has no
            // "layers"; this block has to stay after that one.
            int a = LayerIndex(s, pair[0].get<std::string>());
            int b = LayerIndex(s, pair[1].get<std::string>());
            if (a < 0 || b < 0) {
                return fail("\"collide\" names an unknown layer: " + pair.dump());
            }
            // Both rows are set, which keeps the matrix symmetric: for layers 0 and 5, row 0 gains
            // bit 5 (32) and row 5 gains bit 0 (1).
            s.collisionMatrix[static_cast<size_t>(a)] |= 1u << b;
            s.collisionMatrix[static_cast<size_t>(b)] |= 1u << a;
        }
    }
    if (auto it = doc.find("gravity"); it != doc.end() && !ReadVec3(*it, s.gravity)) {
        return fail("\"gravity\" must be [x, y, z]");
    }
    if (auto it = doc.find("fixedTimestep"); it != doc.end()) {
        // Checked as the float it is kept in: 1e-50 is positive as a double and 0 as a float.
        float step = 0.0f;
        if (!DataLimits::ReadFloat(*it, step) || step < kShortestStep || step > 1.0f) {
            return fail("\"fixedTimestep\" must be a number of seconds from 0.001 to 1");
        }
        s.fixedTimestep = step;
    }
    if (auto it = doc.find("scenes"); it != doc.end()) {
        if (!it->is_array()) {
            return fail("\"scenes\" must be the list of scene names");
        }
        for (const json& n : *it) {
            if (!n.is_string() || n.get<std::string>().empty()) {
                return fail("\"scenes\" must be the list of scene names");
            }
            s.buildList.push_back(n.get<std::string>());
        }
        if (s.buildList.empty()) {
            return fail("\"scenes\" is empty: the build list needs the scene the game starts with");
        }
    }
    out = std::move(s);
    return true;
}

// The world gets its own copy, so later changes to this object reach the modules only through
// another Apply.
void ProjectSettings::Apply(World& world) const {
    for (int i = 0; i < Layers::Count; ++i) {
        Layers::SetName(i, layers[static_cast<size_t>(i)]);
    }
    world.time.fixedDeltaTime = fixedTimestep;
    world.System<AppliedSettings>().settings = *this;
}

// Once settings were applied, the reference points at the world's copy, which a later Apply
// overwrites in place. Before that it points at defaults shared by all worlds, and a reference
// kept from then does not follow a later Apply.
const ProjectSettings& ProjectSettings::Applied(const World& world) {
    static const ProjectSettings defaults;
    const AppliedSettings* applied = world.FindSystem<AppliedSettings>();
    return applied ? applied->settings : defaults;
}

bool ProjectSettings::HasTag(const std::string& tag) const {
    return tag == "Untagged" || tag == "MainCamera" || tag == "Player" ||
           std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A number outside 0..31 collides with nothing; the check also keeps the row inside the array and
// the shift below the 32 bits of a row. With row 0 at 32, 32 >> 5 leaves 1, so layers 0 and 5
// collide.
bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        return false;
    }
    return (collisionMatrix[static_cast<size_t>(a)] >> b) & 1u;
}

} // namespace bistro
