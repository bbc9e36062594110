#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bistro {

/// A sound held in memory as float PCM in [-1, 1], interleaved by channel, at its own sample rate. Loaded once per
/// run from a WAV file (8- or 16-bit PCM, mono or stereo, any rate) or rendered at load from a synthesized-clip
/// description (see ClipSynthesizer); read-only afterwards and shared by every source that plays it.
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
    int samples() const { return channels_ > 0 ? static_cast<int>(data_.size() / channels_) : 0; }
    /// 1 (mono) or 2 (stereo, left first).
    int channels() const { return channels_; }
    /// Sample frames per second.
    int frequency() const { return frequency_; }
    /// The interleaved samples, each in [-1, 1]; samples() * channels() of them.
    const std::vector<float>& data() const { return data_; }

private:
    std::string name_;
    std::vector<float> data_;
    int channels_;
    int frequency_;
};

} // namespace bistro
