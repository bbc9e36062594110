#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

class MovementSoundsOnTheRig : public GameplayRigFixture {
protected:
    AudioSource& Source(const char* name) {
        return *game.Get<AudioSource>(std::string("Player/MovementAudio/") + name);
    }
    /// Which of the three movement sounds play now, as "step", "run", "crouched" or "" (none).
    std::string Playing() {
        std::string out;
        const std::pair<const char*, const char*> sounds[] = {
            {"Step Audio", "step"}, {"Running Audio", "run"}, {"Crouched Audio", "crouched"}};
        for (const auto& [object, label] : sounds) {
            if (Source(object).isPlaying()) {
                out += out.empty() ? label : std::string("+") + label;
            }
        }
        return out;
    }
};

TEST_F(MovementSoundsOnTheRig, TheSoundFollowsWalkingRunningCrouchingAndFallsSilentInTheAir) {
    ASSERT_TRUE(loaded);
    const Vec3 start = body().position();
    EXPECT_EQ(Playing(), "");
    struct Case {
        const char* name;
        bool runKey, crouchKey;
        const char* sound;
    };
    for (const Case c : {Case{"walking", false, false, "step"}, Case{"running", true, false, "run"},
                         Case{"crouched with the run key", true, true, "crouched"}}) {
        SCOPED_TRACE(c.name);
        PlaceBody(start, 270.0f);
        input().SetKey(KeyCode::LeftShift, c.runKey);
        input().SetKey(KeyCode::LeftControl, c.crouchKey);
        input().SetAxis("Vertical", 1.0f);
        Run(0.4);
        EXPECT_EQ(Playing(), c.sound);

        // In the air nothing plays, moving or not.
        body().SetPosition(body().position() + Vec3{0, 1.5f, 0});
        Run(0.1);
        EXPECT_EQ(Playing(), "");

        input().SetAxis("Vertical", 0.0f);
        input().SetKey(KeyCode::LeftShift, false);
        input().SetKey(KeyCode::LeftControl, false);
        Run(1.0);
        EXPECT_EQ(Playing(), ""); // standing still after landing
    }
    // Paused, not stopped: the walking sound resumes where it was.
    EXPECT_TRUE(Source("Step Audio").isPaused());
}

TEST_F(MovementSoundsOnTheRig, LandingsAlternateBetweenTheTwoClips) {
    ASSERT_TRUE(loaded);
    AudioSource& landing = Source("Landing Audio");
    std::vector<std::string> played;
    for (int i = 0; i < 5; ++i) {
        body().SetPosition(body().position() + Vec3{0, 1, 0});
        Run(1.0);
        ASSERT_TRUE(landing.clip);
        played.push_back(landing.clip->name());
    }
    for (size_t i = 1; i < played.size(); ++i) {
        EXPECT_NE(played[i], played[i - 1]) << "landing " << i;
        EXPECT_TRUE(played[i] == "land_1" || played[i] == "land_2") << played[i];
    }
}

TEST_F(MovementSoundsOnTheRig, SwitchingTheSoundsOffAndOnNeverDoublesACallback) {
    ASSERT_TRUE(loaded);
    GameObject& sounds = *game.Find("Player/MovementAudio");
    for (int i = 0; i < 2; ++i) {
        sounds.SetActive(false);
        EXPECT_EQ(probe().Grounded.Count(), 0u);
        EXPECT_EQ(jump().Jumped.Count(), 0u);
        sounds.SetActive(true);
    }
    EXPECT_EQ(probe().Grounded.Count(), 1u);
    EXPECT_EQ(jump().Jumped.Count(), 1u);
    EXPECT_EQ(crouch().CrouchStart.Count(), 1u);
    EXPECT_EQ(crouch().CrouchEnd.Count(), 1u);
}

// The random clip of a one-shot source: one draw among the clips that differ from the current one, never a redraw.
class PlayRandomClip : public ::testing::Test {
protected:
    PlayRandomClip() {
        game.LoadSceneJson(R"({"objects": [{"name": "Source", "components": [
            {"type": "AudioSource", "playOnAwake": false}]}]})");
        source = game.Get<AudioSource>("Source");
        a = game.assets().Load<AudioClip>("audio/land_1.json");
        b = game.assets().Load<AudioClip>("audio/land_2.json");
    }
    /// The names of `n` clips played in a row from `clips`.
    std::vector<std::string> Plays(const std::vector<AssetRef<AudioClip>>& clips, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            FirstPersonAudio::PlayRandomClip(source, clips);
            out.push_back(source->clip ? source->clip->name() : "");
            EXPECT_TRUE(source->isPlaying());
        }
        return out;
    }
    TestGame game;
    AudioSource* source = nullptr;
    AssetRef<AudioClip> a, b;
};

TEST_F(PlayRandomClip, AvoidsTheCurrentClipAndReplaysWhenThereIsNoOther) {
    const std::vector<std::string> alternating = Plays({a, b}, 6);
    for (size_t i = 1; i < alternating.size(); ++i) {
        EXPECT_NE(alternating[i], alternating[i - 1]);
    }
    // A list whose only distinct clip is the one the source holds plays it again, and never loops looking for
    // another.
    source->clip = a;
    EXPECT_EQ(Plays({a, a}, 3), (std::vector<std::string>{"land_1", "land_1", "land_1"}));
    EXPECT_EQ(Plays({a}, 2), (std::vector<std::string>{"land_1", "land_1"}));
    // An absent clip is never drawn.
    EXPECT_EQ(Plays({AssetRef<AudioClip>{}, b}, 3), (std::vector<std::string>{"land_2", "land_2", "land_2"}));
}

TEST_F(PlayRandomClip, NothingWithoutASourceOrClips) {
    source->clip = a;
    FirstPersonAudio::PlayRandomClip(source, {});
    EXPECT_FALSE(source->isPlaying());
    FirstPersonAudio::PlayRandomClip(nullptr, {a, b});
    EXPECT_EQ(source->clip.get(), a.get());
}

} // namespace
} // namespace bistro::testing
