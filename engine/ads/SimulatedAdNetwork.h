#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdPresenter.h"
#include "engine/ads/AdService.h"
#include "engine/ads/AdSettings.h"

namespace bistro {

class ScriptedAdPresenter;

/// The default ad service: a network simulated in the process, as AdSettings describes it. Loads fill or fail after
/// a latency on real time, by script first and then by the fill rate; a show hands the advertisement to the
/// presenter and reports displayed, clicked, reward and hidden as the presenter drives it, or a display failure by
/// script, by rate, or when nothing is loaded (NotReady) or another advertisement is up (AlreadyShowing). With
/// `pauseOnShow` a showing raises the application pause step (true) when it goes up and (false) before its hidden
/// event. Requests made before initialisation wait for it. A load asked for while the unit is loading or loaded
/// changes nothing. Every call is recorded with the clocks of the frame it came in (for tests and diagnostics).
class SimulatedAdNetwork : public AdService {
public:
    /// One call the network received.
    struct Request {
        /// The call's name: "Initialize", "LoadInterstitial", "IsRewardedReady", "ShowAppOpen", "CreateBanner"...
        std::string call;
        std::string adUnitId;
        /// Real and game clocks, and the frame number, of the frame the call came in (its platform-event step).
        double realTime = 0.0;
        double gameTime = 0.0;
        int64_t frame = 0;
    };

    explicit SimulatedAdNetwork(AdSettings settings = {});
    ~SimulatedAdNetwork() override;

    /// Replaces the settings, scripts included; loads under way keep the outcome they drew.
    void Configure(AdSettings settings);
    const AdSettings& settings() const { return settings_; }
    /// Appends outcomes to a format's load or show script.
    void ScriptLoads(AdFormat format, const std::vector<AdOutcome>& outcomes);
    void ScriptShows(AdFormat format, const std::vector<AdOutcome>& outcomes);

    /// Puts advertisements on screen through `presenter` from now on; null goes back to the scripted one.
    void SetPresenter(std::unique_ptr<AdPresenter> presenter);
    AdPresenter& presenter() const { return *presenter_; }
    /// The scripted presenter while it is the one in use, else null.
    ScriptedAdPresenter* scriptedPresenter() const { return scripted_; }

    /// A tap on a loaded view or on the full-screen advertisement of this format that is up; queues its clicked
    /// event. False when there is nothing of the kind to tap.
    bool SimulateClick(AdFormat format, const std::string& adUnitId);

    /// True while a full-screen advertisement is up.
    bool showing() const { return showing_.has_value(); }
    /// The state of a created view, or null.
    const AdViewState* View(AdFormat format, const std::string& adUnitId) const;
    /// The calls received, oldest first (the latest few thousand).
    const std::deque<Request>& requests() const { return requests_; }
    /// The calls received under this name (optionally for one unit) still in the record.
    size_t CountRequests(std::string_view call, std::string_view adUnitId = {}) const;
    /// The latest call under this name, or null.
    const Request* LastRequest(std::string_view call) const;
    void ClearRequests() { requests_.clear(); }

    // AdService
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedReady(const std::string& adUnitId) override;
    void ShowRewarded(const std::string& adUnitId) override;
    void LoadAppOpen(const std::string& adUnitId) override;
    bool IsAppOpenReady(const std::string& adUnitId) override;
    void ShowAppOpen(const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, AdViewPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void CreateMRec(const std::string& adUnitId, AdViewPosition position) override;
    void ShowMRec(const std::string& adUnitId) override;
    void HideMRec(const std::string& adUnitId) override;
    /// Completes what is due (initialisation, loads), lets the presenter run, then delivers the queued events.
    void Pump(World& world) override;

private:
    enum class UnitState { Idle, Waiting, Loading, Loaded };
    struct Unit {
        AdFormat format;
        std::string id;
        UnitState state = UnitState::Idle;
        double due = 0.0;
        std::optional<int> failure; ///< drawn when the load was asked for
        bool created = false;       ///< views only
        AdViewState view;
    };
    struct Showing {
        uint64_t token;
        AdFormat format;
        std::string id;
        bool rewarded = false;
        bool paused = false; ///< raised the pause step when it went up, so it raises the return when it closes
    };

    void Record(std::string_view call, const std::string& adUnitId);
    Unit& UnitFor(AdFormat format, const std::string& adUnitId);
    Unit* FindUnit(AdFormat format, const std::string& adUnitId);
    const Unit* FindUnit(AdFormat format, const std::string& adUnitId) const;
    void Load(AdFormat format, const std::string& adUnitId);
    void StartLoad(Unit& unit);
    void FinishLoad(Unit& unit);
    bool Ready(AdFormat format, const std::string& adUnitId);
    void Show(AdFormat format, const std::string& adUnitId);
    void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position);
    void SetViewVisible(AdFormat format, const std::string& adUnitId, bool visible);
    void ViewChanged(const Unit& unit);
    std::optional<int> Draw(std::map<AdFormat, std::vector<AdOutcome>>& script, AdFormat format, double failureRate,
                            int failureCode);
    AdInfo InfoFor(AdFormat format, const std::string& adUnitId) const;
    void OnPresenterClick(uint64_t token);
    void OnPresenterReward(uint64_t token);
    void OnPresenterClosed(uint64_t token);
    void PostPause(bool paused);

    AdSettings settings_;
    std::mt19937 random_;
    std::unique_ptr<AdPresenter> presenter_;
    ScriptedAdPresenter* scripted_ = nullptr;
    std::vector<Unit> units_;
    std::optional<Showing> showing_;
    uint64_t nextShowing_ = 1;
    bool initialized_ = false;
    bool initializing_ = false;
    double initializedAt_ = 0.0;
    double realNow_ = 0.0;
    double gameNow_ = 0.0;
    int64_t frame_ = 0;
    std::deque<Request> requests_;
};

} // namespace bistro
