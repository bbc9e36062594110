/*
 * Turns a JSON sound description into mono samples, or only counts them. Run checks the text,
 * parses it and hands the "synth" node to a Renderer, which walks the tree recursively: a node
 * works on its own copy of its parent's Params, tones and rests produce Buffers, and sequences
 * append those while mixes sum them on the way back up. Measure and Render share this path and
 * differ in the Buffer's measuring flag, so a new check belongs in the shared walk. A Renderer
 * serves one description, because its sample budget, noise state and error carry over from node to
 * node.
 */
#include "engine/audio/ClipSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/data/DataLimits.h"

namespace bistro {
namespace {

using json = nlohmann::json;

enum class Wave { Sine, Square, Triangle, Noise };

/// The values a node passes down to the nodes inside it.
struct Params {
    // The outermost node starts from these values, and they do not pass through Number, so keep
    // them inside the ranges Read accepts.
    Wave wave = Wave::Sine;
    double frequency = 440.0;
    double duration = 0.1;
    double volume = 0.5;
    double attack = 0.005;
    double release = 0.05;
    double sweep = 0.0;
};

// The outermost node has depth 0 and the test is `>`, so nine levels are accepted, 0 to 8.
constexpr int MaxDepth = 8;
// 120 s at 44100 Hz is 5,292,000 samples, the most the finished clip may have.
constexpr size_t MaxFrames = static_cast<size_t>(ClipSynthesizer::MaxLength * ClipSynthesizer::SampleRate);
// 600 s is 26,460,000 samples, counted over the tones and rests together, even where tracks
// overlap.
constexpr size_t MaxRenderedFrames = static_cast<size_t>(ClipSynthesizer::MaxRendered * ClipSynthesizer::SampleRate);

/// The samples a node renders or, in a measuring pass, only how many there would be: the pass checks a description
/// and sizes its clip exactly as rendering would, at a small fraction of the cost.
class Buffer {
public:
    explicit Buffer(bool measuring) : measuring_(measuring) {}
    bool measuring() const { return measuring_; }
    size_t size() const { return measuring_ ? frames_ : samples.size(); }
    /// Adds `frames` of silence at the end.
    void AppendSilence(size_t frames) {
        if (measuring_) {
            frames_ += frames;
        } else {
            samples.resize(samples.size() + frames, 0.0f);
        }
    }
    /// Adds `part` at the end.
    void Append(const Buffer& part) {
        // Both buffers must be in the same mode, since only one of the two representations is
        // filled. Node ensures it by making its parts with `out.measuring()`.
        if (measuring_) {
            frames_ += part.frames_;
        } else {
            samples.insert(samples.end(), part.samples.begin(), part.samples.end());
        }
    }
    /// Sums `part` in from the start, growing to its length.
    void Mix(const Buffer& part) {
        if (measuring_) {
            frames_ = std::max(frames_, part.frames_);
            return;
        }
        // Growing with zeros lets the longer part run on alone past the old end. The sums are left
        // unclamped here: two tracks at 0.8 give 1.6 until Render limits them.
        if (part.samples.size() > samples.size()) {
            samples.resize(part.samples.size(), 0.0f);
        }
        for (size_t s = 0; s < part.samples.size(); ++s) {
            samples[s] += part.samples[s];
        }
    }
    /// Makes this `frames` long for a tone to fill.
    void Resize(size_t frames) {
        // Sets the length instead of adding to it, so a tone has to be given an empty buffer of
        // its own.
        if (measuring_) {
            frames_ = frames;
        } else {
            samples.resize(frames);
        }
    }

    std::vector<float> samples;

private:
    bool measuring_;
    size_t frames_ = 0;
};

class Renderer {
public:
    explicit Renderer(const std::string& file) : file_(file) {}

    // Returns false so that a check can report and leave in one statement. Callers stop at the
    // first false, which keeps the first error from being overwritten.
    bool Fail(const std::string& where, const std::string& why) {
        error = "'" + file_ + "': " + where + ": " + why;
        return false;
    }

    // `params` is taken by value: what a node sets reaches the nodes inside it but not its
    // siblings. `where` grows into a path such as synth.notes[2].tracks[0] for the error text.
    bool Node(const json& node, Params params, const std::string& where, int depth, Buffer& out) {
        if (!node.is_object()) {
            return Fail(where, "expected an object");
        }
        if (depth > MaxDepth) {
            return Fail(where, "nested more than " + std::to_string(MaxDepth) + " deep");
        }
        // Unknown keys are refused because a misspelt one would otherwise silently leave the
        // inherited value in force.
        for (const auto& [key, value] : node.items()) {
            static const char* const known[] = {"wave",    "frequency", "duration", "volume", "attack",
                                                "release", "sweep",     "rest",     "notes",  "tracks"};
            if (std::find(std::begin(known), std::end(known), key) == std::end(known)) {
                return Fail(where, "unknown key '" + key + "'");
            }
        }
        const int forms = int(node.contains("rest")) + int(node.contains("notes")) + int(node.contains("tracks"));
        if (forms > 1) {
            return Fail(where, "a node is a tone, a rest, a sequence (\"notes\") or a mix (\"tracks\"), not several");
        }
        // Handled before Read, as a rest uses none of the inherited values. {"rest": 0.25} becomes
        // 11025 zero samples, and a rest of 0 is accepted and adds nothing.
        if (node.contains("rest")) {
            double rest = 0.0;
            if (node.size() != 1) {
                return Fail(where, "a rest takes no other keys");
            }
            if (!Number(node, "rest", where, 0.0, ClipSynthesizer::MaxLength, rest)) {
                return false;
            }
            // The budget is charged before the silence is allocated, so a description over the
            // limit fails without taking the memory.
            if (!Spend(Frames(rest), where)) {
                return false;
            }
            Buffer silence(out.measuring());
            silence.AppendSilence(Frames(rest));
            return Append(silence, where, out);
        }
        // On a sequence or mix these values are defaults for the nodes inside: a "duration" beside
        // "notes" sets the length of notes that give none, not the length of the sequence.
        if (!Read(node, where, params)) {
            return false;
        }
        if (node.contains("notes")) {
            const json& notes = node["notes"];
            if (!notes.is_array()) {
                return Fail(where + ".notes", "expected a list");
            }
            for (size_t i = 0; i < notes.size(); ++i) {
                // Each note gets a fresh buffer because tones and mixes write from sample 0; given
                // `out` directly, they would overwrite the notes already there.
                Buffer part(out.measuring());
                const std::string at = where + ".notes[" + std::to_string(i) + "]";
                if (!Node(notes[i], params, at, depth + 1, part) || !Append(part, at, out)) {
                    return false;
                }
            }
            // An empty list succeeds with no samples. Run refuses that only for the description as
            // a whole, so an empty sequence inside a mix is accepted.
            return true;
        }
        if (node.contains("tracks")) {
            const json& tracks = node["tracks"];
            if (!tracks.is_array()) {
                return Fail(where + ".tracks", "expected a list");
            }
            for (size_t i = 0; i < tracks.size(); ++i) {
                Buffer part(out.measuring());
                if (!Node(tracks[i], params, where + ".tracks[" + std::to_string(i) + "]", depth + 1, part)) {
                    return false;
                }
                // Needs no length check: a tone is capped by the range of "duration", a sequence
                // by Append, and a mix is only as long as its longest part.
                out.Mix(part);
            }
            return true;
        }
        // Has to be the same expression as in Tone, so that the samples charged equal the samples
        // made.
        if (!Spend(std::max<size_t>(1, Frames(params.duration)), where)) {
            return false;
        }
        Tone(params, out);
        return true;
    }

    std::string error;

private:
    // Rounds to the nearest sample: 0.001 s is 44.1, giving 44. The ranges in Number keep
    // `seconds` between 0 and 120, so the cast cannot wrap.
    static size_t Frames(double seconds) {
        return static_cast<size_t>(std::llround(seconds * ClipSynthesizer::SampleRate));
    }

    /// Counts the samples every tone and rest renders: mixed tracks overlap, so the clip's length alone does not
    /// bound the work (ten thousand tracks of two minutes make a two-minute clip).
    bool Spend(size_t frames, const std::string& where) {
        // `rendered_` never passes the limit, so the subtraction cannot wrap below zero. Five
        // tracks of 120 s use the budget exactly, and any further tone is refused.
        if (frames > MaxRenderedFrames - rendered_) {
            return Fail(where, "the description renders more than " +
                                   std::to_string(int(ClipSynthesizer::MaxRendered)) + " s of sound in all");
        }
        rendered_ += frames;
        return true;
    }

    bool Append(const Buffer& part, const std::string& where, Buffer& out) {
        if (out.size() + part.size() > MaxFrames) {
            return Fail(where,
                        "the clip would be longer than " + std::to_string(int(ClipSynthesizer::MaxLength)) + " s");
        }
        out.Append(part);
        return true;
    }

    // A missing key succeeds and leaves `value` alone, which is how a node inherits from the one
    // around it. Both limits are inclusive.
    bool Number(const json& node, const char* key, const std::string& where, double lo, double hi, double& value) {
        if (!node.contains(key)) {
            return true;
        }
        const json& v = node[key];
        // is_number has to come first, because get<double> throws on a value of another type.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
            return Fail(where + "." + key, "expected a number from " + Text(lo) + " to " + Text(hi));
        }
        value = v.get<double>();
        return true;
    }

    // std::to_string writes six decimals, so 0.001 comes out as "0.001000" and is cut to "0.001".
    // For 120 the cut stops at the point, which is then dropped; the number's own zeros stay.
    static std::string Text(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') {
            s.pop_back();
        }
        return s;
    }

    bool Read(const json& node, const std::string& where, Params& p) {
        if (node.contains("wave")) {
            const json& w = node["wave"];
            const std::string name = w.is_string() ? w.get<std::string>() : "";
            if (name == "sine") {
                p.wave = Wave::Sine;
            } else if (name == "square") {
                p.wave = Wave::Square;
            } else if (name == "triangle") {
                p.wave = Wave::Triangle;
            } else if (name == "noise") {
                p.wave = Wave::Noise;
            } else {
                return Fail(where + ".wave", "expected \"sine\", \"square\", \"triangle\" or \"noise\"");
            }
        }
        // The chain stops at the first bad value. Those before it are already stored in `p`, which
        // does no harm as the whole description then fails.
        return Number(node, "frequency", where, 0.0, 20000.0, p.frequency) &&
               Number(node, "duration", where, 0.001, ClipSynthesizer::MaxLength, p.duration) &&
               Number(node, "volume", where, 0.0, 1.0, p.volume) &&
               Number(node, "attack", where, 0.0, ClipSynthesizer::MaxLength, p.attack) &&
               Number(node, "release", where, 0.0, ClipSynthesizer::MaxLength, p.release) &&
               Number(node, "sweep", where, -100000.0, 100000.0, p.sweep);
    }

    void Tone(const Params& p, Buffer& buffer) {
        const double rate = ClipSynthesizer::SampleRate;
        const size_t n = std::max<size_t>(1, Frames(p.duration));
        // Must precede the measuring return, since this is what gives a measured tone its length.
        buffer.Resize(n);
        if (buffer.measuring()) {
            return;
        }
        std::vector<float>& out = buffer.samples;
        double attack = p.attack;
        double release = p.release;
        // With the default 0.005 s attack and 0.05 s release, a 0.02 s note has k = 0.02 / 0.055,
        // about 0.36, leaving roughly 0.0018 s and 0.0182 s.
        if (attack + release > p.duration) {
            // A note shorter than its envelope keeps the envelope's shape, squeezed to fit.
            const double k = p.duration / (attack + release);
            attack *= k;
            release *= k;
        }
        // One-pole low-pass for noise, its loss restored so the cut-off colours the noise without quietening it,
        // then halved: filtered noise peaks at several times its mean level, and halving keeps those peaks near
        // the asked volume instead of clipping.
        const double alpha = p.frequency > 0.0 && p.frequency < rate / 2
                                 ? 1.0 - std::exp(-2.0 * std::numbers::pi * p.frequency / rate)
                                 : 1.0;
        // White noise (alpha 1) is scaled by 0.5; a 440 Hz cut-off gives alpha near 0.061 and a
        // factor near 2.8. Both are fixed before the loop, so a sweep does not move the cut-off of
        // noise.
        const double restore = 0.5 * std::sqrt((2.0 - alpha) / alpha);
        double filtered = 0.0;
        // Position within the cycle, from 0 up to 1. It is accumulated sample by sample so that a
        // changing frequency bends the wave without a jump.
        double phase = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            double value = 0.0;
            switch (p.wave) {
            case Wave::Sine:
                value = std::sin(2.0 * std::numbers::pi * phase);
                break;
            case Wave::Square:
                value = phase < 0.5 ? 1.0 : -1.0;
                break;
            case Wave::Triangle: {
                // Starts at 0 rising, like the sine, so a note without attack does not start on a jump.
                const double q = std::fmod(phase + 0.25, 1.0);
                // Phase 0 gives q = 0.25 and value 0, phase 0.25 gives the peak 1, and phase 0.75
                // gives -1.
                value = 1.0 - 4.0 * std::abs(q - 0.5);
                break;
            }
            case Wave::Noise:
                filtered += alpha * (NextNoise() - filtered);
                value = filtered * restore;
                break;
            }
            double envelope = 1.0;
            if (attack > 0.0 && t < attack) {
                envelope = t / attack;
            }
            // Time left until the last sample, where it is 0, so a note with a release ends on
            // exact silence. The smaller of the two ramps wins where they meet.
            const double left = static_cast<double>(n - 1 - i) / rate;
            if (release > 0.0 && left < release) {
                envelope = std::min(envelope, left / release);
            }
            out[i] = static_cast<float>(std::clamp(value * envelope * p.volume, -1.0, 1.0));
            // A falling sweep stops at 0 Hz: 440 Hz at -1000 Hz per second gets there after 0.44
            // s, and the phase then stands still.
            const double f = std::max(0.0, p.frequency + p.sweep * t);
            phase += f / rate;
            // Removes whole cycles with floor, not by subtracting 1, because a steep sweep can
            // push the step past one cycle per sample.
            phase -= std::floor(phase);
        }
    }

    /// Uniform in [-1, 1] from a fixed-seed generator of its own: a clip sounds the same on every load, and
    /// loading clips never moves the game's seeded random sequence.
    double NextNoise() {
        // Unsigned overflow wraps, and the generator relies on it. The state runs on from note to
        // note, so two noise notes in one clip differ.
        noiseState_ = noiseState_ * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits divided by 2^52 lie in [0, 2), which the subtraction shifts to [-1, 1).
        return static_cast<double>(noiseState_ >> 11) / static_cast<double>(1ull << 52) - 1.0;
    }

    // Held by reference: the caller's string must outlive the renderer.
    const std::string& file_;
    size_t rendered_ = 0;
    uint64_t noiseState_ = 0x2545F4914F6CDD1Dull;
};

/// Checks `text` and renders it into `out` (or, measuring, only sizes it).
bool Run(std::string_view text, const std::string& file, Buffer& out, std::string& error) {
    if (!DataLimits::DepthWithin(text)) {
        error = "'" + file + "': " + DataLimits::DepthMessage();
        return false;
    }
    // The arguments after the text mean no callback, no exceptions (a syntax error yields a
    // discarded value) and comments allowed.
    const json doc = json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) {
        error = "'" + file + "': not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("synth")) {
        error = "'" + file + "': expected an object with a \"synth\" entry";
        return false;
    }
    if (doc.size() != 1) {
        error = "'" + file + "': a clip description holds only \"synth\"";
        return false;
    }
    Renderer renderer(file);
    if (!renderer.Node(doc["synth"], Params{}, "synth", 0, out)) {
        error = renderer.error;
        return false;
    }
    // Catches descriptions such as an empty "notes" list or a lone rest of 0, so success means at
    // least one sample.
    if (out.size() == 0) {
        error = "'" + file + "': synth: renders no samples";
        return false;
    }
    return true;
}

} // namespace

bool ClipSynthesizer::Measure(std::string_view text, const std::string& file, size_t& frames, std::string& error) {
    Buffer out(true);
    if (!Run(text, file, out, error)) {
        return false;
    }
    // Written only on success; after a failure the caller's value is unchanged.
    frames = out.size();
    return true;
}

bool ClipSynthesizer::Render(std::string_view text, const std::string& file, std::vector<float>& samples,
                             std::string& error) {
    Buffer out(false);
    if (!Run(text, file, out, error)) {
        return false;
    }
    // Tones are already within range, but summed tracks may not be, so the limit is applied once
    // more to the finished mix.
    for (float& s : out.samples) {
        s = std::clamp(s, -1.0f, 1.0f);
    }
    samples = std::move(out.samples);
    return true;
}

} // namespace bistro
