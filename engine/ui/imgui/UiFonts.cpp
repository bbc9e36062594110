#include "engine/ui/imgui/UiFonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>

#include <filesystem>
#include <future>
#include <mutex>

#include "engine/core/Log.h"

namespace bistro {
namespace {

// Text on screen runs from small captions to large titles; faces between are scaled from the next larger one.
constexpr float kFaceSizes[] = {16.0f, 32.0f, 64.0f};

/// The one lookup started ahead, for its family.
struct EarlyLookup {
    std::mutex mutex;
    std::string family;
    std::future<std::string> file;
};

EarlyLookup& Early() {
    static EarlyLookup early;
    return early;
}

std::string LookUp(const std::string& family) {
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        return file;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* matchedFamily = nullptr;
        FcChar8* path = nullptr;
        // fontconfig always answers with some font: only the family asked for will do.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            family == reinterpret_cast<const char*>(matchedFamily)) {
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

} // namespace

const unsigned short* UiFonts::GlyphRanges() {
    static const ImWchar ranges[] = {
        0x0020, 0x00FF, // Basic Latin, Latin-1 Supplement
        0x2000, 0x206F, // General Punctuation
        0,
    };
    return ranges;
}

std::string UiFonts::FindFontFile(const std::string& family) {
    EarlyLookup& early = Early();
    std::future<std::string> file;
    {
        const std::lock_guard<std::mutex> lock(early.mutex);
        if (early.file.valid() && early.family == family) {
            file = std::move(early.file);
        }
    }
    return file.valid() ? file.get() : LookUp(family);
}

void UiFonts::LookUpSoon(const std::string& family) {
    EarlyLookup& early = Early();
    const std::lock_guard<std::mutex> lock(early.mutex);
    if (early.file.valid()) {
        return; // one ahead at a time; a later FindFontFile looks the other family up itself
    }
    early.family = family;
    // The worker's fontconfig configuration is its own, so nothing is shared with the rest of the program.
    early.file = std::async(std::launch::async, LookUp, family);
}

bool UiFonts::Load(ImFontAtlas& atlas, const std::string& family) {
    faces_.clear();
    const std::string file = FindFontFile(family);
    std::error_code error;
    if (!file.empty() && std::filesystem::is_regular_file(file, error)) {
        for (float size : kFaceSizes) {
            ImFontConfig config;
            // Large faces are drawn near their size or below it, where oversampling buys nothing.
            config.OversampleH = size >= 64.0f ? 1 : 2;
            if (ImFont* face = atlas.AddFontFromFileTTF(file.c_str(), size, &config, GlyphRanges())) {
                faces_.push_back(face);
            }
        }
    }
    usingFamily_ = faces_.size() == std::size(kFaceSizes);
    if (!usingFamily_) {
        atlas.Clear();
        faces_.clear();
        faces_.push_back(atlas.AddFontDefault());
        Log::Warning("The font " + family + " was not found; the interface uses the built-in font");
    }
    atlas.Build();
    return usingFamily_;
}

ImFont* UiFonts::Pick(float pixels) const {
    for (ImFont* face : faces_) {
        if (face->FontSize >= pixels) {
            return face;
        }
    }
    return faces_.empty() ? nullptr : faces_.back();
}

} // namespace bistro
