/*
 * Shared helpers for the fuzz targets: one-time registration, a scratch folder and failure
 * reporting. The scratch path lives in one function-local static, which FreshScratch fills on
 * first use and RemoveScratch reads at normal exit.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/app/EngineModules.h"
#include "engine/core/Log.h"
#include "game/GameTypes.h"

namespace bistro::fuzz {
namespace {

std::filesystem::path& ScratchRoot() {
    static std::filesystem::path root;
    return root;
}

void RemoveScratch() {
    std::error_code ec;
    if (!ScratchRoot().empty()) {
        std::filesystem::remove_all(ScratchRoot(), ec);
    }
}

} // namespace

void SetUp() {
    // The initializer of a static local runs once, so later inputs in the same process skip the
    // registration.
    static const bool done = [] {
        RegisterEngineModules();
        RegisterGameTypes();
        Log::SetConsole(false);
        return true;
    }();
    (void)done;
}

std::filesystem::path FreshScratch() {
    std::filesystem::path& root = ScratchRoot();
    if (root.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "bistro-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so afterwards pattern holds the real folder
        // name.
        if (!mkdtemp(pattern.data())) {
            Fail("cannot make a temporary folder");
        }
        root = pattern;
        // Registered after the static path was constructed, so the handler runs before that path
        // is destroyed.
        std::atexit(&RemoveScratch);
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        // remove_all deletes a symlink itself and not its target, so shipped folders linked into
        // the scratch root are left alone.
        std::filesystem::remove_all(entry.path(), ec);
    }
    return root;
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fail("cannot write a scratch file");
    }
}

std::filesystem::path ShippedAssets() { return std::filesystem::path(BISTRO_SOURCE_DIR) / "assets"; }

void Fail(std::string_view what) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

} // namespace bistro::fuzz
