/*
 * Loads a tree of volume groups from JSON and turns it into linear gains. Groups live in one
 * vector and refer to their parents by index, and parameters also hold a group index, so the order
 * of groups must not change after loading. Loading collects names first, then links parents, then
 * rejects cycles, then binds parameters. Changing a parameter writes its group's decibels, and
 * GroupGain recomputes the chain on each call, so the next query hears the change.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/data/DataLimits.h"

namespace bistro {
namespace {

using json = nlohmann::json;

float ClampDecibels(float decibels) {
    // std::clamp would hand NaN straight back, because its comparisons are all false. Infinities
    // need no special case and land on the nearer limit.
    if (std::isnan(decibels)) {
        return AudioMixer::MinDecibels;
    }
    return std::clamp(decibels, AudioMixer::MinDecibels, AudioMixer::MaxDecibels);
}

} // namespace

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string_view text, const std::string& file, std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioMixer> {
        error = "'" + file + "': " + why;
        return nullptr;
    };
    // Checked before parsing, so text nested too deeply never reaches the parser.
    if (!DataLimits::DepthWithin(text)) {
        return fail(DataLimits::DepthMessage());
    }
    // The flags turn exceptions off, so bad input gives a discarded value, and let the file
    // contain comments.
    const json doc = json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) {
        return fail("not valid JSON");
    }
    // The order of the tests matters: operator[] on a const object requires the key to exist, so
    // contains must come first.
    if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array() || doc["groups"].empty()) {
        return fail("a mixer needs a non-empty \"groups\" list");
    }
    auto mixer = std::make_shared<AudioMixer>();
    mixer->name_ = std::filesystem::path(file).stem().string();

    // Names first, so a parent may be declared after its children.
    const json& groups = doc["groups"];
    // Runs parallel to groups_: entry i is the parent name of group i, or empty for a root. Both
    // vectors must grow together in the loop below.
    std::vector<std::string> parents;
    for (size_t i = 0; i < groups.size(); ++i) {
        const json& g = groups[i];
        const std::string where = "groups[" + std::to_string(i) + "]";
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string() || g["name"].get<std::string>().empty()) {
            return fail(where + ": a group needs a \"name\"");
        }
        Group group;
        group.name = g["name"].get<std::string>();
        // Looks only at groups already added, so the error is reported on the later of two equal
        // names.
        if (mixer->FindGroup(group.name) >= 0) {
            return fail(where + ": a second group named '" + group.name + "'");
        }
        if (g.contains("volume")) {
            float decibels = 0.0f;
            if (!DataLimits::ReadFloat(g["volume"], decibels)) {
                return fail(where + ".volume: expected decibels");
            }
            group.volume = ClampDecibels(decibels);
        }
        std::string parent;
        if (g.contains("parent")) {
            if (!g["parent"].is_string()) {
                return fail(where + ".parent: expected a group name");
            }
            parent = g["parent"].get<std::string>();
        }
        parents.push_back(parent);
        mixer->groups_.push_back(group);
    }
    for (size_t i = 0; i < parents.size(); ++i) {
        // A "parent" written as an empty string counts the same as none, leaving the group a root.
        if (parents[i].empty()) {
            continue;
        }
        const int parent = mixer->FindGroup(parents[i]);
        if (parent < 0) {
            return fail("group '" + mixer->groups_[i].name + "': no parent group named '" + parents[i] + "'");
        }
        mixer->groups_[i].parent = parent;
    }
    for (size_t i = 0; i < mixer->groups_.size(); ++i) {
        // A chain longer than the number of groups has come round again.
        size_t steps = 0;
        for (int g = static_cast<int>(i); g >= 0; g = mixer->groups_[g].parent) {
            // With two groups that are each other's parent, the third step exceeds 2 and fails; a
            // group that is its own parent fails on its second step. A valid chain visits each
            // group at most once, so it never passes the count.
            if (++steps > mixer->groups_.size()) {
                return fail("group '" + mixer->groups_[i].name + "' is its own ancestor");
            }
        }
    }

    if (doc.contains("parameters")) {
        const json& params = doc["parameters"];
        if (!params.is_array()) {
            return fail("\"parameters\": expected a list");
        }
        for (size_t i = 0; i < params.size(); ++i) {
            const json& p = params[i];
            const std::string where = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("group") ||
                !p["group"].is_string()) {
                return fail(where + ": a parameter needs a \"name\" and a \"group\"");
            }
            const std::string name = p["name"].get<std::string>();
            // Parameter names must be unique, but several parameters may name the same group;
            // setting one then changes what the others read.
            if (mixer->FindParameter(name)) {
                return fail(where + ": a second parameter named '" + name + "'");
            }
            const int group = mixer->FindGroup(p["group"].get<std::string>());
            if (group < 0) {
                return fail(where + ": no group named '" + p["group"].get<std::string>() + "'");
            }
            mixer->parameters_.push_back(Parameter{name, group});
        }
    }
    return mixer;
}

int AudioMixer::FindGroup(std::string_view group) const {
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == group) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A mixer that loaded has at least one root, since its group list is not empty and has no cycles.
// With several roots, the first in file order wins.
int AudioMixer::RootGroup() const {
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].parent < 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

float AudioMixer::GroupGain(int group) const {
    if (group < 0 || group >= static_cast<int>(groups_.size())) {
        return 0.0f;
    }
    float gain = 1.0f;
    // The loader rejects cycles, so every chain ends at a root.
    for (int g = group; g >= 0; g = groups_[g].parent) {
        gain *= DecibelsToGain(groups_[g].volume);
    }
    return gain;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    const Parameter* p = FindParameter(parameter);
    if (!p) {
        return false;
    }
    // The index needs no range check, because the loader stores a parameter only after finding its
    // group.
    groups_[p->group].volume = ClampDecibels(decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    const Parameter* p = FindParameter(parameter);
    if (!p) {
        return false;
    }
    decibels = groups_[p->group].volume;
    return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Written as a negated comparison so that NaN also becomes silence. At exactly -80 dB the
    // result is 0, not the 0.0001 the formula would give.
    if (!(decibels > MinDecibels)) {
        return 0.0f;
    }
    // Division by 20 gives an amplitude ratio: 0 dB is 1, -6.02 dB about 0.5 and 20 dB is 10. The
    // cap covers callers that pass a level that was never clamped.
    return std::pow(10.0f, std::min(decibels, MaxDecibels) / 20.0f);
}

// The pointer refers into parameters_, so it must not be held across a change to that vector.
const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view parameter) const {
    for (const Parameter& p : parameters_) {
        if (p.name == parameter) {
            return &p;
        }
    }
    return nullptr;
}

} // namespace bistro
