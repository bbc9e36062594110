/*
 * Checks that the Data accessors are a typed layer over whichever PrefStore is installed in
 * PlayerPrefs, with no copy of the values in between. A table with one row per saved property
 * drives the same write, read and reopen checks for each. Writes stay in the store until Flush
 * puts them in the file, so a simulated restart has to set, flush and then open a new store on
 * that file. Other cases cover stored values out of range and a flag that lives in memory alone.
 */
#include "game/Scripts/Data.h"

#include "engine/core/Statics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace bistro::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running at once and the counter separates tests
        // within one, so the first two tests of process 70 get names ending in 70-1 and 70-2.
        static int counter = 0;
        dir =
            fs::temp_directory_path() / ("bistro-data-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A process id can be reused, and a progress file left under the same name would be read
        // as saved values where the tests expect an empty store.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "progress.json";
        NewStore();
    }
    void TearDown() override {
        // PlayerPrefs was given a bare pointer, so it has to let go of the store before the store
        // is destroyed.
        PlayerPrefs::Install(nullptr);
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A fresh store on the same file, as the next run of the program would open it.
    void NewStore() {
        // The assignment below destroys the old store, which PlayerPrefs would otherwise still
        // point at.
        PlayerPrefs::Install(nullptr);
        store = std::make_unique<PrefStore>(file);
        PlayerPrefs::Install(store.get());
    }

    Json SavedJson() {
        // Setters leave the file alone, so it is written here before it is parsed. EXPECT is used
        // because ASSERT returns without a value, which a function returning Json does not allow.
        EXPECT_TRUE(store->Flush());
        std::ifstream in(file);
        return Json::parse(in);
    }

    fs::path dir;
    fs::path file;
    std::unique_ptr<PrefStore> store;
};

// One row per saved property: its key and type, and a value unlike its default.
struct Property {
    const char* key;
    bool isFloat;
    // Holds int and float values alike. The numbers in the table, such as 212.5 and 0.25, are
    // exact in binary, so they survive the casts and can be compared for equality.
    double value;
    std::function<void(double)> set;
    std::function<double()> get;
};

std::vector<Property> Properties() {
    return {
        {"SoftCurreny", true, 212.5, [](double v) { Data::SoftCurreny(static_cast<float>(v)); },
         [] { return static_cast<double>(Data::SoftCurreny()); }},
        {"Music", true, 0.25, [](double v) { Data::Music(static_cast<float>(v)); },
         [] { return static_cast<double>(Data::Music()); }},
        {"Sound", true, 0.75, [](double v) { Data::Sound(static_cast<float>(v)); },
         [] { return static_cast<double>(Data::Sound()); }},
        {"FirstTimePlayCutscene", false, 1, [](double v) { Data::FirstTimePlayCutscene(static_cast<int>(v)); },
         [] { return static_cast<double>(Data::FirstTimePlayCutscene()); }},
        {"XP", true, 0.5, [](double v) { Data::XP(static_cast<float>(v)); },
         [] { return static_cast<double>(Data::XP()); }},
        {"PlayerLevel", false, 4, [](double v) { Data::PlayerLevel(static_cast<int>(v)); },
         [] { return static_cast<double>(Data::PlayerLevel()); }},
        {"LastOrderFood", false, 3, [](double v) { Data::LastOrderFood(static_cast<int>(v)); },
         [] { return static_cast<double>(Data::LastOrderFood()); }},
        {"LastOrderDrink", false, 2, [](double v) { Data::LastOrderDrink(static_cast<int>(v)); },
         [] { return static_cast<double>(Data::LastOrderDrink()); }},
    };
}

TEST_F(DataTest, EmptyStoreGivesTheDefaults) {
    EXPECT_EQ(Data::SoftCurreny(), 0.0f);
    EXPECT_EQ(Data::Music(), 0.5f);
    EXPECT_EQ(Data::Sound(), 1.0f);
    EXPECT_EQ(Data::FirstTimePlayCutscene(), 0);
    EXPECT_EQ(Data::XP(), 0.0f);
    EXPECT_EQ(Data::PlayerLevel(), 0);
    EXPECT_EQ(Data::LastOrderFood(), 0);
    EXPECT_EQ(Data::LastOrderDrink(), 0);
    EXPECT_FALSE(store->HasUnsavedChanges()) << "reading a default writes nothing";
}

TEST_F(DataTest, EachPropertyRoundTripsUnderItsExactKeyAndType) {
    for (const Property& p : Properties()) {
        SCOPED_TRACE(p.key);
        p.set(p.value);
        EXPECT_EQ(p.get(), p.value);
        if (p.isFloat) {
            // No row holds -1, so getting the fallback back means nothing was found under this
            // key.
            EXPECT_EQ(store->GetFloat(p.key, -1), static_cast<float>(p.value));
        } else {
            EXPECT_EQ(store->GetInt(p.key, -1), static_cast<int>(p.value));
        }
    }
    // Each property wrote its own key and no other (a setter bound to a neighbour's key would clobber it).
    for (const Property& p : Properties()) {
        EXPECT_EQ(p.get(), p.value) << p.key;
    }

    Json saved = SavedJson();
    std::set<std::string> ints;
    std::set<std::string> floats;
    for (const auto& [key, value] : saved["ints"].items()) {
        ints.insert(key);
    }
    for (const auto& [key, value] : saved["floats"].items()) {
        floats.insert(key);
    }
    // Comparing whole sets also catches an extra key or one saved under the other type.
    EXPECT_EQ(ints, (std::set<std::string>{"FirstTimePlayCutscene", "PlayerLevel", "LastOrderFood", "LastOrderDrink"}));
    EXPECT_EQ(floats, (std::set<std::string>{"SoftCurreny", "Music", "Sound", "XP"}));
    for (const Property& p : Properties()) {
        EXPECT_EQ(saved[p.isFloat ? "floats" : "ints"][p.key].get<double>(), p.value) << p.key;
    }
}

TEST_F(DataTest, GettersReadTheStoreOnEveryCall) {
    EXPECT_EQ(Data::SoftCurreny(), 0.0f);
    // Changes the store without going through Data, so a value remembered from the read above
    // would show up as 0.
    PlayerPrefs::SetFloat("SoftCurreny", 40.0f);
    EXPECT_EQ(Data::SoftCurreny(), 40.0f);
    // Callers read, compute and write back.
    Data::SoftCurreny(Data::SoftCurreny() + 200.0f);
    EXPECT_EQ(Data::SoftCurreny(), 240.0f);

    PrefStore other;
    other.SetInt("PlayerLevel", 9);
    PlayerPrefs::Install(&other);
    EXPECT_EQ(Data::PlayerLevel(), 9);
    EXPECT_EQ(Data::SoftCurreny(), 0.0f);
    // The other store is a local, so the fixture's store goes back in before that one is
    // destroyed.
    PlayerPrefs::Install(store.get());
    EXPECT_EQ(Data::SoftCurreny(), 240.0f);
}

TEST_F(DataTest, StoredValuesOutsideTheirRangeReadAsSafeValues) {
    for (int level : {-1, -7, std::numeric_limits<int>::min()}) {
        PlayerPrefs::SetInt("PlayerLevel", level);
        EXPECT_EQ(Data::PlayerLevel(), 0) << level;
    }
    // Raised by one and shown plus one: the top of the int range would overflow.
    for (int level : {Data::MaxPlayerLevel + 1, std::numeric_limits<int>::max()}) {
        PlayerPrefs::SetInt("PlayerLevel", level);
        EXPECT_EQ(Data::PlayerLevel(), Data::MaxPlayerLevel) << level;
    }
    // Values that are not finite read as the defaults an empty store gives, 0.5 for music and 1
    // for sound.
    PlayerPrefs::SetFloat("Music", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("Sound", std::numeric_limits<float>::infinity());
    EXPECT_EQ(Data::Music(), 0.5f);
    EXPECT_EQ(Data::Sound(), 1.0f);

    // The same holds for a file edited by hand.
    std::ofstream(file) << R"({"ints": {"PlayerLevel": -3}, "floats": {"Music": "loud"}})";
    // The temporary stream closed the file at the end of its statement, so the store opened here
    // reads the full text. A string in place of a number gives the default.
    NewStore();
    EXPECT_EQ(Data::PlayerLevel(), 0);
    EXPECT_EQ(Data::Music(), 0.5f);
}

TEST_F(DataTest, ValuesSurviveANewRunOnceFlushed) {
    for (const Property& p : Properties()) {
        p.set(p.value);
    }
    EXPECT_TRUE(store->HasUnsavedChanges()) << "setters write to the store, never to the file";
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(store->Flush());
    NewStore();
    for (const Property& p : Properties()) {
        EXPECT_EQ(p.get(), p.value) << p.key;
    }
}

TEST_F(DataTest, FirstTimeInGameFlagIsRunTimeOnly) {
    Data::IsFirstTimeInGame = 1;
    // Reopening the store (a scene reload changes nothing here either) keeps it.
    NewStore();
    EXPECT_EQ(Data::IsFirstTimeInGame, 1);

    // A new run of the program clears it without writing anything: the flag has no place in the saved progress.
    ASSERT_FALSE(store->HasUnsavedChanges());
    RunStatics::NewRun();
    EXPECT_EQ(Data::IsFirstTimeInGame, 0);
    EXPECT_FALSE(store->HasUnsavedChanges()) << "the flag is never saved";
}

} // namespace
} // namespace bistro::testing
