// The files a run keeps (progress, settings, the log) when something else sits in their place: a named pipe nobody
// writes to, a link to an endless device, a file far too large. Each must be refused at once with a warning naming
// the file, and the run goes on with its defaults.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "engine/ads/AdSettings.h"
#include "engine/app/LogFile.h"
#include "engine/app/WindowSettings.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

namespace fs = std::filesystem;

enum class Occupant { Fifo, DevZero, Huge };

void Occupy(const fs::path& file, Occupant occupant) {
    switch (occupant) {
    case Occupant::Fifo:
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        return;
    case Occupant::DevZero:
        fs::create_symlink("/dev/zero", file);
        return;
    case Occupant::Huge: {
        // Valid JSON, so only the size can refuse it.
        std::string text = R"({"window": {"width": 800, "height": 600}, "pad": ")" + std::string(3u << 20, 'x') + "\"}";
        std::ofstream(file, std::ios::binary) << text;
        return;
    }
    }
}

bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(HostileFiles, AreRefusedAtOnceAndTheDefaultsApply) {
    struct Reader {
        const char* name;
        const char* file;
        // Reads the file as the run does; true when it took nothing from it.
        std::function<bool(const fs::path&)> read;
    };
    const Reader readers[] = {
        {"progress", "progress.json",
         [](const fs::path& f) {
             PrefStore store(f);
             return store.GetInt("PlayerLevel", -1) == -1;
         }},
        {"window settings", "settings.json", [](const fs::path& f) { return !LoadWindowSize(f).has_value(); }},
        {"ad settings", "settings.json",
         [](const fs::path& f) { return LoadAdSettings(f).fillRate == AdSettings{}.fillRate; }},
        {"log", "bistro.log",
         [](const fs::path& f) {
             LogFile log(f);
             return !log.IsOpen();
         }},
    };
    for (const Reader& reader : readers) {
        for (Occupant occupant : {Occupant::Fifo, Occupant::DevZero, Occupant::Huge}) {
            if (occupant == Occupant::Huge && std::string(reader.name) == "log") {
                continue; // the log is written, never read
            }
            SCOPED_TRACE(std::string(reader.name) + " as " +
                         (occupant == Occupant::Fifo      ? "a named pipe"
                          : occupant == Occupant::DevZero ? "a link to /dev/zero"
                                                          : "a 3 MB file"));
            TempDir dir;
            const fs::path file = dir.path() / reader.file;
            Occupy(file, occupant);
            LogCapture logs;
            EXPECT_TRUE(reader.read(file));
            EXPECT_TRUE(Mentions(logs.Texts(LogLevel::Warning), file.string()))
                << ::testing::PrintToString(logs.Texts(LogLevel::Warning));
        }
    }
}

TEST(HostileFiles, ASaveTheLoaderWouldRefuseIsNeverWritten) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.json";
    {
        PrefStore store(file);
        store.SetInt("PlayerLevel", 4);
        ASSERT_TRUE(store.Flush());
    }
    PrefStore store(file);
    // Each entry takes about 40 bytes in the file: well past the loader's limit.
    for (int i = 0; i < 40000; ++i) {
        store.SetInt("key-number-" + std::to_string(i), i);
    }
    LogCapture logs;
    EXPECT_FALSE(store.Flush());
    EXPECT_LE(fs::file_size(file), PrefStore::MaxFileBytes);
    EXPECT_TRUE(Mentions(logs.Texts(LogLevel::Warning), "more than the 1048576 a progress file may hold"))
        << ::testing::PrintToString(logs.Texts(LogLevel::Warning));
    PrefStore reloaded(file);
    EXPECT_EQ(reloaded.GetInt("PlayerLevel", 0), 4) << "the last save that fits is kept";
}

} // namespace
} // namespace bistro::testing
