/*
 * Pins down when and in what order the simulated network reports loads, showings, rewards, clicks
 * and view changes. Calls on the network only queue their events, and a later world frame delivers
 * them, so the tests alternate between calling the network and comparing the lines from Step.
 * State such as readiness, the showing flag and the views is asked from the network directly. A
 * showing is handed to a presenter, which decides when it is rewarded and closed; the later tests
 * swap in one they control by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ScriptedAdPresenter.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "tests/engine/ads/AdFixture.h"

namespace bistro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using SimulatedAdNetworkTest = AdFixture;

/// Notes each per-frame step, so a transcript shows whether events came before it.
class FrameMarker : public Component {
public:
    // Not owned, and Update uses it without a check, so it must be set before the object is
    // spawned.
    std::vector<std::string>* heard = nullptr;
    void Update() override { heard->push_back("update"); }
};

TEST_F(SimulatedAdNetworkTest, EventsComeInTheNextFramesEventStepNeverInsideTheCall) {
    FrameMarker& marker = world.CreateObject("Marker").AddComponent<FrameMarker>();
    marker.heard = &heard;
    world.Spawn(marker.gameObject());

    heard.clear();
    net.Initialize();
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_FALSE(net.IsInitialized());
    // The marker's line comes last, which proves that events are delivered before components get
    // their Update in the same frame.
    EXPECT_THAT(Step(), ElementsAre("initialized", "update"));
    EXPECT_TRUE(net.IsInitialized());

    heard.clear();
    net.LoadInterstitial("i");
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_FALSE(net.IsInterstitialReady("i"));
    EXPECT_THAT(Step(), ElementsAre("Interstitial loaded i", "update"));
    EXPECT_TRUE(net.IsInterstitialReady("i"));
}

// The load is requested first, yet its 0.5 s start to count only once initialisation is done after
// 1.0 s. It therefore arrives at 1.0 + 0.5 = 1.5 s, the sixth frame of 0.25 s, and not at 0.5 s.
TEST_F(SimulatedAdNetworkTest, LatencyRunsOnRealTimeAndRequestsBeforeInitialisationWaitForIt) {
    AdSettings s = Instant();
    s.initializeLatency = 1.0;
    s.loadLatency = 0.5;
    net.Configure(s);
    world.time.timeScale = 0.0f; // the pause panel does not stop a service outside the game

    net.LoadRewarded("r");
    net.Initialize();
    std::vector<std::string> all;
    std::vector<double> at;
    // Twenty frames cover 5 s, well past the last expected event, so a repeated or stray one would
    // show up in the list.
    for (int i = 0; i < 20; ++i) {
        for (const std::string& line : Step(0.25)) {
            all.push_back(line);
            at.push_back(world.time.unscaledTime);
        }
    }
    ASSERT_THAT(all, ElementsAre("initialized", "Rewarded loaded r"));
    EXPECT_DOUBLE_EQ(at[0], 1.0);
    EXPECT_DOUBLE_EQ(at[1], 1.5);
}

// Four loads meet a script of three outcomes. The first three take NetworkError, success and -7 in
// turn; the fourth finds the script used up and falls to the fill rate, which at 0 fails with
// noFillCode, here 42.
TEST_F(SimulatedAdNetworkTest, ScriptedLoadOutcomesComeFirstInOrderThenTheFillRate) {
    AdSettings s = Instant();
    s.fillRate = 0.0;
    s.noFillCode = 42;
    s.loadScript[AdFormat::Interstitial] = {AdOutcome::Fail(AdErrorCode::NetworkError), AdOutcome::Ok(),
                                            AdOutcome::Fail(-7)};
    net.Configure(s);
    net.Initialize();
    Step();

    std::vector<std::string> all;
    for (int i = 0; i < 4; ++i) {
        net.ShowInterstitial("i"); // uses up what the last load brought, so the next load is a new one
        net.LoadInterstitial("i");
        for (const std::string& line : Step()) {
            // Keeps "loaded" and "load failed" lines and drops what the showings add, such as
            // pause steps and display failures.
            if (line.find("load") != std::string::npos) {
                all.push_back(line);
            }
        }
    }
    EXPECT_THAT(all, ElementsAre("Interstitial load failed i NetworkError", "Interstitial loaded i",
                                 "Interstitial load failed i -7", "Interstitial load failed i 42"));
}

// With a latency of 0.3 s and frames of 0.1 s, the second request falls while the first is still
// loading, and the later ones run on past its arrival. One load event comes out of them all.
TEST_F(SimulatedAdNetworkTest, ALoadAskedForWhileTheUnitIsLoadingOrLoadedChangesNothing) {
    AdSettings s = Instant();
    s.loadLatency = 0.3;
    net.Configure(s);
    net.Initialize();
    Step();
    net.LoadAppOpen("a");
    Step();
    net.LoadAppOpen("a");
    std::vector<std::string> all;
    for (int i = 0; i < 10; ++i) {
        net.LoadAppOpen("a");
        for (const std::string& line : Step()) {
            all.push_back(line);
        }
    }
    EXPECT_THAT(all, ElementsAre("AppOpen loaded a"));
    // Ignored requests are still recorded: one before the first frame, one after it and ten in the
    // loop make 12.
    EXPECT_EQ(net.CountRequests("LoadAppOpen", "a"), 12u);
}

// Each case lists the lines of the frame after the show call (up) and those of the next frame that
// delivers anything (down). The cases share one world and network, so each must end with nothing
// showing and the application no longer paused.
TEST_F(SimulatedAdNetworkTest, AShowingRunsThroughThePresenterInTheConfiguredOrder) {
    struct Case {
        const char* name;
        bool rewardBeforeHidden;
        bool pauseOnShow;
        bool grantReward;
        std::vector<std::string> up;
        std::vector<std::string> down;
    };
    const std::string reward = "Rewarded reward r Coins 1";
    const std::vector<Case> cases = {
        {"reward first", true, true, true, {"pause", "Rewarded displayed r"}, {reward, "resume", "Rewarded hidden r"}},
        {"reward last", false, true, true, {"pause", "Rewarded displayed r"}, {"resume", "Rewarded hidden r", reward}},
        {"no pause steps", true, false, true, {"Rewarded displayed r"}, {reward, "Rewarded hidden r"}},
        {"closed early", true, true, false, {"pause", "Rewarded displayed r"}, {"resume", "Rewarded hidden r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdSettings s = Instant();
        s.showSeconds = 2.0;
        s.rewardBeforeHidden = c.rewardBeforeHidden;
        s.pauseOnShow = c.pauseOnShow;
        s.grantReward = c.grantReward;
        net.Configure(s);
        net.Initialize();
        net.LoadRewarded("r");
        Step();
        Step();
        ASSERT_TRUE(net.IsRewardedReady("r"));

        net.ShowRewarded("r");
        EXPECT_TRUE(net.showing());
        EXPECT_FALSE(net.IsRewardedReady("r")) << "a shown advertisement is used up";
        EXPECT_EQ(Step(), c.up);
        EXPECT_TRUE(world.applicationPaused() == c.pauseOnShow);
        std::vector<std::string> down;
        // The limit of 30 frames, or 3 s, lies beyond the 2 s showing, so an advertisement that
        // never closes fails the comparison instead of hanging the test.
        for (int i = 0; i < 30 && down.empty(); ++i) {
            down = Step();
        }
        EXPECT_EQ(down, c.down);
        // The 2 s count from the call to ShowRewarded, not from the "displayed" line one frame
        // later. Repeated additions of 0.1 are not exact, hence the small tolerance.
        EXPECT_NEAR(world.time.unscaledTime - net.LastRequest("ShowRewarded")->realTime, 2.0, 1e-9);
        EXPECT_FALSE(net.showing());
        EXPECT_FALSE(world.applicationPaused());
    }
}

TEST_F(SimulatedAdNetworkTest, DisplayFailuresByScriptByMissingAdAndWhileAnotherIsUp) {
    AdSettings s = Instant();
    s.showSeconds = 5.0;
    s.showScript[AdFormat::Interstitial] = {AdOutcome::Fail(AdErrorCode::DisplayFailed)};
    net.Configure(s);
    net.Initialize();
    net.LoadInterstitial("i");
    net.LoadRewarded("r");
    Step();
    Step();

    // Nothing was ever loaded for this unit, so the showing fails as NotReady.
    net.ShowAppOpen("a");
    EXPECT_THAT(Step(), ElementsAre("AppOpen display failed a NotReady"));

    net.ShowInterstitial("i");
    EXPECT_THAT(Step(), ElementsAre("Interstitial display failed i DisplayFailed")) << "no pause step either";
    EXPECT_FALSE(net.IsInterstitialReady("i")) << "the failed showing used the advertisement up";
    EXPECT_FALSE(net.showing());

    // The show script had one entry and the failure above used it, so this second showing
    // succeeds.
    net.LoadInterstitial("i");
    Step();
    net.ShowInterstitial("i");
    // Called in the same frame as the interstitial's showing, before its "displayed" line is out.
    // The network counts it as up from the call on, so this one is refused.
    net.ShowRewarded("r");
    EXPECT_THAT(Step(), ElementsAre("pause", "Interstitial displayed i", "Rewarded display failed r AlreadyShowing"));
    EXPECT_TRUE(net.IsRewardedReady("r")) << "a refused showing keeps its advertisement";
}

TEST_F(SimulatedAdNetworkTest, ClicksReachTheShowingAndLoadedViewsOnly) {
    AdSettings s = Instant();
    s.showSeconds = 5.0;
    s.loadScript[AdFormat::MRec] = {AdOutcome::Fail(AdErrorCode::NoFill)};
    net.Configure(s);
    net.Initialize();
    net.LoadInterstitial("i");
    // Creating a view also starts its load, so no separate load call is needed for the events
    // below.
    net.CreateBanner("b", AdViewPosition::BottomCenter);
    net.CreateMRec("m", AdViewPosition::TopCenter);
    EXPECT_THAT(Step(),
                ElementsAre("initialized", "Interstitial loaded i", "Banner loaded b", "MRec load failed m NoFill"));

    EXPECT_FALSE(net.SimulateClick(AdFormat::Interstitial, "i")) << "nothing is up";
    EXPECT_FALSE(net.SimulateClick(AdFormat::MRec, "m")) << "an empty view takes no tap";
    net.ShowInterstitial("i");
    Step();
    EXPECT_TRUE(net.SimulateClick(AdFormat::Banner, "b"));
    // A click may also come from the presenter, without naming a unit, and goes to the
    // advertisement that is up. Both routes queue their event, and the frame delivers them in the
    // order of the calls.
    net.scriptedPresenter()->Click();
    EXPECT_THAT(Step(), ElementsAre("Banner clicked b", "Interstitial clicked i"));
}

TEST_F(SimulatedAdNetworkTest, ViewsKeepTheirPositionColourAndTheLastVisibilityAsked) {
    net.Initialize();
    net.ShowMRec("m"); // before the view exists: the request holds once it is made
    net.CreateMRec("m", AdViewPosition::TopCenter);
    net.CreateBanner("b", AdViewPosition::BottomCenter);
    net.SetBannerBackgroundColor("b", Color{0.1f, 0.2f, 0.3f, 0.4f});
    // The view's state can be read as soon as it is created, while loaded turns true only with the
    // next frame.
    ASSERT_NE(net.View(AdFormat::Banner, "b"), nullptr);
    EXPECT_FALSE(net.View(AdFormat::Banner, "b")->loaded);
    Step();

    const AdViewState& banner = *net.View(AdFormat::Banner, "b");
    EXPECT_EQ(banner.position, AdViewPosition::BottomCenter);
    // The extra parentheses keep the macro from splitting the colour at its commas.
    EXPECT_EQ(banner.background, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(banner.loaded);
    EXPECT_FALSE(banner.visible) << "a view is created hidden";
    net.ShowBanner("b");
    EXPECT_TRUE(net.View(AdFormat::Banner, "b")->visible);
    net.HideBanner("b");
    EXPECT_FALSE(net.View(AdFormat::Banner, "b")->visible);
    // No call has touched this view's visibility since it was made, so the value comes from the
    // ShowMRec before its creation.
    EXPECT_TRUE(net.View(AdFormat::MRec, "m")->visible);
    EXPECT_EQ(net.View(AdFormat::MRec, "m")->position, AdViewPosition::TopCenter);
    EXPECT_EQ(net.View(AdFormat::Banner, "x"), nullptr);
}

/// A presenter standing in for the windowed one: it keeps the showing and reports view changes.
class RecordingPresenter : public AdPresenter {
public:
    // Keeps the showing with its callbacks, so that the test decides when to reward and close it.
    void Show(AdShowing s, double) override { showing = std::move(s); }
    void UpdateView(AdFormat format, const std::string& id, const AdViewState& view) override {
        // A view neither loaded nor visible reads "Banner b"; one that is both reads "Banner b
        // loaded visible".
        views.push_back(ToText(format) + " " + id + (view.loaded ? " loaded" : "") + (view.visible ? " visible" : ""));
    }
    AdShowing showing;
    std::vector<std::string> views;
};

TEST_F(SimulatedAdNetworkTest, AnotherPresenterDrivesTheShowingAndAClosedShowingStaysClosed) {
    auto owned = std::make_unique<RecordingPresenter>();
    // Taken before ownership moves to the network. It is good only while the network keeps the
    // presenter, so the test leaves it alone after SetPresenter(nullptr).
    RecordingPresenter& presenter = *owned;
    net.SetPresenter(std::move(owned));
    EXPECT_EQ(net.scriptedPresenter(), nullptr);
    net.Initialize();
    net.LoadRewarded("r");
    net.CreateBanner("b", AdViewPosition::BottomCenter);
    Step();
    net.ShowBanner("b");
    // Creation, load and ShowBanner give one report each. The last arrives without a frame in
    // between, so presenters hear of view changes at once, unlike event listeners.
    EXPECT_THAT(presenter.views, ElementsAre("Banner b", "Banner b loaded", "Banner b loaded visible"));

    net.ShowRewarded("r");
    ASSERT_EQ(presenter.showing.format, AdFormat::Rewarded);
    EXPECT_EQ(presenter.showing.adUnitId, "r");
    // Takes the pause and "displayed" lines out of the way, so that the frames below have to be
    // empty.
    Step();
    for (int i = 0; i < 10; ++i) {
        EXPECT_THAT(Step(), IsEmpty()) << "only the presenter closes it";
    }
    // The callbacks may be called too often or too late: the second reward, the second close and
    // the reward after closing add nothing to the transcript.
    presenter.showing.onReward();
    presenter.showing.onReward();
    presenter.showing.onClosed();
    presenter.showing.onClosed();
    presenter.showing.onReward();
    EXPECT_THAT(Step(), ElementsAre("Rewarded reward r Coins 1", "resume", "Rewarded hidden r"));

    // Replacing the presenter while an advertisement is up closes that showing rather than leaving it up for ever.
    net.LoadRewarded("r");
    Step();
    net.ShowRewarded("r");
    Step();
    // Passing null brings the scripted presenter back. The open showing ends without a reward,
    // since onReward was not called for it.
    net.SetPresenter(nullptr);
    EXPECT_NE(net.scriptedPresenter(), nullptr);
    EXPECT_THAT(Step(), ElementsAre("resume", "Rewarded hidden r"));
}

TEST(AdErrorTest, ACodeReadsAsItsNameOrItsSignedNumber) {
    struct Case {
        AdError error;
        const char* text;
    };
    // Each element is spelled out as a Case because a range-for over a braced list must deduce one
    // common type.
    for (const Case& c :
         {Case{AdErrorCode::NoFill, "NoFill"}, Case{AdError(0), "Unspecified"},
          Case{AdErrorCode::DisplayFailed, "DisplayFailed"}, Case{AdError(-7), "-7"}, Case{AdError(1000), "1000"}}) {
        EXPECT_EQ(c.error.CodeName(), c.text);
    }
}

} // namespace
} // namespace bistro::testing
