#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bistro {

/// A sound held in memory as float PCM in [-1, 1], interleaved by channel, at its own sample rate. Loaded once per
/// run from a WAV file (8- or 16-bit PCM, mono or stereo, any rate) or rendered at load from a synthesized-clip
/// description (see ClipSynthesizer); read-only afterwards and shared by every source that plays it. A description
/// is checked and sized at load but its samples are rendered when first read, so a run that never plays the clip
/// (every headless one) never pays for them.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> data, int channels, int frequency);

    /// Reads a RIFF/WAVE file's bytes. `file` names the source in the error; null with `error` set when the bytes
    /// are not a supported WAV file.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, const std::string& file, std::string& error);
    /// Renders a synthesized-clip description (JSON text with a "synth" entry); null with `error` set when the
    /// description is not valid.
    static std::shared_ptr<AudioClip> FromDescription(std::string_view text, const std::string& file,
                                                      std::string& error);
    /// The asset loader: ".wav" files are read as WAV, ".json" files as synthesized-clip descriptions; the clip is
    /// named after the file without its folder and extension.
    static std::shared_ptr<AudioClip> Load(std::string_view bytes, const std::string& file, std::string& error);

    /// The clip's name: its file name without folder and extension ("ui_click").
    const std::string& name() const { return name_; }
    /// Duration in seconds (sample frames / frequency).
    double length() const;
    /// Sample frames per channel.
    int samples() const { return channels_ > 0 ? static_cast<int>(frames_ / static_cast<size_t>(channels_)) : 0; }
    /// 1 (mono) or 2 (stereo, left first).
    int channels() const { return channels_; }
    /// Sample frames per second.
    int frequency() const { return frequency_; }
    /// The interleaved samples, each in [-1, 1]; samples() * channels() of them (rendered here the first time).
    const std::vector<float>& data() const;

private:
    std::string name_;
    mutable std::vector<float> data_;
    size_t frames_; ///< data_'s size once rendered
    int channels_;
    int frequency_;
    mutable std::string description_; ///< the synthesized-clip text still to render; empty once rendered
    std::string file_;
    mutable std::once_flag rendered_;
};

} // namespace bistro
