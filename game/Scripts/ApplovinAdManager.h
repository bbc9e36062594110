#pragma once

#include <functional>
#include <string>
#include <variant>

#include "engine/ads/AdService.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The game's advertising: a persistent singleton over the ad service. Once the service reports ready it keeps an
/// interstitial and a rewarded advertisement loaded (reloading after each showing, and after a failed load with a
/// delay of 2^min(6, n) s of game time for the n-th failure in a row), creates the banner and the rectangle, and
/// loads an app-open advertisement at the first request that finds none. It holds back the app-open advertisement a
/// return to the foreground would bring from the showing of an interstitial or rewarded one until 1.5 s of game time
/// after it is hidden. Callers reach it through Instance() and presence-test it.
class ApplovinAdManager : public Component {
public:
    /// A value SetEvent writes by its text form; monostate is an absent value.
    using EventValue = std::variant<std::monostate, bool, int, float, double, std::string>;

    /// The kept copy: set by the first copy's set-up, never cleared; absent once its object is destroyed.
    static ApplovinAdManager* Instance() { return instance_.Get(); }

    /// The interstitial's advertisement unit.
    std::string InterstitialAdUnitId = "ENTER_ANDROID_INTERSTITIAL_AD_UNIT_ID_HERE";
    /// The rewarded advertisement's unit.
    std::string RewardedAdUnitId = "ENTER_ANDROID_REWARD_AD_UNIT_ID_HERE";
    /// The banner's unit.
    std::string BannerAdUnitId = "ENTER_ANDROID_BANNER_AD_UNIT_ID_HERE";
    /// The banner's background colour (all 0 unless the scene sets it).
    Color BannerColor{0.0f, 0.0f, 0.0f, 0.0f};

    /// The first copy becomes the kept one and survives scene loads; any later copy destroys its own object.
    void Awake() override;
    /// Registers the initialised callback, then asks the service to initialise (once per run: the kept copy starts
    /// once).
    void Start() override;
    /// Back in the foreground and not held back: the app-open request. Going to the background does nothing.
    void OnApplicationPause(bool paused) override;

    /// Shows the loaded interstitial and holds the app-open advertisement back; with none loaded does nothing.
    void ShowInterstitial();
    /// Shows the loaded rewarded advertisement and keeps `onComplete` (replacing an earlier one) until its reward;
    /// with none loaded warns "Rewarded ad not ready" and drops `onComplete`.
    void ShowRewardedAd(std::function<void()> onComplete);
    /// Shows the loaded app-open advertisement, or asks for one to be loaded for a later request.
    void ShowAppOpenAdIfReady();

    /// Hides the banner if it was last asked to show, else shows it (bindable).
    void ToggleBannerVisibility();
    /// Hides the banner when it was last asked to show, logging "Banner ad hidden" (bindable).
    void HideBannerAd();
    /// Logs "[AdManager Event] <eventName>", with " | Param: <name> = <value>" when a parameter name is given.
    void SetEvent(const std::string& eventName, const std::string& parameterName, const EventValue& value);
    /// Switches `canvasObject` on or off and logs it; warns when the object is absent.
    void SetCanvas(const Ref<GameObject>& canvasObject, bool isActive);

    /// Registers the interstitial's handlers and loads the first one.
    void InitializeInterstitialAds();
    /// Registers the rewarded advertisement's handlers and loads the first one.
    void InitializeRewardedAds();
    /// Registers the banner's handlers, creates it at the bottom centre and sets its background colour.
    void InitializeBannerAds();
    /// Registers the app-open hidden handler; loads nothing.
    void InitializeAppOpenAD();
    /// Asks the service for an interstitial (also run by name from the retry).
    void LoadInterstitial();

    /// "Interstitial loaded"; the retry counter starts again.
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    /// Logs the error code and retries after the back-off.
    void OnInterstitialFailedEvent(const std::string& adUnitId, const AdError& error);
    /// Logs the error code and loads again at once.
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const AdError& error, const AdInfo& adInfo);
    /// "Banner ad loaded".
    void OnBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    /// Loads the next app-open advertisement at once.
    void OnAppOpenDismissedEvent(const std::string& adUnitId, const AdInfo& adInfo);

    static void Reflect(Reflector<ApplovinAdManager>& r);
    /// A new run of the program starts with no kept copy.
    static void ResetForNewRun() { instance_ = nullptr; }

private:
    /// Logs "MAX SDK Initialized" and sets the five formats up.
    void OnSdkInitialized(const AdConfiguration& configuration);
    /// Registers the rectangle's handlers and creates it at the top centre (it is never shown by the game).
    void InitializeMRecAds();
    /// Asks the service for a rewarded advertisement (also run by name from the retry).
    void LoadRewardedAd();
    /// The rectangle's counterpart of ToggleBannerVisibility; nothing calls it.
    void ToggleMRecVisibility();
    /// Waits `delay` s of game time, then lifts the app-open hold-back.
    Routine ResetAppOpenSuppression(float delay);
    /// Raises `counter`, logs `line` with the error code and calls `loader` by name after 2^min(6, counter) s.
    void RetryLoad(int& counter, const char* line, const AdError& error, const char* loader);

    void OnInterstitialDismissedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const AdError& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const AdError& error, const AdInfo& adInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward, const AdInfo& adInfo);
    void OnBannerAdFailedEvent(const std::string& adUnitId, const AdError& error);
    void OnBannerAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnMRecAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnMRecAdFailedEvent(const std::string& adUnitId, const AdError& error);
    void OnMRecAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);

    /// The installed service, or null after one warning naming `step`.
    static AdService* Service(const char* step);

    /// Failed interstitial loads since the last successful one.
    int interstitialRetryAttempt = 0;
    /// Failed rewarded loads since the last successful one.
    int rewardedRetryAttempt = 0;
    /// The banner was last asked to show.
    bool isBannerShowing = false;
    /// The rectangle was last asked to show.
    bool isMRecShowing = false;
    /// The rectangle's unit (scene data).
    std::string MRecAdUnitId = "ENTER_ANDROID_MREC_AD_UNIT_ID_HERE";
    /// The app-open advertisement's unit (scene data).
    std::string AppOpenAdUnitId = "ENTER_ANDROID_APPOPEN_AD_UNIT_ID_HERE";
    /// The callback of the rewarded advertisement last shown, until its reward arrives.
    std::function<void()> onRewardedCompleteCallback;
    /// Holds back the app-open advertisement on a return to the foreground.
    bool suppressAppOpenAd = false;

    static inline Ref<ApplovinAdManager> instance_;
};

} // namespace bistro
