/*
 * Turns the bytes of a sound file into a shared clip, choosing the reader by file extension. WAV
 * bytes are checked chunk by chunk and converted to floats at once. A description is only measured
 * at load, and its text is kept until data() first needs the samples. Failures return null with a
 * message that starts with the file's name in the branches written here. Length and frame counts
 * come from the stored frame total, so asking for them renders nothing.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/audio/ClipSynthesizer.h"

namespace bistro {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Far below the largest int, so the rate FromWav accepts can be cast to int without turning
// negative.
constexpr uint32_t kMaxFrequency = 1'000'000;

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, because p[3] << 24 on a promoted signed int could
// overflow. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

/// A chunk id for a message; bytes outside printable ASCII show as '?' so a corrupt id cannot garble the log.
std::string ChunkName(const unsigned char* p) {
    std::string name(4, '?');
    for (int i = 0; i < 4; ++i) {
        if (p[i] >= 0x20 && p[i] < 0x7F) {
            name[i] = static_cast<char>(p[i]);
        }
    }
    return name;
}

struct WavFormat {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t frequency = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

} // namespace

// frames_ reads the member data_, not the moved-from parameter, which works because the class
// declares data_ before frames_. It counts floats across all channels; samples() does the
// division.
AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(data)), frames_(data_.size()), channels_(channels),
      frequency_(frequency) {}

const std::vector<float>& AudioClip::data() const {
    std::call_once(rendered_, [this] {
        // An empty description means the samples came through the constructor, so there is nothing
        // to render. call_once makes concurrent first readers wait until data_ is filled, so none
        // sees it half written.
        if (description_.empty()) {
            return;
        }
        // The text was checked and sized at load: it renders, and to exactly frames_ samples.
        std::string error;
        ClipSynthesizer::Render(description_, file_, data_, error);
        description_.clear();
        description_.shrink_to_fit();
    });
    return data_;
}

// Uses samples per channel, not stored floats: 88200 stereo floats at 44100 Hz are 44100 frames,
// so 1.0 second.
double AudioClip::length() const { return frequency_ > 0 ? static_cast<double>(samples()) / frequency_ : 0.0; }

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, const std::string& file, std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        error = "'" + file + "': " + why;
        return nullptr;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12) {
        return fail("too short for a RIFF header (" + std::to_string(size) + " bytes)");
    }
    if (std::memcmp(p, "RIFF", 4) != 0) {
        return fail("not a RIFF file");
    }
    if (std::memcmp(p + 8, "WAVE", 4) != 0) {
        return fail("a RIFF file but not WAVE audio");
    }
    // Writers that stream often leave the RIFF size wrong (0 or too large): walk to whichever ends first, the
    // declared size or the bytes present, and let each chunk's own size be checked against that.
    const uint64_t riffEnd = 8ull + U32(p + 4);
    // Together with the 12-byte check above, this keeps end at 12 or more, so the unsigned end -
    // pos in the loop cannot wrap.
    if (riffEnd < 12) {
        return fail("RIFF size " + std::to_string(U32(p + 4)) + " is too small for a WAVE header");
    }
    const size_t end = static_cast<size_t>(std::min<uint64_t>(riffEnd, size));

    std::optional<WavFormat> fmt;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // A chunk header takes 8 bytes, so a shorter tail is ignored. Decoding waits until the walk is
    // over, which lets 'data' come before 'fmt ' and unknown chunks be stepped over.
    while (end - pos >= 8) {
        const std::string id = ChunkName(p + pos);
        const uint32_t chunkSize = U32(p + pos + 4);
        const size_t body = pos + 8;
        // Compared against the space left rather than by adding to body, so a huge claimed size
        // cannot overflow. Once past this check, the whole body can be read.
        if (chunkSize > end - body) {
            return fail("chunk '" + id + "' at byte " + std::to_string(pos) + " claims " + std::to_string(chunkSize) +
                        " bytes but only " + std::to_string(end - body) + " remain");
        }
        if (std::memcmp(p + pos, "fmt ", 4) == 0) {
            if (fmt) {
                return fail("more than one 'fmt ' chunk");
            }
            // The fields read below span offsets 0 to 15 of the body, so 16 bytes must be present.
            if (chunkSize < 16) {
                return fail("'fmt ' chunk of " + std::to_string(chunkSize) + " bytes (at least 16 expected)");
            }
            const unsigned char* f = p + body;
            WavFormat w;
            w.format = U16(f);
            w.channels = U16(f + 2);
            w.frequency = U32(f + 4);
            w.blockAlign = U16(f + 12);
            w.bits = U16(f + 14);
            if (w.format == kFormatExtensible) {
                // The extensible header carries the real format in the first two bytes of its sub-format GUID.
                if (chunkSize < 40) {
                    return fail("extensible 'fmt ' chunk of " + std::to_string(chunkSize) + " bytes (40 expected)");
                }
                w.format = U16(f + 24);
            }
            fmt = w;
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            // The pointer doubles as the "seen" flag. It is set even for an empty chunk, which is
            // then reported below as holding no samples rather than as missing.
            if (data) {
                return fail("more than one 'data' chunk");
            }
            data = p + body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even size; a missing pad byte after the last chunk is harmless.
        const size_t next = body + chunkSize + (chunkSize & 1u);
        if (next >= end) {
            break;
        }
        pos = next;
    }
    if (!fmt) {
        return fail("no 'fmt ' chunk");
    }
    if (!data) {
        return fail("no 'data' chunk");
    }
    if (fmt->format != kFormatPcm) {
        return fail("sample format " + std::to_string(fmt->format) + " is not PCM");
    }
    if (fmt->channels != 1 && fmt->channels != 2) {
        return fail(std::to_string(fmt->channels) + " channels (mono or stereo expected)");
    }
    if (fmt->bits != 8 && fmt->bits != 16) {
        return fail(std::to_string(fmt->bits) + "-bit samples (8 or 16 expected)");
    }
    if (fmt->frequency == 0 || fmt->frequency > kMaxFrequency) {
        return fail("sample rate " + std::to_string(fmt->frequency) + " Hz is out of range");
    }
    // One frame is a sample for each channel: stereo at 16 bits gives 2 * 2 = 4 bytes. The checks
    // above limit this to 1, 2 or 4, so the remainder below never divides by zero.
    const size_t frameBytes = static_cast<size_t>(fmt->channels) * (fmt->bits / 8);
    if (fmt->blockAlign != frameBytes) {
        return fail("block align " + std::to_string(fmt->blockAlign) + " does not match " +
                    std::to_string(fmt->channels) + " channels of " + std::to_string(fmt->bits) + " bits");
    }
    if (dataSize == 0) {
        return fail("'data' chunk holds no samples");
    }
    // Guarantees that the float count is a multiple of the channel count. With 4-byte frames, 10
    // bytes leave 2 over and are refused.
    if (dataSize % frameBytes != 0) {
        return fail("'data' chunk of " + std::to_string(dataSize) + " bytes is not a whole number of " +
                    std::to_string(frameBytes) + "-byte frames");
    }

    std::vector<float> samples(dataSize / (fmt->bits / 8));
    if (fmt->bits == 8) {
        for (size_t i = 0; i < samples.size(); ++i) {
            // Silence sits at 128: byte 0 becomes -1, 128 becomes 0 and 255 becomes about 0.992.
            samples[i] = (static_cast<float>(data[i]) - 128.0f) / 128.0f; // 8-bit WAV is unsigned
        }
    } else {
        for (size_t i = 0; i < samples.size(); ++i) {
            // The cast to int16_t restores the sign, so 0x8000 reads as -32768 and gives exactly
            // -1, while 32767 gives just under 1.
            samples[i] = static_cast<float>(static_cast<int16_t>(U16(data + 2 * i))) / 32768.0f;
        }
    }
    std::string name = std::filesystem::path(file).stem().string();
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), fmt->channels,
                                       static_cast<int>(fmt->frequency));
}

std::shared_ptr<AudioClip> AudioClip::FromDescription(std::string_view text, const std::string& file,
                                                      std::string& error) {
    size_t frames = 0;
    // Bad text is refused here, since data() has no way to report an error later.
    if (!ClipSynthesizer::Measure(text, file, frames, error)) {
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::filesystem::path(file).stem().string(), std::vector<float>{}, 1,
                                            ClipSynthesizer::SampleRate);
    // The constructor saw an empty vector and set this to 0. The measured count replaces it so
    // that length() and samples() are right before rendering; with one channel, frames and floats
    // are the same number.
    clip->frames_ = frames;
    // Copied because rendering happens after this call, when the caller's bytes may be gone.
    clip->description_ = std::string(text);
    clip->file_ = file;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view bytes, const std::string& file, std::string& error) {
    std::string extension = std::filesystem::path(file).extension().string();
    // Lowercased so that "Click.WAV" is accepted too. The lambda takes unsigned char because
    // tolower is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".wav") {
        return FromWav(bytes, file, error);
    }
    if (extension == ".json") {
        return FromDescription(bytes, file, error);
    }
    error = "'" + file + "': an audio clip is a .wav file or a .json synthesized-clip description";
    return nullptr;
}

} // namespace bistro
