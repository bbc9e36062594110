/*
 * Runs the game's advertisements through the installed ad service. Start subscribes to the service
 * and initialises it; the ready callback then registers handlers for each format, and from there
 * loading is driven by events: a hidden or failed advertisement leads to the next load for the
 * full-screen formats. The showing methods and the dismiss handlers share suppressAppOpenAd, which
 * OnApplicationPause reads, and a rewarded showing leaves its callback for the reward handler.
 * Each step looks the service up again and is skipped with a warning when there is none.
 */
#include "game/Scripts/ApplovinAdManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/TextForm.h"
#include "engine/core/World.h"

namespace bistro {
namespace {

// Seconds that both dismiss handlers pass to ResetAppOpenSuppression.
constexpr float kAppOpenHoldBackSeconds = 1.5f;
// Caps the retry delay at 2^6 = 64 s, however many loads fail in a row.
constexpr int kLongestBackOffExponent = 6;

// Turns the variant into text for SetEvent. An absent value gives an empty string, so the log line
// then ends after the equals sign.
std::string TextOf(const ApplovinAdManager::EventValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // The branch is chosen at compile time for each alternative, so ToText is needed just
            // for bool, int, float and double.
            if constexpr (std::is_same_v<V, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else {
                return ToText(v);
            }
        },
        value);
}

} // namespace

BISTRO_ON_NEW_RUN([] { ApplovinAdManager::ResetForNewRun(); });

void ApplovinAdManager::Reflect(Reflector<ApplovinAdManager>& r) {
    BISTRO_FIELDS(r, InterstitialAdUnitId, RewardedAdUnitId, BannerAdUnitId, MRecAdUnitId, AppOpenAdUnitId,
                  BannerColor);
    // LoadInterstitial and LoadRewardedAd are also named as strings in the load-failed handlers,
    // so renaming one means changing it there too.
    BISTRO_METHODS(r, ShowInterstitial, ShowAppOpenAdIfReady, ToggleBannerVisibility, HideBannerAd, LoadInterstitial,
                   LoadRewardedAd);
}

// Asks for the current service on each call instead of keeping a pointer, so callers must test the
// result every time. The step text goes into the warning and nowhere else.
AdService* ApplovinAdManager::Service(const char* step) {
    AdService* service = AdService::Current();
    if (!service) {
        Log::Warning(std::string("ApplovinAdManager: no ad service is installed; ") + step + " is skipped");
    }
    return service;
}

// ---- lifecycle ----------------------------------------------------------------------------------------------------

void ApplovinAdManager::Awake() {
    if (!instance_) {
        instance_ = Ref<ApplovinAdManager>(this);
        world().DontDestroyOnLoad(gameObject());
        return;
    }
    // A later copy (the scene that holds the manager loaded again) gives way; the engine starts no destroyed object.
    world().Destroy(gameObject());
}

void ApplovinAdManager::Start() {
    AdService* service = Service("the initialisation");
    if (!service) {
        return;
    }
    // Subscribed before Initialize, so a service that reports ready during that call is still
    // heard.
    service->onInitialized.Add(this, &ApplovinAdManager::OnSdkInitialized);
    service->Initialize();
}

// The format set-ups wait for this callback, so their own load and create requests do not go out
// before the service is ready.
void ApplovinAdManager::OnSdkInitialized(const AdConfiguration&) {
    Log::Info("MAX SDK Initialized");
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
    InitializeMRecAds();
    InitializeAppOpenAD();
}

void ApplovinAdManager::OnApplicationPause(bool paused) {
    if (!paused && !suppressAppOpenAd) {
        ShowAppOpenAdIfReady();
    }
}

// ---- requests -----------------------------------------------------------------------------------------------------

void ApplovinAdManager::ShowInterstitial() {
    AdService* service = Service("ShowInterstitial");
    if (!service || !service->IsInterstitialReady(InterstitialAdUnitId)) {
        return;
    }
    // Raised before the showing starts, so the flag already holds if the advertisement itself
    // pauses and resumes the application. OnInterstitialDismissedEvent starts the wait that lowers
    // it.
    suppressAppOpenAd = true;
    service->ShowInterstitial(InterstitialAdUnitId);
}

// Both early returns come before the move, so a callback stored by an earlier call stays in place
// when this request cannot be met.
void ApplovinAdManager::ShowRewardedAd(std::function<void()> onComplete) {
    AdService* service = Service("ShowRewardedAd");
    if (!service) {
        return;
    }
    if (!service->IsRewardedReady(RewardedAdUnitId)) {
        Log::Warning("Rewarded ad not ready");
        return;
    }
    // Stored before the showing, so the reward handler finds it however soon the reward arrives.
    onRewardedCompleteCallback = std::move(onComplete);
    suppressAppOpenAd = true;
    service->ShowRewarded(RewardedAdUnitId);
}

void ApplovinAdManager::ShowAppOpenAdIfReady() {
    AdService* service = Service("ShowAppOpenAdIfReady");
    if (!service) {
        return;
    }
    if (service->IsAppOpenReady(AppOpenAdUnitId)) {
        service->ShowAppOpen(AppOpenAdUnitId);
    } else {
        // This request shows nothing. As the set-up loads no app-open advertisement, the first
        // request of a run usually ends here and a later one does the showing.
        service->LoadAppOpen(AppOpenAdUnitId);
    }
}

// A coroutine: the handler that starts it carries on with the next load while the wait runs.
Routine ApplovinAdManager::ResetAppOpenSuppression(float delay) {
    co_await Seconds{delay};
    suppressAppOpenAd = false;
}

// ---- banner, rectangle and the log operations ---------------------------------------------------------------------

void ApplovinAdManager::ToggleBannerVisibility() {
    // The flag follows the request, whatever the service makes of it (also before the banner exists).
    if (AdService* service = Service("ToggleBannerVisibility")) {
        // The flag starts false, so the first call shows the banner and the second hides it.
        if (isBannerShowing) {
            service->HideBanner(BannerAdUnitId);
        } else {
            service->ShowBanner(BannerAdUnitId);
        }
    }
    isBannerShowing = !isBannerShowing;
}

void ApplovinAdManager::HideBannerAd() {
    // Goes by the last request, not by the service's state, so a second call in a row returns
    // without logging. With no service installed the flag still falls and the line is still
    // logged.
    if (!isBannerShowing) {
        return;
    }
    if (AdService* service = Service("HideBannerAd")) {
        service->HideBanner(BannerAdUnitId);
    }
    isBannerShowing = false;
    Log::Info("Banner ad hidden");
}

void ApplovinAdManager::ToggleMRecVisibility() {
    if (AdService* service = Service("ToggleMRecVisibility")) {
        if (isMRecShowing) {
            service->HideMRec(MRecAdUnitId);
        } else {
            service->ShowMRec(MRecAdUnitId);
        }
    }
    isMRecShowing = !isMRecShowing;
}

void ApplovinAdManager::SetEvent(const std::string& eventName, const std::string& parameterName,
                                 const EventValue& value) {
    // Built by concatenation: the names and values are data and never a format string.
    std::string line = "[AdManager Event] " + eventName;
    // An empty parameter name drops the value as well. Event "start" with parameter "level" and
    // value 3 gives "[AdManager Event] start | Param: level = 3".
    if (!parameterName.empty()) {
        line += " | Param: " + parameterName + " = " + TextOf(value);
    }
    Log::Info(line);
}

void ApplovinAdManager::SetCanvas(const Ref<GameObject>& canvasObject, bool isActive) {
    GameObject* object = canvasObject.Get();
    if (!object) {
        Log::Warning("SetCanvas called with null GameObject.");
        return;
    }
    object->SetActive(isActive);
    Log::Info("Canvas '" + object->name() + "' set to " + (isActive ? "Active" : "Inactive"));
}

// ---- format set-ups and loaders -----------------------------------------------------------------------------------

void ApplovinAdManager::InitializeInterstitialAds() {
    AdService* service = Service("InitializeInterstitialAds");
    if (!service) {
        return;
    }
    FullScreenAdEvents& e = service->interstitialEvents;
    e.loaded.Add(this, &ApplovinAdManager::OnInterstitialLoadedEvent);
    e.loadFailed.Add(this, &ApplovinAdManager::OnInterstitialFailedEvent);
    e.displayFailed.Add(this, &ApplovinAdManager::InterstitialFailedToDisplayEvent);
    e.hidden.Add(this, &ApplovinAdManager::OnInterstitialDismissedEvent);
    // Comes after the registrations, so the result of the first load reaches the handlers above.
    LoadInterstitial();
}

void ApplovinAdManager::InitializeRewardedAds() {
    AdService* service = Service("InitializeRewardedAds");
    if (!service) {
        return;
    }
    FullScreenAdEvents& e = service->rewardedEvents;
    e.loaded.Add(this, &ApplovinAdManager::OnRewardedAdLoadedEvent);
    e.loadFailed.Add(this, &ApplovinAdManager::OnRewardedAdFailedEvent);
    e.displayFailed.Add(this, &ApplovinAdManager::OnRewardedAdFailedToDisplayEvent);
    e.displayed.Add(this, &ApplovinAdManager::OnRewardedAdDisplayedEvent);
    e.clicked.Add(this, &ApplovinAdManager::OnRewardedAdClickedEvent);
    e.hidden.Add(this, &ApplovinAdManager::OnRewardedAdDismissedEvent);
    // The reward has its own event, apart from hidden; the stored callback hangs on this one and
    // not on the dismissal.
    e.rewardReceived.Add(this, &ApplovinAdManager::OnRewardedAdReceivedRewardEvent);
    LoadRewardedAd();
}

void ApplovinAdManager::InitializeBannerAds() {
    AdService* service = Service("InitializeBannerAds");
    if (!service) {
        return;
    }
    AdViewEvents& e = service->bannerEvents;
    e.loaded.Add(this, &ApplovinAdManager::OnBannerAdLoadedEvent);
    e.loadFailed.Add(this, &ApplovinAdManager::OnBannerAdFailedEvent);
    e.clicked.Add(this, &ApplovinAdManager::OnBannerAdClickedEvent);
    // The banner is created before its colour is set, since the colour applies to that unit's
    // banner. Nothing here asks for it to be shown, which agrees with isBannerShowing starting as
    // false.
    service->CreateBanner(BannerAdUnitId, AdViewPosition::BottomCenter);
    service->SetBannerBackgroundColor(BannerAdUnitId, BannerColor);
}

void ApplovinAdManager::InitializeMRecAds() {
    AdService* service = Service("InitializeMRecAds");
    if (!service) {
        return;
    }
    AdViewEvents& e = service->mrecEvents;
    e.loaded.Add(this, &ApplovinAdManager::OnMRecAdLoadedEvent);
    e.loadFailed.Add(this, &ApplovinAdManager::OnMRecAdFailedEvent);
    e.clicked.Add(this, &ApplovinAdManager::OnMRecAdClickedEvent);
    service->CreateMRec(MRecAdUnitId, AdViewPosition::TopCenter);
}

void ApplovinAdManager::InitializeAppOpenAD() {
    if (AdService* service = Service("InitializeAppOpenAD")) {
        // The single app-open event handled here. A failed load has no handler, so the next
        // ShowAppOpenAdIfReady that finds nothing ready asks again.
        service->appOpenEvents.hidden.Add(this, &ApplovinAdManager::OnAppOpenDismissedEvent);
    }
}

void ApplovinAdManager::LoadInterstitial() {
    if (AdService* service = Service("LoadInterstitial")) {
        service->LoadInterstitial(InterstitialAdUnitId);
    }
}

void ApplovinAdManager::LoadRewardedAd() {
    if (AdService* service = Service("LoadRewardedAd")) {
        service->LoadRewarded(RewardedAdUnitId);
    }
}

// Shared by the interstitial and rewarded formats; each passes its own counter by reference, so
// failures of one do not lengthen the other's delay.
void ApplovinAdManager::RetryLoad(int& counter, const char* line, const AdError& error, const char* loader) {
    counter = counter + 1;
    // The counter is raised first, so the first failure waits 2 s, the second 4 s, the sixth 64 s,
    // and the seventh again 64 s.
    const double retryDelay = std::pow(2.0, std::min(kLongestBackOffExponent, counter));
    Log::Info(line + error.CodeName());
    // The load is run later by its method name, so the string must match the method exactly.
    Invoke(loader, static_cast<float>(retryDelay));
}

// ---- handlers -----------------------------------------------------------------------------------------------------

void ApplovinAdManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
    Log::Info("Interstitial loaded");
    // After a success the next failure waits 2 s again, however long the delay had grown.
    interstitialRetryAttempt = 0;
}

void ApplovinAdManager::OnInterstitialFailedEvent(const std::string&, const AdError& error) {
    RetryLoad(interstitialRetryAttempt, "Interstitial failed to load with error code: ", error, "LoadInterstitial");
}

void ApplovinAdManager::InterstitialFailedToDisplayEvent(const std::string&, const AdError& error, const AdInfo&) {
    Log::Info("Interstitial failed to display with error code: " + error.CodeName());
    // Asks for a replacement without a delay and leaves the retry counter alone; if that load
    // fails, OnInterstitialFailedEvent applies the back-off.
    LoadInterstitial();
}

void ApplovinAdManager::OnInterstitialDismissedEvent(const std::string&, const AdInfo&) {
    Log::Info("Interstitial dismissed");
    // The hold-back is lifted after a wait, not here, so a return to the foreground that arrives
    // just after the advertisement closes does not bring an app-open one.
    StartCoroutine(ResetAppOpenSuppression(kAppOpenHoldBackSeconds));
    LoadInterstitial();
}

void ApplovinAdManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    Log::Info("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
}

void ApplovinAdManager::OnRewardedAdFailedEvent(const std::string&, const AdError& error) {
    RetryLoad(rewardedRetryAttempt, "Rewarded ad failed to load with error code: ", error, "LoadRewardedAd");
}

void ApplovinAdManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError& error, const AdInfo&) {
    Log::Info("Rewarded ad failed to display with error code: " + error.CodeName());
    LoadRewardedAd();
}

void ApplovinAdManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
    Log::Info("Rewarded ad displayed");
}

void ApplovinAdManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {
    Log::Info("Rewarded ad clicked");
}

void ApplovinAdManager::OnRewardedAdDismissedEvent(const std::string&, const AdInfo&) {
    Log::Info("Rewarded ad dismissed");
    // Same release as for the interstitial: ShowRewardedAd raised the flag and this wait lowers
    // it.
    StartCoroutine(ResetAppOpenSuppression(kAppOpenHoldBackSeconds));
    LoadRewardedAd();
}

// Runs the callback that ShowRewardedAd stored, at most once per showing. An advertisement hidden
// without a reward does not reach this handler, and its callback stays stored until a later
// showing replaces it.
void ApplovinAdManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
    Log::Info("Rewarded ad received reward");
    // Emptied before it runs, so a callback that asks for the next rewarded advertisement keeps the one it hands on.
    std::function<void()> callback = std::move(onRewardedCompleteCallback);
    // A moved-from std::function is valid but its content is unspecified, so it is emptied
    // explicitly.
    onRewardedCompleteCallback = nullptr;
    // Calling an empty std::function throws, so a showing requested without a callback, or a
    // second reward event, passes quietly.
    if (callback) {
        callback();
    }
}

void ApplovinAdManager::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) { Log::Info("Banner ad loaded"); }

// Just logs: banner failures do not go through RetryLoad, unlike those of the interstitial and
// rewarded formats.
void ApplovinAdManager::OnBannerAdFailedEvent(const std::string&, const AdError& error) {
    Log::Info("Banner ad failed to load with error code: " + error.CodeName());
}

void ApplovinAdManager::OnBannerAdClickedEvent(const std::string&, const AdInfo&) { Log::Info("Banner ad clicked"); }

void ApplovinAdManager::OnMRecAdLoadedEvent(const std::string&, const AdInfo&) { Log::Info("MRec ad loaded"); }

void ApplovinAdManager::OnMRecAdFailedEvent(const std::string&, const AdError& error) {
    Log::Info("MRec ad failed to load with error code: " + error.CodeName());
}

void ApplovinAdManager::OnMRecAdClickedEvent(const std::string&, const AdInfo&) { Log::Info("MRec ad clicked"); }

void ApplovinAdManager::OnAppOpenDismissedEvent(const std::string&, const AdInfo&) {
    if (AdService* service = Service("OnAppOpenDismissedEvent")) {
        // Loads ahead, so that the next return to the foreground can find an advertisement ready
        // instead of merely asking for one.
        service->LoadAppOpen(AppOpenAdUnitId);
    }
}

} // namespace bistro
