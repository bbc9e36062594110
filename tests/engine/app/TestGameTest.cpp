// The harness itself: a test game wires the store, steps time, presses methods by path and survives a new run.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Statics.h"
#include "engine/data/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {

/// A component whose bound methods count into the preference store and into a run-time static.
class HarnessProbe : public Component {
public:
    // Shared by all probes and not owned by a game, so its value outlives any one TestGame until
    // the hook below the class resets it.
    static inline int pressesThisRun = 0;
    int updates = 0;

    void Update() override { ++updates; }
    void Press() {
        ++pressesThisRun;
        // A key not stored yet reads as 0, so the first press stores 1.
        PlayerPrefs::SetInt("presses", PlayerPrefs::GetInt("presses") + 1);
    }
    void Add(int amount) { PlayerPrefs::SetInt("presses", PlayerPrefs::GetInt("presses") + amount); }

    // Call finds methods by the names given here; a method left out cannot be called by path.
    static void Reflect(Reflector<HarnessProbe>& r) {
        r.Method("Press", &HarnessProbe::Press).Method("Add", &HarnessProbe::Add);
    }
};
// Runs at the start of a new run and clears the static, which destroying the scene's objects would
// not do.
BISTRO_ON_NEW_RUN([] { HarnessProbe::pressesThisRun = 0; });

namespace testing {
namespace {

const char* const kScene = R"({"objects": [
    {"name": "Root", "children": [{"name": "Probe", "components": [{"type": "HarnessProbe"}]}]}]})";

class TestGameTest : public ::testing::Test {
protected:
    // Loading the scene creates the component from its type name, so the type must be registered
    // before any test loads it.
    void SetUp() override { Types::Register<HarnessProbe>(); }
};

TEST_F(TestGameTest, CallsPressMethodsAndTheFrameEndFlushSavesThem) {
    TestGame game;
    // Only root objects are returned: the scene has two objects, but the probe is a child of Root.
    ASSERT_EQ(game.LoadSceneJson(kScene).size(), 1u);
    game.Step();
    ASSERT_NE(game.Get<HarnessProbe>("Root/Probe"), nullptr);
    EXPECT_EQ(game.Get<HarnessProbe>("Root/Probe")->updates, 1);

    EXPECT_TRUE(game.Call("Root/Probe:HarnessProbe", "Press"));
    EXPECT_TRUE(game.Call("Root/Probe:HarnessProbe", "Add", 4));
    // One press plus 4 gives 5, readable at once although nothing is on disk until the frame ends.
    EXPECT_EQ(PlayerPrefs::GetInt("presses"), 5);
    EXPECT_TRUE(game.store().HasUnsavedChanges());
    game.Step();
    EXPECT_FALSE(game.store().HasUnsavedChanges());
    EXPECT_NE(game.dataDir().Read("progress.json").find("\"presses\""), std::string::npos);

    // Going to the background saves at once: the system may end the app there without another frame.
    game.Call("Root/Probe:HarnessProbe", "Press");
    game.world().ApplicationPause(true);
    EXPECT_FALSE(game.store().HasUnsavedChanges());
}

TEST_F(TestGameTest, NewRunKeepsTheDataDirAndResetsEverythingElse) {
    TestGame game;
    game.LoadSceneJson(kScene);
    game.Call("Root/Probe:HarnessProbe", "Press");
    ASSERT_EQ(HarnessProbe::pressesThisRun, 1);
    const std::filesystem::path dataDir = game.dataDir().path();

    // No frame ran since the press: the new run must still find it saved.
    game.NewRun();
    EXPECT_EQ(game.dataDir().path(), dataDir);
    // The new run has to install its own store as the current one, or the reads below would go to
    // a store that is gone.
    EXPECT_EQ(PlayerPrefs::Current(), &game.store());
    EXPECT_EQ(PlayerPrefs::GetInt("presses"), 1);
    EXPECT_EQ(HarnessProbe::pressesThisRun, 0);
    EXPECT_EQ(game.Find("Root"), nullptr);
    // Time starts over as well, so the count is back at 0 frames.
    EXPECT_EQ(game.world().time.frameCount, 0);
}

TEST_F(TestGameTest, SecondsRunWholeFramesWithoutDrift) {
    TestGame game;
    // 1.0 / 0.02 is 50 frames; the next call uses the default step of 1/60 s and adds 30, making
    // 80. Adding up 0.02 in floating point could land just beside 1.0 and give one frame more or
    // less.
    game.Seconds(1.0, 0.02);
    EXPECT_EQ(game.world().time.frameCount, 50);
    game.Seconds(0.5);
    EXPECT_EQ(game.world().time.frameCount, 80);
}

TEST_F(TestGameTest, CallFailsTheTestNamingWhatIsMissing) {
    TestGame game;
    game.LoadSceneJson(kScene);
    // The macro passes only if the statement raises exactly one non-fatal failure containing the
    // text. The cases break one part of the call at a time: object, component type, component on
    // the object, method, argument and the form of the path.
    EXPECT_NONFATAL_FAILURE(game.Call("Root/Nobody:HarnessProbe", "Press"), "no live object at 'Root/Nobody'");
    EXPECT_NONFATAL_FAILURE(game.Call("Root/Probe:Stranger", "Press"), "no component type 'Stranger'");
    EXPECT_NONFATAL_FAILURE(game.Call("Root:HarnessProbe", "Press"), "the object has no HarnessProbe");
    EXPECT_NONFATAL_FAILURE(game.Call("Root/Probe:HarnessProbe", "Jump"), "no method 'Jump'");
    EXPECT_NONFATAL_FAILURE(game.Call("Root/Probe:HarnessProbe", "Press", 3), "does not take one int");
    EXPECT_NONFATAL_FAILURE(game.Call("Root/Probe", "Press"), "must read \"Path:Type\"");
    EXPECT_NONFATAL_FAILURE(game.Get<HarnessProbe>("Root"), "no HarnessProbe on 'Root'");
}

TEST_F(TestGameTest, FixtureWithoutProjectFileUsesDefaultSettings) {
    TempDir fixture;
    fixture.Write("scenes/Only.json", R"({"objects": []})");
    TestGame game(fixture.path());
    EXPECT_TRUE(game.settings().buildList.empty());
    EXPECT_EQ(game.world().time.fixedDeltaTime, 0.02f);
    // The scene's file exists, but with an empty build list its name cannot be loaded.
    EXPECT_NONFATAL_FAILURE(game.LoadScene("Only"), "cannot load the scene 'Only'");
}

TEST_F(TestGameTest, ShippedBootSceneLoads) {
    TestGame game;
    ASSERT_TRUE(game.LoadScene("Boot"));
    game.Frames(3);
    EXPECT_NE(game.Find("Splash"), nullptr);
    // Checked after three frames, so Boot must still be the active scene then, not merely have
    // loaded.
    EXPECT_EQ(game.scenes().activeScene(), "Boot");
}

} // namespace
} // namespace testing
} // namespace bistro::testing
