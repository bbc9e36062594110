#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bistro {

/// Renders a synthesized-clip description to mono float PCM. A description is JSON
/// with one entry, "synth", holding a node. A node is one of:
///  - a tone: {"wave": "sine"|"square"|"triangle"|"noise", "frequency": 440, "duration": 0.1, "volume": 0.5,
///    "attack": 0.005, "release": 0.05, "sweep": 0}: a linear attack from silence, a linear release to silence at
///    the end, and the frequency moving by `sweep` Hz per second (never below 0). For noise, `frequency` is the
///    cut-off of a low-pass filter (0: white noise), and its level is about half a tone's, peaks near `volume`;
///    the noise is the same on every load.
///  - a sequence: {"notes": [node, ..., {"rest": 0.25}, ...]}: its nodes one after another; a rest is silence.
///  - a mix: {"tracks": [node, ...]}: its nodes from the same start, summed; as long as the longest.
/// A node's missing keys take its enclosing node's values (so a sequence sets the wave once for all its notes),
/// and the outermost take the defaults above. The result is clamped to [-1, 1]; at most MaxLength seconds.
class ClipSynthesizer {
public:
    /// Sample frames per second of every synthesized clip.
    static constexpr int SampleRate = 44100;
    /// The longest clip a description may render, in seconds.
    static constexpr double MaxLength = 120.0;
    /// Most sound one description may render in all, its mixed tracks and notes added up, in seconds.
    static constexpr double MaxRendered = 600.0;

    /// Renders `text` into `samples`; false with `error` naming `file` and the offending entry when the
    /// description is not valid.
    static bool Render(std::string_view text, const std::string& file, std::vector<float>& samples, std::string& error);
    /// Checks `text` as Render does and gives the number of samples it would render, without rendering them.
    static bool Measure(std::string_view text, const std::string& file, size_t& frames, std::string& error);
};

} // namespace bistro
