#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// Each fuzz target defines this libFuzzer entry point; CorpusDriver.cpp supplies a main() for builds without
// libFuzzer, which runs it over corpus files.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace bistro::fuzz {

/// Registers the engine's and the game's types and asset loaders and quiets the console, once per process.
void SetUp();
/// A temporary folder of this process's own, emptied on each call and removed when the process ends.
std::filesystem::path FreshScratch();
/// Writes `bytes` to `file`, replacing it.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
/// The shipped assets root of the source tree.
std::filesystem::path ShippedAssets();
/// Reports a broken promise of the code under test and ends the process, as a sanitizer does, so the fuzzer keeps
/// the input.
[[noreturn]] void Fail(std::string_view what);

} // namespace bistro::fuzz
