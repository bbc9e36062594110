#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bistro {

/// A mixer asset: a tree of groups, each with a volume in decibels, and exposed parameters that name a group's
/// volume. A source routed to a group is heard at the product of the linear gains of the group and every group above
/// it. One object per file for the whole run: every reference (the persistent sound singleton, each reload of a
/// scene) shares it, so a parameter set through one is heard through all.
///
/// File (assets/audio/*.json):
///     {"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": -6.02}, ...],
///      "parameters": [{"name": "Music", "group": "Music"}, ...]}
/// A group's "volume" defaults to 0 dB; "parent" may name a group declared anywhere in the list.
class AudioMixer {
public:
    /// The quietest level: a volume at or below it is silence (gain 0), and lower values read back as it.
    static constexpr float MinDecibels = -80.0f;
    /// The loudest level a volume can be set to (+20 dB, ten times the amplitude).
    static constexpr float MaxDecibels = 20.0f;

    struct Group {
        std::string name;
        int parent = -1;     ///< index into groups(), or -1 for a root
        float volume = 0.0f; ///< decibels, within [MinDecibels, MaxDecibels]
    };

    /// Reads a mixer file; null with `error` naming `file` when it is not a valid mixer.
    static std::shared_ptr<AudioMixer> FromJson(std::string_view text, const std::string& file, std::string& error);

    /// The mixer's name: its file name without folder and extension ("GameAudioMixer").
    const std::string& name() const { return name_; }
    const std::vector<Group>& groups() const { return groups_; }
    /// The index of the group with this name, or -1.
    int FindGroup(std::string_view group) const;
    /// The first root group (the master), or -1 for a mixer without groups.
    int RootGroup() const;
    /// The group's own volume times that of every group above it, as a linear amplitude factor (0 for an
    /// index that names no group).
    float GroupGain(int group) const;

    /// Sets the volume behind an exposed parameter, clamped to [MinDecibels, MaxDecibels] (NaN reads as silence);
    /// false when the mixer exposes no parameter of that name.
    bool SetFloat(std::string_view parameter, float decibels);
    /// Reads the volume behind an exposed parameter into `decibels`; false (and `decibels` untouched) when the
    /// mixer exposes no parameter of that name.
    bool GetFloat(std::string_view parameter, float& decibels) const;

    /// Linear amplitude factor of a level in decibels: 10^(dB/20), and 0 at or below MinDecibels.
    static float DecibelsToGain(float decibels);

private:
    struct Parameter {
        std::string name;
        int group;
    };
    const Parameter* FindParameter(std::string_view parameter) const;

    std::string name_;
    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
};

} // namespace bistro
