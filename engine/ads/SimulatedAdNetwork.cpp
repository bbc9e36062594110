/*
 * Imitates an ad-mediation service inside the game, with loads and showings that succeed or fail
 * by script or by seeded chance. Each pair of format and id has a unit that goes from idle,
 * through waiting if initialisation is not complete, to loading and loaded; a show or a failed
 * load makes it idle again. Calls change units at once but only queue their events. Pump refreshes
 * the clocks, finishes what is due, updates the presenter and last delivers the queue, so these
 * results reach handlers in the same frame. One full-screen showing exists at a time, and its
 * token ties presenter callbacks to it.
 */
#include "engine/ads/SimulatedAdNetwork.h"

#include <utility>

#include "engine/ads/ScriptedAdPresenter.h"
#include "engine/core/World.h"

namespace bistro {
namespace {

// Enough history for any test or a look at a session's recent traffic; older calls are dropped.
constexpr size_t kMaxRequests = 4096;
// Clock comparisons tolerate the rounding of summed frame deltas.
constexpr double kSlack = 1e-9;

const char* kNetworkName = "Simulated";

bool IsView(AdFormat format) { return format == AdFormat::Banner || format == AdFormat::MRec; }

} // namespace

// Members are initialised in declaration order, so settings_ has to stand before random_ in the
// class for the seed to be set. The null argument puts in the scripted presenter, so presenter_ is
// there before the first Pump.
SimulatedAdNetwork::SimulatedAdNetwork(AdSettings settings) : settings_(std::move(settings)), random_(settings_.seed) {
    SetPresenter(nullptr);
}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// Takes over the new scripts in place of what was left of the old ones and restarts the random
// draws. Loads already running keep their outcome and due time, and an advertisement the scripted
// presenter has up keeps its closing time.
void SimulatedAdNetwork::Configure(AdSettings settings) {
    settings_ = std::move(settings);
    random_.seed(settings_.seed);
    if (scripted_) {
        scripted_->SetShowSeconds(settings_.showSeconds);
        scripted_->SetGrantReward(settings_.grantReward);
    }
}

void SimulatedAdNetwork::ScriptLoads(AdFormat format, const std::vector<AdOutcome>& outcomes) {
    auto& script = settings_.loadScript[format];
    script.insert(script.end(), outcomes.begin(), outcomes.end());
}

void SimulatedAdNetwork::ScriptShows(AdFormat format, const std::vector<AdOutcome>& outcomes) {
    auto& script = settings_.showScript[format];
    script.insert(script.end(), outcomes.begin(), outcomes.end());
}

void SimulatedAdNetwork::SetPresenter(std::unique_ptr<AdPresenter> presenter) {
    // The showing belongs to the presenter that goes: it closes rather than staying up for ever.
    if (showing_) {
        OnPresenterClosed(showing_->token);
    }
    // Cleared before the assignment below destroys the old presenter; it stays null for a
    // presenter from the caller, which Configure then leaves alone.
    scripted_ = nullptr;
    if (!presenter) {
        auto scripted = std::make_unique<ScriptedAdPresenter>(settings_.showSeconds, settings_.grantReward);
        scripted_ = scripted.get();
        presenter = std::move(scripted);
    }
    presenter_ = std::move(presenter);
}

bool SimulatedAdNetwork::SimulateClick(AdFormat format, const std::string& adUnitId) {
    if (IsView(format)) {
        const Unit* unit = FindUnit(format, adUnitId);
        if (!unit || !unit->created || unit->state != UnitState::Loaded) {
            return false;
        }
        PostEvent(ViewEvents(format).clicked, adUnitId, InfoFor(format, adUnitId));
        return true;
    }
    if (!showing_ || showing_->format != format || showing_->id != adUnitId) {
        return false;
    }
    OnPresenterClick(showing_->token);
    return true;
}

const AdViewState* SimulatedAdNetwork::View(AdFormat format, const std::string& adUnitId) const {
    const Unit* unit = FindUnit(format, adUnitId);
    return unit && unit->created ? &unit->view : nullptr;
}

size_t SimulatedAdNetwork::CountRequests(std::string_view call, std::string_view adUnitId) const {
    size_t n = 0;
    for (const Request& r : requests_) {
        n += (r.call == call && (adUnitId.empty() || r.adUnitId == adUnitId)) ? 1 : 0;
    }
    return n;
}

const SimulatedAdNetwork::Request* SimulatedAdNetwork::LastRequest(std::string_view call) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->call == call) {
            return &*it;
        }
    }
    return nullptr;
}

// ---- calls ------------------------------------------------------------------------------------------------------

void SimulatedAdNetwork::Initialize() {
    Record("Initialize", {});
    // A repeated call after completion is answered with another event; one made while
    // initialisation is pending changes neither the deadline nor the number of events.
    if (initialized_) {
        PostEvent(onInitialized, AdConfiguration{});
        return;
    }
    if (!initializing_) {
        initializing_ = true;
        // realNow_ is the clock of the last Pump, so the latency counts from that frame. With a
        // latency of 0 the next Pump completes it.
        initializedAt_ = realNow_ + settings_.initializeLatency;
    }
}

// Like the other calls of this interface, it is recorded before anything is decided, so ignored
// and failing requests show in the history too.
void SimulatedAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    Record("LoadInterstitial", adUnitId);
    Load(AdFormat::Interstitial, adUnitId);
}

bool SimulatedAdNetwork::IsInterstitialReady(const std::string& adUnitId) {
    Record("IsInterstitialReady", adUnitId);
    return Ready(AdFormat::Interstitial, adUnitId);
}

void SimulatedAdNetwork::ShowInterstitial(const std::string& adUnitId) {
    Record("ShowInterstitial", adUnitId);
    Show(AdFormat::Interstitial, adUnitId);
}

void SimulatedAdNetwork::LoadRewarded(const std::string& adUnitId) {
    Record("LoadRewarded", adUnitId);
    Load(AdFormat::Rewarded, adUnitId);
}

bool SimulatedAdNetwork::IsRewardedReady(const std::string& adUnitId) {
    Record("IsRewardedReady", adUnitId);
    return Ready(AdFormat::Rewarded, adUnitId);
}

void SimulatedAdNetwork::ShowRewarded(const std::string& adUnitId) {
    Record("ShowRewarded", adUnitId);
    Show(AdFormat::Rewarded, adUnitId);
}

void SimulatedAdNetwork::LoadAppOpen(const std::string& adUnitId) {
    Record("LoadAppOpen", adUnitId);
    Load(AdFormat::AppOpen, adUnitId);
}

bool SimulatedAdNetwork::IsAppOpenReady(const std::string& adUnitId) {
    Record("IsAppOpenReady", adUnitId);
    return Ready(AdFormat::AppOpen, adUnitId);
}

void SimulatedAdNetwork::ShowAppOpen(const std::string& adUnitId) {
    Record("ShowAppOpen", adUnitId);
    Show(AdFormat::AppOpen, adUnitId);
}

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, AdViewPosition position) {
    Record("CreateBanner", adUnitId);
    CreateView(AdFormat::Banner, adUnitId, position);
}

void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    Record("SetBannerBackgroundColor", adUnitId);
    // The view may not have been created yet: the colour is stored and reaches the presenter when
    // CreateView runs, which leaves colour and visibility as they are.
    Unit& unit = UnitFor(AdFormat::Banner, adUnitId);
    unit.view.background = color;
    ViewChanged(unit);
}

void SimulatedAdNetwork::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner", adUnitId);
    SetViewVisible(AdFormat::Banner, adUnitId, true);
}

void SimulatedAdNetwork::HideBanner(const std::string& adUnitId) {
    Record("HideBanner", adUnitId);
    SetViewVisible(AdFormat::Banner, adUnitId, false);
}

void SimulatedAdNetwork::CreateMRec(const std::string& adUnitId, AdViewPosition position) {
    Record("CreateMRec", adUnitId);
    CreateView(AdFormat::MRec, adUnitId, position);
}

void SimulatedAdNetwork::ShowMRec(const std::string& adUnitId) {
    Record("ShowMRec", adUnitId);
    SetViewVisible(AdFormat::MRec, adUnitId, true);
}

void SimulatedAdNetwork::HideMRec(const std::string& adUnitId) {
    Record("HideMRec", adUnitId);
    SetViewVisible(AdFormat::MRec, adUnitId, false);
}

// ---- the frame ----------------------------------------------------------------------------------------------------

void SimulatedAdNetwork::Pump(World& world) {
    // The calls get no World, so they read these copies, which have to be refreshed before
    // anything below computes or compares a time.
    realNow_ = world.time.unscaledTime;
    gameNow_ = world.time.time;
    frame_ = world.time.frameCount;
    if (initializing_ && realNow_ + kSlack >= initializedAt_) {
        initializing_ = false;
        initialized_ = true;
        PostEvent(onInitialized, AdConfiguration{});
        // Loads asked for too early start their latency now. With initialisation completing at 2 s
        // and a load latency of 0.5 s, they are due at 2.5 s.
        for (Unit& unit : units_) {
            if (unit.state == UnitState::Waiting) {
                StartLoad(unit);
            }
        }
    }
    // By index: a presenter told of a loaded view may call back and add units.
    for (size_t i = 0; i < units_.size(); ++i) {
        if (units_[i].state == UnitState::Loading && realNow_ + kSlack >= units_[i].due) {
            FinishLoad(units_[i]);
        }
    }
    // Comes before the base call so that a close or reward reported here is delivered in this
    // frame.
    presenter_->Update(realNow_);
    AdService::Pump(world);
}

// ---- units --------------------------------------------------------------------------------------------------------

void SimulatedAdNetwork::Record(std::string_view call, const std::string& adUnitId) {
    requests_.push_back(Request{std::string(call), adUnitId, realNow_, gameNow_, frame_});
    if (requests_.size() > kMaxRequests) {
        requests_.pop_front();
    }
}

SimulatedAdNetwork::Unit* SimulatedAdNetwork::FindUnit(AdFormat format, const std::string& adUnitId) {
    for (Unit& unit : units_) {
        if (unit.format == format && unit.id == adUnitId) {
            return &unit;
        }
    }
    return nullptr;
}

const SimulatedAdNetwork::Unit* SimulatedAdNetwork::FindUnit(AdFormat format, const std::string& adUnitId) const {
    return const_cast<SimulatedAdNetwork*>(this)->FindUnit(format, adUnitId);
}

SimulatedAdNetwork::Unit& SimulatedAdNetwork::UnitFor(AdFormat format, const std::string& adUnitId) {
    if (Unit* unit = FindUnit(format, adUnitId)) {
        return *unit;
    }
    Unit& unit = units_.emplace_back();
    unit.format = format;
    unit.id = adUnitId;
    return unit;
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    Unit& unit = UnitFor(format, adUnitId);
    // A unit that is waiting, loading or loaded ignores the request: no new event is queued for it
    // and no scripted outcome is spent.
    if (unit.state != UnitState::Idle) {
        return;
    }
    // The outcome is settled at the request, not at the due time, so scripts are used in the order
    // of requests. A fillRate of 0.8 gives a failure rate of about 0.2.
    unit.failure = Draw(settings_.loadScript, format, 1.0 - settings_.fillRate, settings_.noFillCode);
    if (initialized_) {
        StartLoad(unit);
    } else {
        unit.state = UnitState::Waiting;
    }
}

void SimulatedAdNetwork::StartLoad(Unit& unit) {
    unit.state = UnitState::Loading;
    unit.due = realNow_ + settings_.loadLatency;
}

void SimulatedAdNetwork::FinishLoad(Unit& unit) {
    const AdInfo info = InfoFor(unit.format, unit.id);
    if (unit.failure) {
        unit.state = UnitState::Idle;
        const AdError error(*unit.failure, "simulated load failure");
        if (IsView(unit.format)) {
            PostEvent(ViewEvents(unit.format).loadFailed, unit.id, error);
        } else {
            PostEvent(FullScreenEvents(unit.format).loadFailed, unit.id, error);
        }
        return;
    }
    unit.state = UnitState::Loaded;
    if (IsView(unit.format)) {
        unit.view.loaded = true;
        ViewChanged(unit);
        PostEvent(ViewEvents(unit.format).loaded, unit.id, info);
    } else {
        PostEvent(FullScreenEvents(unit.format).loaded, unit.id, info);
    }
}

bool SimulatedAdNetwork::Ready(AdFormat format, const std::string& adUnitId) {
    const Unit* unit = FindUnit(format, adUnitId);
    return unit && unit->state == UnitState::Loaded;
}

void SimulatedAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    FullScreenAdEvents& events = FullScreenEvents(format);
    const AdInfo info = InfoFor(format, adUnitId);
    Unit* unit = FindUnit(format, adUnitId);
    if (!unit || unit->state != UnitState::Loaded) {
        PostEvent(events.displayFailed, adUnitId, AdError(AdErrorCode::NotReady, "no advertisement is loaded"), info);
        return;
    }
    // This refusal leaves the unit loaded, so it can still be shown once the current advertisement
    // closes.
    if (showing_) {
        PostEvent(events.displayFailed, adUnitId,
                  AdError(AdErrorCode::AlreadyShowing, "another advertisement is on screen"), info);
        return;
    }
    // Shown or not, the loaded advertisement is used up.
    unit->state = UnitState::Idle;
    if (auto failure = Draw(settings_.showScript, format, settings_.displayFailureRate, settings_.displayFailureCode)) {
        PostEvent(events.displayFailed, adUnitId, AdError(*failure, "simulated display failure"), info);
        return;
    }
    const uint64_t token = nextShowing_++;
    // Recorded before the presenter is called, since its callbacks are matched against this token.
    // The pause choice is kept with the showing, so the closing step matches the opening one even
    // if Configure changes pauseOnShow in between.
    showing_ = Showing{token, format, adUnitId, false, settings_.pauseOnShow};
    if (showing_->paused) {
        PostPause(true);
    }
    PostEvent(events.displayed, adUnitId, info);
    AdShowing showing;
    showing.format = format;
    showing.adUnitId = adUnitId;
    // The callbacks carry the token by value, so one that arrives after its showing ended does
    // nothing. They also hold `this`, so a presenter must not call them once the network is gone.
    showing.onClicked = [this, token] { OnPresenterClick(token); };
    showing.onReward = [this, token] { OnPresenterReward(token); };
    showing.onClosed = [this, token] { OnPresenterClosed(token); };
    // Comes last, so that a presenter that closes at once still has its hidden event queued after
    // displayed.
    presenter_->Show(std::move(showing), realNow_);
}

void SimulatedAdNetwork::CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
    Unit& unit = UnitFor(format, adUnitId);
    // Creating again replaces the view: its content is loaded afresh.
    unit.created = true;
    unit.view.position = position;
    unit.view.loaded = false;
    // Load accepts only idle units. Resetting the state also abandons a load under way, so only
    // the new one goes on to report a result.
    unit.state = UnitState::Idle;
    ViewChanged(unit);
    Load(format, adUnitId);
}

void SimulatedAdNetwork::SetViewVisible(AdFormat format, const std::string& adUnitId, bool visible) {
    // Asked before the view exists, the request is kept and holds once it is created.
    Unit& unit = UnitFor(format, adUnitId);
    unit.view.visible = visible;
    ViewChanged(unit);
}

void SimulatedAdNetwork::ViewChanged(const Unit& unit) {
    // Changes made before creation stay in the unit; the presenter is not told of a view that does
    // not exist yet.
    if (unit.created) {
        presenter_->UpdateView(unit.format, unit.id, unit.view);
    }
}

std::optional<int> SimulatedAdNetwork::Draw(std::map<AdFormat, std::vector<AdOutcome>>& script, AdFormat format,
                                            double failureRate, int failureCode) {
    // Scripted outcomes come first and use no random number. With NoFill and ok scripted and a
    // rate of 0, two loads give code 1 and success, and later ones succeed.
    if (auto it = script.find(format); it != script.end() && !it->second.empty()) {
        const AdOutcome outcome = it->second.front();
        it->second.erase(it->second.begin());
        return outcome.error;
    }
    // The draw is taken from [0, 1), so a rate of 1 fails each time; a rate of 0 skips the draw
    // and leaves the random sequence where it was.
    if (failureRate > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) < failureRate) {
        return failureCode;
    }
    return std::nullopt;
}

AdInfo SimulatedAdNetwork::InfoFor(AdFormat format, const std::string& adUnitId) const {
    return AdInfo{adUnitId, format, kNetworkName};
}

// ---- the showing --------------------------------------------------------------------------------------------------

void SimulatedAdNetwork::OnPresenterClick(uint64_t token) {
    if (showing_ && showing_->token == token) {
        PostEvent(FullScreenEvents(showing_->format).clicked, showing_->id, InfoFor(showing_->format, showing_->id));
    }
}

void SimulatedAdNetwork::OnPresenterReward(uint64_t token) {
    // A reward counts once per showing and only while it is up, so the presenter has to report it
    // before the close.
    if (!showing_ || showing_->token != token || showing_->format != AdFormat::Rewarded || showing_->rewarded) {
        return;
    }
    showing_->rewarded = true;
    if (settings_.rewardBeforeHidden) {
        PostEvent(rewardedEvents.rewardReceived, showing_->id, AdReward{settings_.rewardLabel, settings_.rewardAmount},
                  InfoFor(AdFormat::Rewarded, showing_->id));
    }
}

void SimulatedAdNetwork::OnPresenterClosed(uint64_t token) {
    if (!showing_ || showing_->token != token) {
        return;
    }
    // Moved out and cleared before anything is queued; a second close with the same token then
    // ends at the test above.
    const Showing closed = std::move(*showing_);
    showing_.reset();
    const AdInfo info = InfoFor(closed.format, closed.id);
    // The pause step is queued ahead of hidden, so handlers of hidden run after the world has been
    // told that the pause is over.
    if (closed.paused) {
        PostPause(false);
    }
    PostEvent(FullScreenEvents(closed.format).hidden, closed.id, info);
    if (closed.rewarded && !settings_.rewardBeforeHidden) {
        PostEvent(rewardedEvents.rewardReceived, closed.id, AdReward{settings_.rewardLabel, settings_.rewardAmount},
                  info);
    }
}

void SimulatedAdNetwork::PostPause(bool paused) {
    // Queued like the events, which gives it the World it needs and keeps its place among them.
    Post([paused](World& world) { world.ApplicationPause(paused); });
}

} // namespace bistro
