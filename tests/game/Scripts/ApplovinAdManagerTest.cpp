/*
 * Drives the advertisement manager against a simulated network and judges it by what the network
 * and the log record: requests with their times, delivered events and printed lines. The fixture
 * loads a small scene, scripts the outcomes of loads and showings, and steps quarter-second
 * frames, so that retry delays, hold-backs and reward callbacks can be timed exactly. Load scripts
 * go in before the scene, because the first loads start as soon as the service is ready. The last
 * two tests use the shipped scene and the whole program instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/ScriptedAdPresenter.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/Scripts/ApplovinAdManager.h"
#include "game/Scripts/Data.h"
#include "tests/support/RunBistro.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Entries for the scripts below. Each request of a format takes the next entry in order, and a
// load made after the script has run out fills.
const AdOutcome F = AdOutcome::Fail(AdErrorCode::NoFill);
const AdOutcome Ok = AdOutcome::Ok();

/// The manager alone in a scene, with short unit ids, on a network that answers in the next frame and closes a
/// showing in the frame after it went up. Frames are a quarter second, so every delay lands on a frame.
class AdManagerTest : public ::testing::Test {
protected:
    static constexpr double kDt = 0.25;
    static constexpr const char* kScene = R"({"objects": [
        {"name": "AdManager", "components": [{"type": "ApplovinAdManager", "InterstitialAdUnitId": "inter",
          "RewardedAdUnitId": "reward", "BannerAdUnitId": "banner", "MRecAdUnitId": "mrec",
          "AppOpenAdUnitId": "open", "BannerColor": [0.2, 0.4, 0.6, 1]}]},
        {"name": "Canvas"}]})";

    // Runs before any scene is loaded, so even the first requests meet these settings. A test that
    // needs a script replaces them before it calls Load().
    AdManagerTest() { Configure(Quick()); }

    static AdSettings Quick() {
        AdSettings s;
        s.loadLatency = 0.0;
        s.showSeconds = 0.0;
        return s;
    }
    void Configure(AdSettings s) { game.session().SetAdSettings(std::move(s)); }
    SimulatedAdNetwork& net() { return game.session().ads(); }
    World& world() { return game.world(); }
    // Dereferences the instance unchecked, so call it only after a scene holding the manager has
    // been loaded and started.
    ApplovinAdManager& ads() { return *ApplovinAdManager::Instance(); }

    /// Loads the scene and runs the frames that start the manager and deliver the service's ready event.
    void Load() {
        game.LoadSceneJson(kScene);
        // The first frame makes the Initialize request, the second delivers the ready event and
        // sends the first loads. Their answers are still outstanding when this returns.
        game.Frames(2, kDt);
        ASSERT_NE(ApplovinAdManager::Instance(), nullptr);
    }
    void Run(double seconds) { game.Seconds(seconds, kDt); }
    /// Runs frames until `done` holds (at most `seconds`); false when it never did.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30.0) {
        // The condition is tested before each step, so one that already holds costs no frame and
        // the clock stays at the moment it came true. The default limit is 30 / 0.25 = 120 frames.
        for (double t = 0; t < seconds; t += kDt) {
            if (done()) {
                return true;
            }
            game.Step(kDt);
        }
        // The last step of the loop has not been tested yet.
        return done();
    }
    /// Game times of the requests made under `call`.
    std::vector<double> TimesOf(const char* call) {
        std::vector<double> times;
        for (const auto& r : net().requests()) {
            if (r.call == call) {
                times.push_back(r.gameTime);
            }
        }
        return times;
    }
    /// Game time of the first `call` after `after`, or -1.
    double NextAfter(const char* call, double after) {
        for (double t : TimesOf(call)) {
            // The margin skips a request made in the same frame as the event, so a reload at once
            // is not mistaken for the delayed retry.
            if (t > after + 1e-6) {
                return t;
            }
        }
        return -1.0;
    }
    bool RequestAt(const char* call, double at) {
        for (double t : TimesOf(call)) {
            if (std::abs(t - at) < 1e-6) {
                return true;
            }
        }
        return false;
    }
    /// Records the game time of each delivery of `event`.
    template <class... A> std::vector<double>& Watch(Event<A...>& event) {
        // The handler keeps a reference to this vector for as long as the event can fire. Adding
        // at the end of a deque leaves references to its other elements valid, where a growing
        // vector would move them.
        std::vector<double>& times = watched_.emplace_back();
        event.Add([this, &times](A...) { times.push_back(world().time.time); });
        return times;
    }

    TestGame game;

private:
    std::deque<std::vector<double>> watched_;
};

// Follows the start frame by frame: the request to initialise, then the set-up of the formats,
// then the answers to their loads.
TEST_F(AdManagerTest, TheServiceIsInitialisedAtStartAndTheFormatsAreSetUpOnlyOnceItIsReady) {
    game.LoadSceneJson(kScene);
    game.Step(kDt);
    ASSERT_EQ(net().requests().size(), 1u);
    EXPECT_EQ(net().requests()[0].call, "Initialize");
    EXPECT_FALSE(game.logs().Contains("MAX SDK Initialized"));

    game.Step(kDt);
    std::vector<std::string> calls;
    for (const auto& r : net().requests()) {
        calls.push_back(r.call + " " + r.adUnitId);
    }
    // The order is part of the check: the background colour is asked for after its banner is
    // created. "Initialize " ends in a space because that request carries no unit id.
    EXPECT_THAT(calls, ElementsAre("Initialize ", "LoadInterstitial inter", "LoadRewarded reward",
                                   "CreateBanner banner", "SetBannerBackgroundColor banner", "CreateMRec mrec"))
        << "the app-open advertisement is not loaded before it is asked for";
    EXPECT_EQ(game.logs().Texts().front(), "MAX SDK Initialized");

    // With no latency the loads of the previous frame are answered here, in the order in which
    // they were asked for.
    game.Step(kDt);
    EXPECT_THAT(game.logs().Texts(), ElementsAre("MAX SDK Initialized", "Interstitial loaded", "Rewarded ad loaded",
                                                 "Banner ad loaded", "MRec ad loaded"));
    const AdViewState* banner = net().View(AdFormat::Banner, "banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->position, AdViewPosition::BottomCenter);
    EXPECT_EQ(banner->background, (Color{0.2f, 0.4f, 0.6f, 1}));
    const AdViewState* mrec = net().View(AdFormat::MRec, "mrec");
    ASSERT_NE(mrec, nullptr);
    EXPECT_EQ(mrec->position, AdViewPosition::TopCenter);
    EXPECT_FALSE(mrec->visible) << "nothing in the game shows the rectangle";
}

TEST_F(AdManagerTest, FailedLoadsRetryWithABackOffOfTheirOwnFormat) {
    AdSettings s = Quick();
    // Three failures, then a fill that resets the counter. The fifth entry answers the load that
    // follows the showing, so its delay starts again at 2 s.
    s.loadScript[AdFormat::Interstitial] = {F, F, F, Ok, F, Ok};
    // Eight failures in a row take the delay past its ceiling: it doubles from 2 to 64 s and then
    // stays there.
    s.loadScript[AdFormat::Rewarded] = {F, F, F, F, F, F, F, F, Ok};
    Configure(s);
    std::vector<double>& interstitialFailures = Watch(net().interstitialEvents.loadFailed);
    std::vector<double>& rewardedFailures = Watch(net().rewardedEvents.loadFailed);
    Load();
    ASSERT_TRUE(RunUntil([&] { return net().IsInterstitialReady("inter"); }));
    ads().ShowInterstitial(); // its hidden event asks for the load that fails again
    // The rewarded waits add up to 2 + 4 + 8 + 16 + 32 + 3 * 64 = 254 s, so 300 s leave room for
    // the final fill.
    Run(300);

    auto delays = [&](const std::vector<double>& failures, const char* loader) {
        std::vector<double> out;
        for (double f : failures) {
            out.push_back(NextAfter(loader, f) - f);
        }
        return out;
    };
    // Quarter-second frames are exact in binary, so the delays compare equal to whole seconds
    // without a tolerance. The two formats fail side by side, and a shared counter would mix up
    // both lists.
    EXPECT_THAT(delays(interstitialFailures, "LoadInterstitial"), ElementsAre(2, 4, 8, 2));
    EXPECT_THAT(delays(rewardedFailures, "LoadRewarded"), ElementsAre(2, 4, 8, 16, 32, 64, 64, 64));
    EXPECT_TRUE(net().IsRewardedReady("reward"));
    EXPECT_EQ(game.logs().Count("Interstitial failed to load with error code: NoFill"), 4);
    EXPECT_EQ(game.logs().Count("Rewarded ad failed to load with error code: NoFill"), 8);
}

TEST_F(AdManagerTest, ARetryDueWhileTheTimeScaleIsZeroWaitsForPlayToGoOn) {
    AdSettings s = Quick();
    s.loadScript[AdFormat::Interstitial] = {F, Ok};
    Configure(s);
    std::vector<double>& failures = Watch(net().interstitialEvents.loadFailed);
    Load();
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    const double failedAt = world().time.time;
    // Both clocks are noted, because only the scaled one stops while the time scale is zero.
    const double failedReal = world().time.unscaledTime;

    Run(1.0);
    world().time.timeScale = 0.0f; // the pause panel
    Run(10.0);
    EXPECT_EQ(net().CountRequests("LoadInterstitial"), 1u);
    world().time.timeScale = 1.0f;
    Run(1.0);
    ASSERT_EQ(net().CountRequests("LoadInterstitial"), 2u);
    // Game time counts the second before the pause and the one after it, 1 + 1 = 2. Real time adds
    // the ten paused seconds: 1 + 10 + 1 = 12.
    EXPECT_DOUBLE_EQ(net().LastRequest("LoadInterstitial")->gameTime - failedAt, 2.0);
    EXPECT_DOUBLE_EQ(net().LastRequest("LoadInterstitial")->realTime - failedReal, 12.0);
}

TEST_F(AdManagerTest, ADisplayFailureLoadsOnceAtOnceAndLeavesTheCounter) {
    // A loaded interstitial whose showing fails: one load at once, and the next failure waits 2 s (counter 0 -> 1).
    AdSettings s = Quick();
    // The first entry fills the interstitial to be shown, the second fails the reload after its
    // display failure, and the third answers the retry.
    s.loadScript[AdFormat::Interstitial] = {Ok, F, Ok};
    s.showScript[AdFormat::Interstitial] = {AdOutcome::Fail(AdErrorCode::DisplayFailed)};
    Configure(s);
    std::vector<double>& displayFailures = Watch(net().interstitialEvents.displayFailed);
    std::vector<double>& failures = Watch(net().interstitialEvents.loadFailed);
    Load();
    ASSERT_TRUE(RunUntil([&] { return net().IsInterstitialReady("inter"); }));
    // Taken just before the showing, so that a hold-back routine started by the display failure
    // would show up as a difference.
    const size_t routines = world().RoutineCount();
    ads().ShowInterstitial();
    ASSERT_TRUE(RunUntil([&] { return !displayFailures.empty(); }));
    EXPECT_TRUE(game.logs().Contains("Interstitial failed to display with error code: DisplayFailed"));
    // The load made at the start plus exactly one reload. The next line ties that reload to the
    // frame of the display failure.
    EXPECT_EQ(TimesOf("LoadInterstitial").size(), 2u);
    EXPECT_TRUE(RequestAt("LoadInterstitial", displayFailures[0]));
    EXPECT_EQ(world().RoutineCount(), routines) << "only a hidden event starts the hold-back";
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    Run(10);
    EXPECT_EQ(NextAfter("LoadInterstitial", failures[0]) - failures[0], 2.0);
}

TEST_F(AdManagerTest, ADisplayFailureInTheMiddleOfABackOffNeitherRaisesNorResetsTheCounter) {
    AdSettings s = Quick();
    // Enough failures that no fill resets the counter while the delays are being checked.
    s.loadScript[AdFormat::Interstitial] = {F, F, F, F, F, F};
    Configure(s);
    std::vector<double>& failures = Watch(net().interstitialEvents.loadFailed);
    Load();
    ASSERT_TRUE(RunUntil([&] { return failures.size() == 2; }));
    // A showing nobody loaded for (the counter stands at 2): the service reports it as a display failure.
    net().ShowInterstitial("inter");
    game.Step(kDt);
    EXPECT_TRUE(game.logs().Contains("Interstitial failed to display with error code: NotReady"));
    EXPECT_TRUE(RequestAt("LoadInterstitial", world().time.time)) << "loaded again at once";
    ASSERT_TRUE(RunUntil([&] { return failures.size() == 3; }));
    Run(40);
    const double third = failures[2];
    // Looks for a request at an exact time instead of the next one after the failure, so other
    // loads within these 40 s cannot be taken for this retry. The counter goes from 2 to 3, and 2
    // to the power of 3 is 8.
    EXPECT_TRUE(RequestAt("LoadInterstitial", third + 8)) << "the third failure in a row waits 8 s";
    EXPECT_FALSE(RequestAt("LoadInterstitial", third + 2)) << "a reset counter would wait 2 s";
    EXPECT_FALSE(RequestAt("LoadInterstitial", third + 16)) << "a raised counter would wait 16 s";
}

TEST_F(AdManagerTest, EachHiddenEventStartsOneHoldBackRoutineAndAsksForOneLoad) {
    struct Case {
        AdFormat format;
        const char* loader;
        const char* line;
    };
    Load();
    for (const Case& c : {Case{AdFormat::Interstitial, "LoadInterstitial", "Interstitial dismissed"},
                          Case{AdFormat::Rewarded, "LoadRewarded", "Rewarded ad dismissed"}}) {
        SCOPED_TRACE(c.line);
        std::vector<double>& hidden = Watch(net().FullScreenEvents(c.format).hidden);
        ASSERT_TRUE(RunUntil([&] {
            return c.format == AdFormat::Rewarded ? net().IsRewardedReady("reward")
                                                  : net().IsInterstitialReady("inter");
        }));
        // The counts are compared as differences, because the second case runs in the same world
        // and on the same network as the first.
        const size_t routines = world().RoutineCount();
        const size_t loads = net().CountRequests(c.loader);
        if (c.format == AdFormat::Rewarded) {
            ads().ShowRewardedAd(nullptr);
        } else {
            ads().ShowInterstitial();
        }
        ASSERT_TRUE(RunUntil([&] { return !hidden.empty(); }));
        EXPECT_EQ(game.logs().Count(c.line), 1);
        EXPECT_EQ(world().RoutineCount(), routines + 1);
        EXPECT_EQ(net().CountRequests(c.loader), loads + 1);
        // The reload belongs to the frame of the hidden event itself and does not wait for the
        // hold-back to end.
        EXPECT_TRUE(RequestAt(c.loader, hidden[0]));
        Run(1.5);
        EXPECT_EQ(world().RoutineCount(), routines) << "the routine ends after its 1.5 s";
    }
}

// A return to the foreground normally shows an app-open advertisement or loads one. The readiness
// query is recorded as a request too, so a count of zero proves that the manager turned back
// before even asking.
TEST_F(AdManagerTest, TheAppOpenAdvertisementIsHeldBackForOneAndAHalfSecondsAfterAHiddenEvent) {
    std::vector<double>& hidden = Watch(net().interstitialEvents.hidden);
    Load();
    ASSERT_TRUE(RunUntil([&] { return net().IsInterstitialReady("inter"); }));
    ads().ShowInterstitial();
    ASSERT_TRUE(RunUntil([&] { return !hidden.empty(); }));
    EXPECT_EQ(net().CountRequests("IsAppOpenReady"), 0u)
        << "the showing's own return to the foreground came while it was up";

    auto returnToForeground = [&] {
        world().ApplicationPause(true);
        world().ApplicationPause(false);
    };
    // 1.25 s after the hidden event is still inside the 1.5 s hold-back. The half second further
    // down brings it to 1.75 s, just past the end.
    Run(1.25);
    returnToForeground();
    EXPECT_EQ(net().CountRequests("IsAppOpenReady"), 0u);
    EXPECT_EQ(net().CountRequests("LoadAppOpen"), 0u);

    Run(0.5);
    returnToForeground();
    EXPECT_EQ(net().CountRequests("IsAppOpenReady"), 1u);
    EXPECT_EQ(net().CountRequests("LoadAppOpen", "open"), 1u) << "none is loaded yet: a load, not a show";
    EXPECT_EQ(net().CountRequests("ShowAppOpen"), 0u);

    // One frame is enough for the answer to the load made by the last return.
    game.Step(kDt);
    ASSERT_TRUE(net().IsAppOpenReady("open"));
    std::vector<double>& appOpenHidden = Watch(net().appOpenEvents.hidden);
    // Starts the counts afresh, so that the checks below cover only the return that finds an
    // advertisement ready.
    net().ClearRequests();
    game.logs().Clear();
    returnToForeground();
    EXPECT_EQ(net().CountRequests("ShowAppOpen", "open"), 1u);
    EXPECT_EQ(net().CountRequests("LoadAppOpen"), 0u);
    ASSERT_TRUE(RunUntil([&] { return !appOpenHidden.empty(); }));
    EXPECT_TRUE(RequestAt("LoadAppOpen", appOpenHidden[0])) << "the next one is loaded when it is hidden";
    EXPECT_THAT(game.logs().Texts(), IsEmpty()) << "the app-open advertisement logs nothing";
}

// The formats share one flag, and a routine clears it without regard to a showing that has set it
// again since. Times here count from the interstitial's hidden event.
TEST_F(AdManagerTest, EachHoldBackRoutineClearsTheFlagWhenItsOwnWaitEnds) {
    std::vector<double>& hidden = Watch(net().interstitialEvents.hidden);
    Load();
    // Both must be loaded beforehand, so that the rewarded showing can start at second 1 without
    // waiting for a load.
    ASSERT_TRUE(RunUntil([&] { return net().IsInterstitialReady("inter") && net().IsRewardedReady("reward"); }));
    ads().ShowInterstitial();
    ASSERT_TRUE(RunUntil([&] { return !hidden.empty(); }));
    Run(1.0);
    net().Configure([&] {
        AdSettings s = Quick();
        // Longer than the rest of the test, so the rewarded showing never gets hidden and starts
        // no routine of its own.
        s.showSeconds = 10.0;
        s.pauseOnShow = false; // the foreground return below is the test's own
        return s;
    }());
    ads().ShowRewardedAd(nullptr); // sets the flag again at second 1
    // Brings the time to 1.75 s, a quarter second after the interstitial's routine has ended and
    // with the rewarded showing still up.
    Run(0.75);
    world().ApplicationPause(true);
    world().ApplicationPause(false);
    EXPECT_EQ(net().CountRequests("IsAppOpenReady"), 1u)
        << "the interstitial's routine cleared the flag at second 1.5, the rewarded showing notwithstanding";
}

TEST_F(AdManagerTest, TheRewardRunsTheStoredCallbackOnceAndOnlyAShowingStoresOne) {
    std::vector<double>& hidden = Watch(net().rewardedEvents.hidden);
    int first = 0, second = 0, third = 0;

    game.LoadSceneJson(kScene);
    // A single frame only, so the ready event has not been delivered and no rewarded load has been
    // requested.
    game.Step(kDt);
    ads().ShowRewardedAd([&] { ++first; }); // before the service is ready: nothing is loaded
    EXPECT_THAT(game.logs().Texts(LogLevel::Warning), ElementsAre("Rewarded ad not ready"));
    EXPECT_EQ(net().CountRequests("ShowRewarded"), 0u);
    ads().ShowInterstitial();
    EXPECT_EQ(net().CountRequests("ShowInterstitial"), 0u) << "no interstitial, no request";

    ASSERT_TRUE(RunUntil([&] { return net().IsRewardedReady("reward"); }));
    // The showing is hidden without a reward, so the callback stored for it stays behind unused
    // until the next showing replaces it.
    net().scriptedPresenter()->SetGrantReward(false); // closed before its reward
    ads().ShowRewardedAd([&] { ++second; });
    ASSERT_TRUE(RunUntil([&] { return hidden.size() == 1; }));
    ASSERT_TRUE(RunUntil([&] { return net().IsRewardedReady("reward"); }));
    net().scriptedPresenter()->SetGrantReward(true);
    ads().ShowRewardedAd([&] { ++third; }); // replaces the callback that never ran
    ASSERT_TRUE(RunUntil([&] { return hidden.size() == 2; }));
    EXPECT_EQ(third, 1);

    ASSERT_TRUE(RunUntil([&] { return net().IsRewardedReady("reward"); }));
    game.logs().Clear();
    // A showing without a callback still earns and logs its reward, but must not run the callback
    // left from the showing before.
    ads().ShowRewardedAd(nullptr);
    ASSERT_TRUE(RunUntil([&] { return hidden.size() == 3; }));
    EXPECT_THAT(game.logs().Texts(),
                ElementsAre("Rewarded ad displayed", "Rewarded ad received reward", "Rewarded ad dismissed"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1) << "a callback runs for its own reward only";
}

TEST_F(AdManagerTest, FailureLinesNameTheCodeOrGiveItsSignedNumber) {
    AdSettings s = Quick();
    // One failing entry per format. The interstitial and rewarded retries after 2 s find their
    // scripts used up and fill, which gives the showings below something to fail with.
    s.loadScript[AdFormat::Interstitial] = {AdOutcome::Fail(-7)};
    s.loadScript[AdFormat::Rewarded] = {AdOutcome::Fail(AdErrorCode::NetworkTimeout)};
    // Written as a subtraction because 2147483648 does not fit an int, so negating it directly
    // would not give an int literal. The result is the lowest int, which must print with its sign
    // and all its digits.
    s.loadScript[AdFormat::Banner] = {AdOutcome::Fail(-2147483647 - 1)};
    s.loadScript[AdFormat::MRec] = {AdOutcome::Fail(AdErrorCode::NoFill)};
    s.showScript[AdFormat::Interstitial] = {AdOutcome::Fail(1234)};
    s.showScript[AdFormat::Rewarded] = {AdOutcome::Fail(AdErrorCode::DisplayFailed)};
    Configure(s);
    Load();
    ASSERT_TRUE(RunUntil([&] { return net().IsInterstitialReady("inter") && net().IsRewardedReady("reward"); }));
    ads().ShowInterstitial();
    ads().ShowRewardedAd(nullptr);
    Run(1.0);
    for (const char* line :
         {"Interstitial failed to load with error code: -7",
          "Rewarded ad failed to load with error code: NetworkTimeout",
          "Banner ad failed to load with error code: -2147483648", "MRec ad failed to load with error code: NoFill",
          "Interstitial failed to display with error code: 1234",
          "Rewarded ad failed to display with error code: DisplayFailed"}) {
        EXPECT_EQ(game.logs().Count(line), 1) << line;
    }
    EXPECT_EQ(net().CountRequests("CreateBanner"), 1u) << "a failed banner is not asked for again";
    EXPECT_EQ(net().CountRequests("CreateMRec"), 1u);
}

TEST_F(AdManagerTest, ASecondManagerInAReloadedSceneGivesWayAndTheServiceIsInitialisedOncePerRun) {
    Load();
    ASSERT_TRUE(RunUntil([&] { return net().IsRewardedReady("reward"); }));
    ApplovinAdManager* kept = ApplovinAdManager::Instance();
    // Keeps the showing up across the scene load below, so the reward arrives only after the
    // second manager has appeared.
    net().scriptedPresenter()->SetShowSeconds(2.0);
    int rewards = 0;
    kept->ShowRewardedAd([&] { ++rewards; });
    game.Step(kDt);

    game.LoadSceneJson(kScene); // the scene that holds the manager, loaded again
    EXPECT_EQ(ApplovinAdManager::Instance(), kept);
    Run(3.0);
    // Counts over all root objects, because Instance() alone would not reveal a second copy left
    // in the world.
    int managers = 0;
    for (GameObject* root : world().Roots()) {
        managers += root->GetComponent<ApplovinAdManager>() ? 1 : 0;
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(rewards, 1) << "the kept copy still held the callback";
    EXPECT_EQ(net().CountRequests("Initialize"), 1u);
    EXPECT_EQ(game.logs().Count("MAX SDK Initialized"), 1);

    // From here net() returns the new run's service, as it asks the session on each call. Its own
    // count of Initialize therefore starts at zero.
    game.NewRun();
    game.LoadSceneJson(kScene);
    game.Frames(2, kDt);
    ASSERT_NE(ApplovinAdManager::Instance(), nullptr);
    EXPECT_EQ(net().CountRequests("Initialize"), 1u) << "a new run starts a new service";
}

// The manager remembers what it last asked for and toggles from that, not from whether the banner
// exists yet.
TEST_F(AdManagerTest, TheBannerTogglesFollowTheLastRequest) {
    game.LoadSceneJson(kScene);
    game.Step(kDt);
    ads().HideBannerAd();
    EXPECT_THAT(game.logs().Texts(), IsEmpty()) << "nothing to hide";
    ads().ToggleBannerVisibility(); // before the banner exists: asked all the same
    EXPECT_EQ(net().CountRequests("ShowBanner", "banner"), 1u);
    Run(1.0);
    // The show request came before the banner was created, yet the banner comes up visible.
    ASSERT_NE(net().View(AdFormat::Banner, "banner"), nullptr);
    EXPECT_TRUE(net().View(AdFormat::Banner, "banner")->visible);
    ads().ToggleBannerVisibility();
    EXPECT_FALSE(net().View(AdFormat::Banner, "banner")->visible);
    ads().ToggleBannerVisibility();
    game.logs().Clear();
    ASSERT_TRUE(game.Call("AdManager:ApplovinAdManager", "HideBannerAd"));
    EXPECT_FALSE(net().View(AdFormat::Banner, "banner")->visible);
    EXPECT_THAT(game.logs().Texts(), ElementsAre("Banner ad hidden"));
    // One from the second toggle and one from the call by name. The HideBannerAd at the top, with
    // nothing shown, made no request.
    EXPECT_EQ(net().CountRequests("HideBanner"), 2u);
}

TEST_F(AdManagerTest, SetEventAndSetCanvasWriteTheirLines) {
    Load();
    game.logs().Clear();
    // An empty parameter name drops the whole parameter part, so the value 3 does not appear in
    // the line.
    ads().SetEvent("level_start", "", 3);
    ads().SetEvent("level_end", "score", 12);
    ads().SetEvent("purchase", "price", 2.5f);
    ads().SetEvent("tutorial", "done", true);
    // Braces in a value must come out as they are and not be taken for a format placeholder.
    ads().SetEvent("shop", "item", std::string("{0} hat"));
    // An empty value keeps the parameter's name and leaves nothing after the equals sign.
    ads().SetEvent("share", "target", ApplovinAdManager::EventValue{});
    GameObject* canvas = game.Find("Canvas");
    ads().SetCanvas(Ref<GameObject>(canvas), false);
    EXPECT_FALSE(canvas->activeSelf());
    ads().SetCanvas(Ref<GameObject>(canvas), true);
    EXPECT_TRUE(canvas->activeSelf());
    ads().SetCanvas(Ref<GameObject>(), true);
    EXPECT_THAT(game.logs().Texts(),
                ElementsAre("[AdManager Event] level_start", "[AdManager Event] level_end | Param: score = 12",
                            "[AdManager Event] purchase | Param: price = 2.5",
                            "[AdManager Event] tutorial | Param: done = True",
                            "[AdManager Event] shop | Param: item = {0} hat",
                            "[AdManager Event] share | Param: target = ", "Canvas 'Canvas' set to Inactive",
                            "Canvas 'Canvas' set to Active", "SetCanvas called with null GameObject."));
    EXPECT_THAT(game.logs().Texts(LogLevel::Warning), ElementsAre("SetCanvas called with null GameObject."));
}

// The shipped restaurant: the free-coins button pays 200 when its rewarded advertisement's reward comes, and only
// then; the play button shows an interstitial once one is loaded.
TEST(AdManagerInGameplay, FreeCoinsPayOnTheRewardOnlyAndPlayShowsAnInterstitial) {
    TestGame game;
    AdSettings s;
    s.loadLatency = 0.5;
    s.showSeconds = 2.0;
    game.session().SetAdSettings(s);
    SimulatedAdNetwork& net = game.session().ads();
    Data::FirstTimePlayCutscene(1);
    Data::SoftCurreny(100.0f);
    ASSERT_TRUE(game.LoadScene("Gameplay"));
    // Covers the start frames and the half second of load latency, so both full-screen formats are
    // ready for the button presses.
    game.Seconds(1.0);
    ASSERT_NE(ApplovinAdManager::Instance(), nullptr);
    ASSERT_TRUE(net.IsRewardedReady("ENTER_ANDROID_REWARD_AD_UNIT_ID_HERE"));
    Text* money = game.Get<Text>("UI/SoftCurrencyBG/UserCurrency");
    ASSERT_NE(money, nullptr);

    auto press = [&] {
        // A failed assertion here leaves only the lambda, not the test around it.
        ASSERT_TRUE(PressWidget(game.world(), "UI/MainMenuPanel/FreeCoinsButton"));
        game.Step();
    };
    press();
    EXPECT_TRUE(net.showing());
    // The showing lasts 2 s, so at 1.5 s it is still up and nothing is paid. The next second takes
    // it past its end, and 100 + 200 gives 300.
    game.Seconds(1.5);
    EXPECT_EQ(Data::SoftCurreny(), 100.0f) << "nothing before the reward";
    game.Seconds(1.0);
    EXPECT_EQ(Data::SoftCurreny(), 300.0f);
    EXPECT_EQ(money->text, "100") << "the text waits for its next write";

    // Time for the reload after the hidden event, which takes half a second. Without it the next
    // press would find no rewarded advertisement.
    game.Seconds(1.0);
    net.scriptedPresenter()->SetGrantReward(false);
    press();
    game.Seconds(3.0);
    EXPECT_EQ(Data::SoftCurreny(), 300.0f) << "closed before its reward: no pay";
    EXPECT_EQ(money->text, "300");

    net.scriptedPresenter()->SetGrantReward(true);
    press();
    game.Seconds(3.0);
    // One payment of 200 on top of 300. The showing that closed early is not paid for afterwards.
    EXPECT_EQ(Data::SoftCurreny(), 500.0f) << "the kept callback pays again";
    EXPECT_EQ(game.logs().Count("Rewarded ad received reward"), 2);

    ASSERT_TRUE(net.IsInterstitialReady("ENTER_ANDROID_INTERSTITIAL_AD_UNIT_ID_HERE"));
    ASSERT_TRUE(PressWidget(game.world(), "UI/MainMenuPanel/PlayButton"));
    game.Step();
    EXPECT_EQ(net.CountRequests("ShowInterstitial", "ENTER_ANDROID_INTERSTITIAL_AD_UNIT_ID_HERE"), 1u);
    EXPECT_TRUE(net.showing());
}

// The program reads the simulated network from the "ads" section of settings.json.
TEST(AdManagerInGameplay, TheProgramTakesTheNetworkFromTheSettingsFile) {
    TempDir data;
    // Only the first interstitial load is scripted to fail, and the one after it finds the script
    // at its end.
    data.Write("settings.json", R"({"ads": {"loadLatency": 0, "loadScript": {"Interstitial": [-7]}}})");
    // Seven seconds leave room for the start, the failure and the retry 2 s later.
    RunResult run = RunBistro({"--headless", "--seconds", "7", "--data-dir", data.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const size_t failed = run.err.find("I Interstitial failed to load with error code: -7");
    ASSERT_NE(failed, std::string::npos) << run.err;
    // The search starts at the failure line, so only a fill logged after it counts.
    EXPECT_NE(run.err.find("I Interstitial loaded", failed), std::string::npos) << "the retry fills";
}

} // namespace
} // namespace bistro::testing
