#pragma once

#include <deque>
#include <functional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace bistro {

class World;

/// The events of one full-screen format. Each carries the advertisement unit id first.
struct FullScreenAdEvents {
    /// An advertisement finished loading and is ready to show.
    Event<const std::string&, const AdInfo&> loaded;
    /// A load ended without an advertisement.
    Event<const std::string&, const AdError&> loadFailed;
    /// A show request could not put the advertisement on screen; the loaded one is used up.
    Event<const std::string&, const AdError&, const AdInfo&> displayFailed;
    /// The advertisement is on screen.
    Event<const std::string&, const AdInfo&> displayed;
    /// The player tapped the advertisement.
    Event<const std::string&, const AdInfo&> clicked;
    /// The advertisement left the screen.
    Event<const std::string&, const AdInfo&> hidden;
    /// Rewarded only: the player earned the reward (before or after `hidden`, as the service orders them).
    Event<const std::string&, const AdReward&, const AdInfo&> rewardReceived;
};

/// The events of a banner or rectangle view.
struct AdViewEvents {
    /// The view's content finished loading.
    Event<const std::string&, const AdInfo&> loaded;
    /// The view's load ended without content; the view is not loaded again by itself.
    Event<const std::string&, const AdError&> loadFailed;
    /// The player tapped the view.
    Event<const std::string&, const AdInfo&> clicked;
};

/// The ad-mediation service game code talks to: initialisation, the three full-screen formats (load, ready test,
/// show) and the two views (create at a screen position, show, hide). Every call names the advertisement unit it is
/// for; the service may be called before it is initialised. Its events are never raised inside a call: they are
/// queued and delivered on the main thread in the frame's platform-event step (AdSystem pumps the installed service),
/// in the order the service queued them. Handlers register on the public event lists and are never removed for them.
class AdService {
public:
    AdService() = default;
    virtual ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    /// The service of this run, or null when none is installed (no advertisements).
    static AdService* Current();
    /// Makes `service` the one Current() returns (null uninstalls); the caller keeps ownership. A service that is
    /// destroyed while installed uninstalls itself.
    static void Install(AdService* service);

    /// Raised once initialisation has completed, with the service's configuration.
    Event<const AdConfiguration&> onInitialized;
    /// The events of each format.
    FullScreenAdEvents interstitialEvents;
    FullScreenAdEvents rewardedEvents;
    FullScreenAdEvents appOpenEvents;
    AdViewEvents bannerEvents;
    AdViewEvents mrecEvents;

    /// Starts initialisation; onInitialized follows.
    virtual void Initialize() = 0;
    /// True once initialisation has completed.
    virtual bool IsInitialized() const = 0;

    /// Starts loading an interstitial for the unit; `loaded` or `loadFailed` follows.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    /// True when an interstitial of the unit is loaded and not yet shown.
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    /// Shows the loaded interstitial (no placement, no custom data); `displayed` ... `hidden`, or `displayFailed`.
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    /// Starts loading a rewarded advertisement for the unit; `loaded` or `loadFailed` follows.
    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    /// True when a rewarded advertisement of the unit is loaded and not yet shown.
    virtual bool IsRewardedReady(const std::string& adUnitId) = 0;
    /// Shows the loaded rewarded advertisement; as an interstitial, plus `rewardReceived` when it is earned.
    virtual void ShowRewarded(const std::string& adUnitId) = 0;

    /// Starts loading an app-open advertisement for the unit; `loaded` or `loadFailed` follows.
    virtual void LoadAppOpen(const std::string& adUnitId) = 0;
    /// True when an app-open advertisement of the unit is loaded and not yet shown.
    virtual bool IsAppOpenReady(const std::string& adUnitId) = 0;
    /// Shows the loaded app-open advertisement; as an interstitial.
    virtual void ShowAppOpen(const std::string& adUnitId) = 0;

    /// Creates the unit's banner at a screen position, hidden, and starts loading it.
    virtual void CreateBanner(const std::string& adUnitId, AdViewPosition position) = 0;
    /// The colour behind the banner's content.
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    /// Puts the unit's banner on screen (asked before it exists, the request holds once it is created).
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    /// Takes the unit's banner off the screen.
    virtual void HideBanner(const std::string& adUnitId) = 0;

    /// Creates the unit's rectangle (MRec) view at a screen position, hidden, and starts loading it.
    virtual void CreateMRec(const std::string& adUnitId, AdViewPosition position) = 0;
    /// Puts the unit's rectangle on screen.
    virtual void ShowMRec(const std::string& adUnitId) = 0;
    /// Takes the unit's rectangle off the screen.
    virtual void HideMRec(const std::string& adUnitId) = 0;

    /// Runs in the frame's platform-event step: advances the service and delivers what was queued before this call
    /// began (what the handlers queue meanwhile waits for the next frame). Subclasses advance, then call the base.
    virtual void Pump(World& world);
    /// Deliveries waiting for the next pump.
    size_t QueuedCount() const { return queue_.size(); }

    /// The event lists of a full-screen format (Interstitial, Rewarded or AppOpen; a view format gives the
    /// interstitial's).
    FullScreenAdEvents& FullScreenEvents(AdFormat format);
    /// The event lists of a view format (Banner or MRec; a full-screen format gives the banner's).
    AdViewEvents& ViewEvents(AdFormat format);

protected:
    /// Queues a delivery for the next pump: raising an event, or an application pause step.
    void Post(std::function<void(World&)> delivery);
    /// Queues raising `event` with copies of `args`.
    template <class... A, class... V> void PostEvent(Event<A...>& event, V... args) {
        Post([&event, args...](World&) { event.Invoke(args...); });
    }

private:
    std::deque<std::function<void(World&)>> queue_;
};

} // namespace bistro
