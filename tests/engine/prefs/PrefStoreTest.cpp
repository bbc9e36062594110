/*
 * Checks that PrefStore keeps int and float preferences in a JSON file and that PlayerPrefs
 * reaches them through static calls. The file tests share a fixture that gives each of them its
 * own empty directory. They usually write through one store, flush it, then read the file directly
 * or open a second store on the same path, because a new store can know only what reached the
 * disk. Loading happens in the constructor, so a bad file must be in place, and a LogCapture
 * running, before the store is built. The last tests use stores without a path and must leave no
 * store installed.
 */
#include "engine/prefs/PrefStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace bistro::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Replaces whatever the file held. Binary mode keeps the bytes as given, and the stream's
// destructor closes the file, so a store built on the next line sees the whole text. The parent
// directory has to exist already.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A missing file reads as an empty string, just like an empty one, so tests that care about the
// difference ask fs::exists.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Throws on text that is not valid JSON; the killed-process test relies on that to detect a
// half-written file.
Json ReadJson(const fs::path& path) { return Json::parse(ReadText(path)); }

// Lists one level only, with subdirectories included. Comparing the whole set catches leftover
// temporary files as well as a missing target.
std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// Searching backwards from position 0 can match only at the start of the name, so this is a prefix
// test. The order of the result follows the directory iteration, which is unspecified.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().rfind("progress.json.corrupt-", 0) == 0) {
            found.push_back(e.path());
        }
    }
    return found;
}

// Comparing bits tells -0.0f (0x80000000) from 0.0f (0x00000000), which == treats as equal.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The directory exists when a test starts but the file does not, so a store built on it begins
// with no saved data.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test runs going on side by side and the counter separates tests
        // within one run: the second test of process 812 gets bistro-prefs-812-2. Ids are reused
        // over time, hence the removal of an old directory before creating the new one.
        dir = fs::temp_directory_path() /
              ("bistro-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "progress.json";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw for file system errors, so a failed cleanup does
        // not fail a test that has passed.
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    fs::path file;
};

TEST_F(PrefStoreTest, ValuesRoundTripExactlyThroughANewStore) {
    // The smallest denormal and the largest finite float are the values most easily lost to
    // rounding on the way through decimal text.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float big = std::numeric_limits<float>::max();
    {
        PrefStore store(file);
        EXPECT_EQ(store.Path(), file);
        store.SetInt("PlayerLevel", 2);
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetInt("max", std::numeric_limits<std::int32_t>::max());
        store.SetFloat("SoftCurreny", 12.5f);
        store.SetFloat("tenth", 0.1f);
        store.SetFloat("tiny", tiny);
        store.SetFloat("big", -big);
        store.SetFloat("negZero", -0.0f);
        ASSERT_TRUE(store.Flush());
    }
    PrefStore again(file);
    EXPECT_EQ(again.GetInt("PlayerLevel", 0), 2);
    EXPECT_EQ(again.GetInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(again.GetInt("max", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Bits(again.GetFloat("SoftCurreny", 0)), Bits(12.5f));
    EXPECT_EQ(Bits(again.GetFloat("tenth", 0)), Bits(0.1f));
    EXPECT_EQ(Bits(again.GetFloat("tiny", 0)), Bits(tiny));
    EXPECT_EQ(Bits(again.GetFloat("big", 0)), Bits(-big));
    // The default is 1 so that a key missing from the file cannot pass for a stored zero.
    EXPECT_EQ(Bits(again.GetFloat("negZero", 1)), Bits(-0.0f));
    EXPECT_FALSE(again.HasUnsavedChanges());

    // The file is the documented shape, and floats are written in their short form so people can edit it.
    Json j = ReadJson(file);
    EXPECT_EQ(j["ints"]["PlayerLevel"], 2);
    EXPECT_EQ(j["floats"]["SoftCurreny"], 12.5);
    // Widening 0.1f to double gives 0.10000000149..., which would not equal 0.1. The check passes
    // only if the file says 0.1, whereas 12.5 is exact in binary and cannot show the difference.
    EXPECT_EQ(j["floats"]["tenth"].get<double>(), 0.1);
}

TEST_F(PrefStoreTest, WriteIsSeenAtOnceBeforeAnyFlush) {
    PrefStore store(file);
    EXPECT_EQ(store.GetInt("n", -1), -1);
    store.SetInt("n", 4);
    store.SetFloat("f", 2.5f);
    EXPECT_EQ(store.GetInt("n", -1), 4);
    EXPECT_EQ(store.GetFloat("f", -1), 2.5f);
    store.SetInt("n", 5);
    EXPECT_EQ(store.GetInt("n", -1), 5);
    EXPECT_TRUE(store.HasUnsavedChanges());
    // Setting values touches memory only; the file first appears at a flush.
    EXPECT_FALSE(fs::exists(file));

    // Ints and floats are separate: a key set as one type is absent as the other.
    EXPECT_EQ(store.GetFloat("n", 7.0f), 7.0f);
    EXPECT_EQ(store.GetInt("f", 7), 7);
}

TEST_F(PrefStoreTest, FlushWritesOnlyWhenSomethingChanged) {
    PrefStore store(file);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(file)) << "a store with nothing to save creates no file";

    store.SetInt("n", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasUnsavedChanges());

    // A marker in the file shows whether a later flush rewrote it.
    WriteText(file, "marker");
    EXPECT_TRUE(store.Flush());
    store.SetInt("n", 1);
    store.SetFloat("absent", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("absent", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(store.HasUnsavedChanges()) << "a new key is a change even if it will not be saved";
    ASSERT_TRUE(store.Flush());
    WriteText(file, "marker");
    // NaN is unequal to itself, so a plain == against the held value would report a change on
    // every such call. The expectation below needs a held NaN to count as the same value.
    store.SetFloat("absent", std::numeric_limits<float>::quiet_NaN());
    store.SetInt("n", 1);
    EXPECT_FALSE(store.HasUnsavedChanges()) << "writing the values already held is no change";
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(ReadText(file), "marker");

    // A real change, from 1 to 2, must make the next flush replace the marker.
    store.SetInt("n", 2);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadJson(file)["ints"]["n"], 2);
}

TEST_F(PrefStoreTest, AtomicWriteCreatesParentsAndLeavesOnlyTheTarget) {
    fs::path nested = dir / "a" / "b" / "progress.json";
    PrefStore store(nested);
    // The first flush has to create both directories; the next two replace a file that already
    // exists.
    for (int i = 0; i < 3; ++i) {
        store.SetInt("n", i);
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(Entries(nested.parent_path()), std::set<std::string>{"progress.json"});

    // A temporary file left by a run killed mid-write is replaced, not mistaken for progress.
    WriteText(file.string() + ".tmp", "{\"ints\": {\"n\": 9");
    PrefStore other(file);
    other.SetInt("n", 3);
    ASSERT_TRUE(other.Flush());
    // The directory "a" comes from the nested store above; the stale .tmp file must be gone.
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"a", "progress.json"}));
    EXPECT_EQ(PrefStore(file).GetInt("n", -1), 3);
}

TEST_F(PrefStoreTest, NonFiniteFloatsReadAsTheDefaultAndAreNotSaved) {
    PrefStore store(file);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("inf", std::numeric_limits<float>::infinity());
    store.SetFloat("ninf", -std::numeric_limits<float>::infinity());
    store.SetFloat("ok", 1.5f);
    EXPECT_EQ(store.GetFloat("nan", 0.5f), 0.5f);
    EXPECT_EQ(store.GetFloat("inf", 0.5f), 0.5f);
    EXPECT_EQ(store.GetFloat("ninf", 0.5f), 0.5f);
    ASSERT_TRUE(store.Flush());
    // Comparing the whole object demands that the non-finite keys are left out altogether. JSON
    // has no such numbers, and the library would write them as null.
    EXPECT_EQ(ReadJson(file)["floats"], (Json{{"ok", 1.5}}));
}

// The name also serves as a directory name, so it has to be unique among the cases and free of
// slashes.
struct CorruptCase {
    const char* name;
    std::string text;
};

// Builds valid JSON of exactly the given length, so size is the only ground for refusing it. Head
// and tail take 27 and 2 bytes, so a total of 100 gets 71 filler characters; a total under 29
// would wrap the unsigned subtraction.
std::string PaddedObject(std::size_t totalBytes) {
    std::string head = "{\"ints\": {\"n\": 1}, \"pad\": \"";
    std::string tail = "\"}";
    return head + std::string(totalBytes - head.size() - tail.size(), 'x') + tail;
}

TEST_F(PrefStoreTest, UnusableFileIsSetAsideOnceAndDefaultsApply) {
    // Some cases hold a usable PlayerLevel beside the broken part. They still have to read as the
    // default, because a file that fails as a whole contributes nothing.
    const std::vector<CorruptCase> cases = {
        {"not JSON", "hello"},
        {"empty", ""},
        {"truncated", "{\"ints\": {\"PlayerLevel\": 2"},
        {"top-level array", "[{\"ints\": {\"PlayerLevel\": 2}}]"},
        {"top-level number", "3"},
        {"ints not an object", "{\"ints\": [2], \"floats\": {}}"},
        {"floats not an object", "{\"ints\": {\"PlayerLevel\": 2}, \"floats\": 1.5}"},
        {"NaN literal", "{\"floats\": {\"Music\": NaN}}"},
        {"number beyond double", "{\"floats\": {\"Music\": 1e400}}"},
        {"invalid UTF-8", "{\"ints\": {\"\xff\": 1}}"},
        {"oversized", PaddedObject(PrefStore::MaxFileBytes + 1)},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path caseDir = dir / c.name;
        fs::create_directories(caseDir);
        fs::path path = caseDir / "progress.json";
        WriteText(path, c.text);

        // Has to exist before the store, since the warning is logged while the constructor loads
        // the file.
        LogCapture capture;
        PrefStore store(path);
        EXPECT_EQ(store.GetInt("PlayerLevel", 0), 0);
        EXPECT_EQ(store.GetInt("n", -1), -1);
        EXPECT_EQ(store.GetFloat("Music", 0.5f), 0.5f);

        std::vector<fs::path> copies = CorruptCopies(caseDir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadText(copies[0]), c.text) << "the set-aside file keeps every byte";
        EXPECT_FALSE(fs::exists(path));
        std::vector<std::string> warnings = capture.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // The single warning names both the original path and the copy, so the player's data can
        // be found again.
        EXPECT_NE(warnings[0].find(path.string()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(copies[0].string()), std::string::npos) << warnings[0];

        // The next flush writes a fresh file even with nothing changed, and it loads quietly.
        EXPECT_TRUE(store.HasUnsavedChanges());
        ASSERT_TRUE(store.Flush());
        // Both sections are written even when they are empty.
        EXPECT_EQ(ReadJson(path), (Json{{"ints", Json::object()}, {"floats", Json::object()}}));
        capture.Clear();
        PrefStore reloaded(path);
        EXPECT_TRUE(capture.Texts(LogLevel::Warning).empty());
        EXPECT_EQ(CorruptCopies(caseDir).size(), 1u);
    }
}

// The limit is inclusive: exactly MaxFileBytes loads, while one byte more is the oversized case
// above.
TEST_F(PrefStoreTest, FileAtTheSizeLimitStillLoads) {
    WriteText(file, PaddedObject(PrefStore::MaxFileBytes));
    LogCapture capture;
    PrefStore store(file);
    EXPECT_EQ(store.GetInt("n", -1), 1);
    EXPECT_TRUE(capture.Texts(LogLevel::Warning).empty());
    EXPECT_TRUE(CorruptCopies(dir).empty());
}

// Building a store is enough to set the file aside. The two happen back to back, so the second
// must find a free name instead of replacing the first copy.
TEST_F(PrefStoreTest, CorruptFilesSetAsideInTheSameSecondKeepSeparateCopies) {
    WriteText(file, "first");
    { PrefStore store(file); }
    WriteText(file, "second");
    { PrefStore store(file); }
    std::vector<fs::path> copies = CorruptCopies(dir);
    ASSERT_EQ(copies.size(), 2u);
    // Collected into a set because the copies come back in no fixed order.
    std::set<std::string> texts = {ReadText(copies[0]), ReadText(copies[1])};
    EXPECT_EQ(texts, (std::set<std::string>{"first", "second"}));
}

TEST_F(PrefStoreTest, UnreadablePathIsSetAsideAndDefaultsApply) {
    // A non-empty directory at the file's path cannot be read as a file, whatever the user's
    // permissions. It has to be moved aside with its contents, which frees the path for the later
    // flush.
    fs::create_directories(file / "inside");
    LogCapture capture;
    PrefStore store(file);
    EXPECT_EQ(store.GetInt("n", -1), -1);
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
    ASSERT_EQ(CorruptCopies(dir).size(), 1u);
    EXPECT_TRUE(fs::exists(CorruptCopies(dir)[0] / "inside"));
    store.SetInt("n", 2);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(PrefStore(file).GetInt("n", -1), 2);
}

// Each entry that breaks the types reads as the caller's default; the others still count and the file stays.
TEST_F(PrefStoreTest, MalformedEntriesReadAsDefaultsWhileValidOnesRead) {
    // Several entries sit just past a limit: 2147483648 is one above the largest int32, and
    // 18446744073709551616 is 2^64, too big for any 64-bit integer. Music and PlayerLevel each
    // appear only in the section of the other type.
    WriteText(file, R"({
        "ints": {"good": 7, "max": 2147483647, "min": -2147483648, "string": "3", "bool": true, "null": null,
                 "over": 2147483648, "under": -2147483649, "huge": 18446744073709551616, "fraction": 1.5,
                 "wholeFloat": 2.0, "object": {"n": 1}, "Music": 0},
        "floats": {"good": 0.25, "whole": 3, "bool": false, "string": "1.5", "null": null,
                   "beyondFloat": 1e39, "beyondFloatNeg": -1e300, "array": [1.0], "PlayerLevel": 2.0,
                   "largestShortForm": 3.4028235e38, "halfwayToInfinity": 340282356779733661637539395458142568448},
        "strings": {"ignored": "x"}
    })");
    LogCapture capture;
    PrefStore store(file);
    struct IntCase {
        const char* key;
        std::int32_t expected;
    };
    // The default of -1 is no entry's value, so it always means the entry was refused. A number
    // written with a decimal point is not an int, even 2.0.
    for (const IntCase& c : std::vector<IntCase>{{"good", 7},
                                                 {"max", std::numeric_limits<std::int32_t>::max()},
                                                 {"min", std::numeric_limits<std::int32_t>::min()},
                                                 {"string", -1},
                                                 {"bool", -1},
                                                 {"null", -1},
                                                 {"over", -1},
                                                 {"under", -1},
                                                 {"huge", -1},
                                                 {"fraction", -1},
                                                 {"wholeFloat", -1},
                                                 {"object", -1},
                                                 {"PlayerLevel", -1}}) {
        EXPECT_EQ(store.GetInt(c.key, -1), c.expected) << "int " << c.key;
    }
    struct FloatCase {
        const char* key;
        float expected;
    };
    // Whole numbers are accepted as floats. 3.4028235e38 lies slightly above the largest float but
    // rounds down to it, so comparing the double with that maximum would wrongly refuse it. The
    // halfway value is the midpoint between that maximum and 2^128; the tie rounds to infinity, so
    // it gives the default.
    for (const FloatCase& c : std::vector<FloatCase>{{"good", 0.25f},
                                                     {"whole", 3.0f},
                                                     {"bool", -1},
                                                     {"string", -1},
                                                     {"null", -1},
                                                     {"beyondFloat", -1},
                                                     {"beyondFloatNeg", -1},
                                                     {"array", -1},
                                                     {"largestShortForm", std::numeric_limits<float>::max()},
                                                     {"halfwayToInfinity", -1},
                                                     {"Music", -1}}) {
        EXPECT_EQ(store.GetFloat(c.key, -1), c.expected) << "float " << c.key;
    }
    EXPECT_TRUE(CorruptCopies(dir).empty());
    EXPECT_FALSE(store.HasUnsavedChanges()) << "reading alone never rewrites the player's file";
    std::vector<std::string> warnings = capture.Texts(LogLevel::Warning);
    // All the bad entries together give one warning for the file, not one each.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
}

TEST_F(PrefStoreTest, FailedWriteWarnsOnceKeepsDataAndSucceedsLater) {
    // A regular file where the directory should be blocks the write even for root.
    fs::path blocker = dir / "blocked";
    WriteText(blocker, "");
    fs::path target = blocker / "progress.json";
    PrefStore store(target);
    store.SetInt("PlayerLevel", 3);

    LogCapture capture;
    // Starts as true so that the check below can pass only if Flush really returned false.
    bool flushed = true;
    EXPECT_NO_THROW(flushed = store.Flush());
    EXPECT_FALSE(flushed);
    // A new change between two failures must not bring a second warning.
    store.SetFloat("XP", 0.5f);
    EXPECT_FALSE(store.Flush());
    std::vector<std::string> warnings = capture.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << "a run of failures warns once, not once per frame";
    EXPECT_NE(warnings[0].find(target.string()), std::string::npos) << warnings[0];
    EXPECT_EQ(store.GetInt("PlayerLevel", 0), 3);
    EXPECT_EQ(store.GetFloat("XP", 0), 0.5f);
    EXPECT_TRUE(store.HasUnsavedChanges());

    // With the blocker gone the directory can be created. Nothing is set again, so the flush has
    // to write the values kept through the failures.
    fs::remove(blocker);
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasUnsavedChanges());
    PrefStore reloaded(target);
    EXPECT_EQ(reloaded.GetInt("PlayerLevel", 0), 3);
    EXPECT_EQ(reloaded.GetFloat("XP", 0), 0.5f);
}

// The child saves a counter as fast as it can and reports each save that returned; killed at an arbitrary
// point, the file must still parse and hold at least the last save it reported.
TEST_F(PrefStoreTest, ProcessKilledBetweenFramesKeepsWhatWasFlushed) {
    // The pipe carries the saved counters from the child to the parent, and its end of file tells
    // the parent that the child is gone.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        Log::SetConsole(false);
        PrefStore store(file);
        for (std::int32_t i = 1; i < std::numeric_limits<std::int32_t>::max(); ++i) {
            store.SetInt("n", i);
            // Tying the float to the counter makes a mix of two saves visible: 41 belongs with
            // 20.5.
            store.SetFloat("half", static_cast<float>(i) / 2.0f);
            // The child leaves through _exit so that it never runs TearDown, which would delete
            // the directory the parent is about to read. The codes 2 and 3 tell a failed save from
            // a failed report.
            if (!store.Flush()) {
                ::_exit(2);
            }
            // Reported only after Flush has returned, so the parent never hears of a save that was
            // not completed. Four bytes are well under the size a pipe writes in one piece, so a
            // kill cannot split a number.
            if (::write(fds[1], &i, sizeof i) != sizeof i) {
                ::_exit(3);
            }
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::int32_t reported = 0;
    std::int32_t value = 0;
    // Forty reports ensure that the file has been replaced many times before the kill. If the
    // child stops early, read returns 0 and the loop ends, because the parent has closed its own
    // write end.
    while (reported < 40 && ::read(fds[0], &value, sizeof value) == sizeof value) {
        reported = value;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting first means no writer is left, so the loop below drains the pipe and then meets end
    // of file instead of blocking.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Saves the child reported before it died are also owed.
    while (::read(fds[0], &value, sizeof value) == sizeof value) {
        reported = value;
    }
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own with status " << WEXITSTATUS(status);
    ASSERT_GE(reported, 40);

    EXPECT_NO_THROW(ReadJson(file));
    LogCapture capture;
    PrefStore after(file);
    EXPECT_TRUE(capture.Texts(LogLevel::Warning).empty());
    EXPECT_TRUE(CorruptCopies(dir).empty());
    std::int32_t n = after.GetInt("n", -1);
    // The file may be ahead of the report: a kill between Flush and write leaves, say, 58 on disk
    // with 57 reported.
    EXPECT_GE(n, reported);
    EXPECT_EQ(after.GetFloat("half", -1), static_cast<float>(n) / 2.0f) << "both values come from one save";
}

TEST(PlayerPrefsTest, ForwardsToTheInstalledStore) {
    // Without a path the store lives in memory only.
    PrefStore store;
    PlayerPrefs::Install(&store);
    EXPECT_EQ(PlayerPrefs::Current(), &store);
    PlayerPrefs::SetInt("forwarded", 4);
    PlayerPrefs::SetFloat("forwardedF", 1.5f);
    EXPECT_EQ(store.GetInt("forwarded", 0), 4);
    EXPECT_EQ(store.GetFloat("forwardedF", 0), 1.5f);
    // A value set directly on the store shows through PlayerPrefs, which proves that it keeps no
    // copy of its own.
    store.SetInt("forwarded", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("forwarded", 0), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("forwardedF", 0), 1.5f);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_TRUE(store.Flush()) << "a memory-only store has nothing to write";
    EXPECT_TRUE(store.Path().empty());
    // Has to come before the local store is destroyed, or the static pointer would outlive it.
    PlayerPrefs::Install(nullptr);
    EXPECT_EQ(PlayerPrefs::Current(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("forwarded", -1), -1) << "the uninstalled store is no longer read";
}

TEST(PlayerPrefsTest, WithoutAStoreReadsGiveDefaultsAndWritesStayInMemory) {
    PlayerPrefs::Install(nullptr);
    // Verbosity is shared by the whole process, so the old setting is kept and put back for later
    // tests.
    bool wasVerbose = Log::Verbose();
    Log::SetVerbose(true);
    LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("fallbackInt", 6), 6);
    EXPECT_EQ(PlayerPrefs::GetFloat("fallbackFloat", 0.5f), 0.5f);
    PlayerPrefs::SetInt("fallbackInt", 8);
    PlayerPrefs::SetFloat("fallbackFloat", 2.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("fallbackInt", 6), 8);
    EXPECT_EQ(PlayerPrefs::GetFloat("fallbackFloat", 0.5f), 2.0f);
    EXPECT_EQ(PlayerPrefs::Current(), nullptr);
    Log::SetVerbose(wasVerbose);
    // At most one rather than exactly one, because an earlier test in the same process can already
    // have used up the single line.
    EXPECT_LE(capture.Lines().size(), 1u) << "at most one debug line, however often the fallback is used";
    EXPECT_TRUE(capture.Texts(LogLevel::Info).empty());

    // Installing a store and removing it again reports the fallback afresh.
    PrefStore store;
    PlayerPrefs::Install(&store);
    PlayerPrefs::Install(nullptr);
    Log::SetVerbose(true);
    // Dropping the earlier lines leaves just those from the two reads below, which must share one
    // line.
    capture.Clear();
    PlayerPrefs::GetInt("fallbackInt", 0);
    PlayerPrefs::GetInt("fallbackInt", 0);
    Log::SetVerbose(wasVerbose);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

} // namespace
} // namespace bistro::testing
