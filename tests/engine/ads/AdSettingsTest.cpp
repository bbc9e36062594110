/*
 * Checks how advertisement settings are read from JSON text and from a file. ParseAdSettings
 * writes into settings the caller passes in and appends a message to a list for each bad entry,
 * while its return value tells only whether the document as a whole could be used. LoadAdSettings
 * returns settings by value and reports trouble as log warnings instead. The tests go from a full
 * section, through single bad entries, to documents and files that cannot be used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdSettings.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Flattens outcomes to plain numbers so that a whole script fits one matcher. An outcome without
// an error becomes 999, so ["NoFill", "ok", -7] reads as the NoFill code, 999, -7.
std::vector<int> Codes(const std::vector<AdOutcome>& outcomes) {
    std::vector<int> codes;
    for (const AdOutcome& o : outcomes) {
        codes.push_back(o.error.value_or(999));
    }
    return codes;
}

TEST(AdSettingsTest, TheAdsSectionSetsEveryEntry) {
    AdSettings s;
    std::vector<std::string> problems;
    // The text also holds a comment line, which the parser has to accept.
    ASSERT_TRUE(ParseAdSettings(R"({
        // the window's own entries sit beside the section and are not read here
        "window": {"width": 800},
        "ads": {"fillRate": 0.25, "displayFailureRate": 0.5, "seed": 7, "initializeLatency": 0.1, "loadLatency": 2,
                "showSeconds": 3.5, "grantReward": false, "rewardBeforeHidden": false, "pauseOnShow": false,
                "rewardLabel": "Gems", "rewardAmount": 5, "noFillCode": -9, "displayFailureCode": "NetworkTimeout",
                "loadScript": {"Interstitial": ["NoFill", "ok", -7], "MRec": []},
                "showScript": {"Rewarded": ["DisplayFailed"]}}})",
                                s, problems));
    EXPECT_THAT(problems, IsEmpty());
    EXPECT_EQ(s.fillRate, 0.25);
    EXPECT_EQ(s.displayFailureRate, 0.5);
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.initializeLatency, 0.1);
    EXPECT_EQ(s.loadLatency, 2.0);
    EXPECT_EQ(s.showSeconds, 3.5);
    EXPECT_FALSE(s.grantReward);
    EXPECT_FALSE(s.rewardBeforeHidden);
    EXPECT_FALSE(s.pauseOnShow);
    EXPECT_EQ(s.rewardLabel, "Gems");
    EXPECT_EQ(s.rewardAmount, 5);
    EXPECT_EQ(s.noFillCode, -9);
    // A code may be written as a number, like noFillCode above, or as the name of an AdErrorCode,
    // like this one.
    EXPECT_EQ(s.displayFailureCode, static_cast<int>(AdErrorCode::NetworkTimeout));
    EXPECT_THAT(Codes(s.loadScript[AdFormat::Interstitial]),
                ElementsAre(static_cast<int>(AdErrorCode::NoFill), 999, -7));
    EXPECT_THAT(s.loadScript[AdFormat::MRec], IsEmpty());
    EXPECT_THAT(Codes(s.showScript[AdFormat::Rewarded]), ElementsAre(static_cast<int>(AdErrorCode::DisplayFailed)));
}

// One bad entry must not spoil its neighbours: parsing still returns true, and showSeconds, which
// comes after all the bad ones, is applied.
TEST(AdSettingsTest, BadEntriesAreReportedOneByOneAndKeepTheirDefaults) {
    AdSettings s;
    std::vector<std::string> problems;
    ASSERT_TRUE(ParseAdSettings(R"({"ads": {"fillRate": 2, "loadLatency": -1, "pauseOnShow": "yes", "seed": -3,
        "rewardAmount": 1.5, "noFillCode": "ok", "loadScript": {"Popup": ["ok"], "Banner": "NoFill",
        "Rewarded": ["NoSuchCode", "ok"]}, "showSeconds": 4}})",
                                s, problems));
    const AdSettings defaults;
    EXPECT_EQ(s.fillRate, defaults.fillRate);
    EXPECT_EQ(s.loadLatency, defaults.loadLatency);
    EXPECT_EQ(s.pauseOnShow, defaults.pauseOnShow);
    EXPECT_EQ(s.seed, defaults.seed);
    EXPECT_EQ(s.rewardAmount, defaults.rewardAmount);
    EXPECT_EQ(s.noFillCode, defaults.noFillCode);
    EXPECT_EQ(s.showSeconds, 4.0) << "the good entries still apply";
    EXPECT_THAT(Codes(s.loadScript[AdFormat::Rewarded]), ElementsAre(999)) << "a bad outcome is skipped";
    // This uses count because operator[] would insert the missing key and so hide whether the
    // parser had made one.
    EXPECT_EQ(s.loadScript.count(AdFormat::Banner), 0u);
    // Six plain entries and three script entries are bad. "Rewarded" counts once, for its unknown
    // code name, although its "ok" is kept.
    ASSERT_EQ(problems.size(), 9u);
    for (const char* key :
         {"ads.fillRate", "ads.loadLatency", "ads.pauseOnShow", "ads.seed", "ads.rewardAmount", "ads.noFillCode",
          "ads.loadScript.Popup", "ads.loadScript.Banner", "ads.loadScript.Rewarded"}) {
        bool found = false;
        for (const std::string& p : problems) {
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the key.
            found = found || p.rfind(key, 0) == 0;
        }
        EXPECT_TRUE(found) << key;
    }
}

TEST(AdSettingsTest, ADocumentWithoutTheSectionKeepsTheDefaultsAndOneThatIsNoObjectFails) {
    AdSettings s;
    // A value set beforehand shows that the parser leaves the passed settings alone when there is
    // no "ads" section.
    s.showSeconds = 9.0;
    std::vector<std::string> problems;
    EXPECT_TRUE(ParseAdSettings(R"({"window": {}})", s, problems));
    EXPECT_EQ(s.showSeconds, 9.0);
    EXPECT_THAT(problems, IsEmpty());
    // An array, a text that breaks off and an empty text each fail with exactly one problem. The
    // list is cleared on every pass because the parser appends to it.
    for (const char* text : {"[1, 2]", "{\"ads\": ", ""}) {
        problems.clear();
        EXPECT_FALSE(ParseAdSettings(text, s, problems)) << text;
        EXPECT_EQ(problems.size(), 1u);
    }
}

TEST(AdSettingsTest, TheFileLoaderFallsBackToTheDefaultsWithOneWarning) {
    TempDir dir;
    LogCapture logs;
    EXPECT_EQ(LoadAdSettings(dir / "settings.json").loadLatency, AdSettings{}.loadLatency);
    EXPECT_THAT(logs.Texts(LogLevel::Warning), IsEmpty()) << "no file is the usual first start";

    dir.Write("good.json", R"({"ads": {"loadLatency": 0, "loadScript": {"Interstitial": [-1]}}})");
    const AdSettings good = LoadAdSettings(dir / "good.json");
    EXPECT_EQ(good.loadLatency, 0.0);
    EXPECT_THAT(Codes(good.loadScript.at(AdFormat::Interstitial)), ElementsAre(-1));
    EXPECT_THAT(logs.Texts(LogLevel::Warning), IsEmpty());

    // The text breaks off after loadLatency, so the file as a whole is refused and the defaults
    // come back.
    dir.Write("broken.json", R"({"ads": {"loadLatency": 0,)");
    EXPECT_EQ(LoadAdSettings(dir / "broken.json").loadLatency, AdSettings{}.loadLatency);
    dir.Write("bad-entry.json", R"({"ads": {"loadLatency": "soon", "showSeconds": 1}})");
    EXPECT_EQ(LoadAdSettings(dir / "bad-entry.json").showSeconds, 1.0);
    // The capture gathers warnings over the whole test, so these two belong to the broken file and
    // the bad entry, in the order they were loaded. The missing file and the good one added none.
    ASSERT_EQ(logs.Texts(LogLevel::Warning).size(), 2u);
    EXPECT_THAT(logs.Texts(LogLevel::Warning)[0], HasSubstr("broken.json"));
    EXPECT_THAT(logs.Texts(LogLevel::Warning)[1], HasSubstr("ads.loadLatency"));
}

} // namespace
} // namespace bistro::testing
