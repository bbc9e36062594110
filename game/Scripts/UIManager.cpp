#include "game/Scripts/UIManager.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/core/TextForm.h"
#include "engine/core/World.h"
#include "engine/data/Present.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Validation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ImageTweens.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/ApplovinAdManager.h"
#include "game/Scripts/AudioManager.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"

namespace bistro {
namespace {

constexpr int kOrderLines = 2;
// Shorter than the tween for gained XP, since at load the bar only has to catch up with the stored
// value.
constexpr float kStartXPSeconds = 0.1f;
constexpr float kXPSeconds = 0.5f;
// Game time, not real time: it elapses only while the time scale is above 0.
constexpr float kRestartDelaySeconds = 3.0f;
constexpr float kFreeCurrencyReward = 200.0f;

// The free-currency button's reward, made at the first press that finds the ad manager and kept for the run.
std::function<void()> freeCurrencyReward;
// The quietest slider value with a finite level; anything at or below it (0 included) is the mixer's silence.
constexpr float kSilentVolume = 0.0001f;

// Amplitude to decibels; 20 log10(0) would hand the mixer minus infinity.
float VolumeToDecibels(float volume) {
    // The negated comparison also sends NaN to silence, which a plain `volume <= kSilentVolume`
    // would let through to the logarithm.
    if (!(volume > kSilentVolume)) {
        return AudioMixer::MinDecibels;
    }
    // Full volume 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB, so equal slider steps are
    // not equal steps in decibels.
    return 20.0f * std::log10(volume);
}

// A sheet shows a drink line and a food line; labels past those two stay as the scene has them.
void CheckOrderLines(const UIManager& ui, const std::vector<Ref<Text>>& labels, ValidationReport& report) {
    if (labels.size() < kOrderLines) {
        report.Error(FieldName(ui, &labels) + " has " + ToText(static_cast<int>(labels.size())) +
                     " labels; it needs at least " + ToText(kOrderLines) + " (a drink line and a food line)");
    }
}

} // namespace

// Both are statics and survive a scene load. They are cleared together here so that a new run
// neither sees the previous run's interface nor reuses its reward function.
BISTRO_ON_NEW_RUN([] {
    UIManager::ResetForNewRun();
    freeCurrencyReward = nullptr;
});

void UIManager::Reflect(Reflector<UIManager>& r) {
    BISTRO_FIELDS(r, notificationObject, notificationText, movementUI, takeOrderPanel, cookingPanel, cleaningDonePanel,
                  gameplayPanel, customerReviewPanel, mainMenuPanel, loadingPanel, dailyRewardPanel, settingPanel,
                  exitPanel, pausePanel, fadeEffectAnimation, reticle, pauseButton, orderID, orderName, orderPrice,
                  orderQuantity, orderTotalPrice, orderTakingData, orderPreparingData, orderServingData, wrongOrderData,
                  waitForYourTurnData, takeOrderButton, serveOrderButton, cleanDishesData, userCleaningDishesData,
                  ratingData, droppedRatingData, collectUtensilData, drinkOrderUI, foodOrderUI,
                  displayCurrentTakedOrder, softCurrencyBG, xpBG, ratingBar, mainCustomerWaitingBar, drinkReadyToggle,
                  foodReadyToggle, currentDrinkToPrepare, currentFoodToPrepare, currentDrinkStepDetail,
                  currentFoodStepDetail, userCurrency, finalTotalEarningText, customerTip, currentcustomerTipText,
                  playerLevelText, xpBar, gameAudioMixer, musicSlider, soundSlider, globalVolume, gameStartCutscene);
    BISTRO_METHODS(r, PlayButton, PauseButton, ResumeButton, HomeButton, RestartButton, SettingOpenButton,
                   SettingCloseButton, OnDailyRewardPanel, OffDailyRewardPanel, ExitOpenButton, ExitNoButton,
                   ExitYesButton, GetFreeCurrencyButton, OnMusicSlider, OnSoundSlider, OnGameStartCutsceneEnd,
                   LoadTheGameplay);
    r.Check([](const UIManager& ui, ValidationReport& report) {
        CheckOrderLines(ui, ui.orderName, report);
        CheckOrderLines(ui, ui.orderPrice, report);
        CheckOrderLines(ui, ui.orderQuantity, report);
        CheckOrderLines(ui, ui.orderTotalPrice, report);
        if (ui.customerTip.empty()) {
            report.Error("customerTip is empty; the tip roll needs at least one entry");
        }
    });
}

// There is no check for an earlier instance: the newest one simply takes over the static, which is
// what a reload of the scene needs.
void UIManager::Awake() { instance_ = Ref<UIManager>(this); }

void UIManager::Start() {
    GM = Ref<GameManager>(GameManager::instance());
    if (!GM) {
        Log::Warning("UIManager: no GameManager in the scene");
    } else {
        Present(*GM, GM->prepareOrderScript, "the HUD waiting bar stays as it is");
    }

    ShowBalance();
    if (Present(*this, playerLevelText)) {
        playerLevelText->text = ToText(Data::PlayerLevel() + 1);
    }

    // The one tip roll of this scene load: every review collected here adds the same tip.
    if (customerTip.empty()) {
        Log::Warning("UIManager: customerTip is empty; the scene tip is 0");
        currentCustomerTip = 0;
        selectedTip = 0;
        if (Text* tip = currentcustomerTipText.Get()) {
            tip->text.clear();
        }
    } else {
        currentCustomerTip = Random::Range(0, static_cast<int>(customerTip.size()));
        selectedTip = customerTip[static_cast<size_t>(currentCustomerTip)];
        if (Present(*this, currentcustomerTipText)) {
            currentcustomerTipText->text = ToText(selectedTip);
        }
    }

    if (Present(*this, xpBar)) {
        ImageTweens::FillAmount(this, *xpBar, Data::XP(), kStartXPSeconds);
    }
    // Remembered quietly: a scene without the bar is told so when a meal is served.
    if (const Image* bar = ratingBar.Get()) {
        ratingBarStartFill = bar->fillAmount();
    }

    // Stored as the cutscene starts, so a run that ends during it never shows it again.
    if (Data::FirstTimePlayCutscene() == 0) {
        Switch(*this, softCurrencyBG, false);
        Switch(*this, xpBG, false);
        Switch(*this, mainMenuPanel, false);
        Switch(*this, gameStartCutscene, true);
        if (GameManager* hub = GameManager::instance()) {
            Switch(*hub, hub->mainPlayer, false);
        }
        Data::FirstTimePlayCutscene(1);
    }

    // The opening fade shows only when the scene has the overlay on at load; this does not switch it on.
    if (Present(*this, fadeEffectAnimation)) {
        fadeEffectAnimation->Play("FadeEffect");
    }

    if (Volume* volume = globalVolume.Get(); volume && volume->TryGetDepthOfField()) {
        dof = Ref<Volume>(volume);
    }

    RestoreVolume(musicSlider, Data::Music(), "Music");
    RestoreVolume(soundSlider, Data::Sound(), "Sound");
}

// Polls the chain hub, tracker, customer every frame. Any missing link ends the call early and
// leaves the bar at its last fill instead of emptying it.
void UIManager::Update() {
    GameManager* hub = GM.Get();
    if (!hub) {
        return;
    }
    PrepareOrder* tracker = hub->prepareOrderScript.Get();
    if (!tracker) {
        return;
    }
    // The tracker keeps the customer after the order ends, so the bar follows it out until it is destroyed.
    AIController* customer = tracker->currentPreparingOrderAICustomer.Get();
    if (!customer) {
        return;
    }
    Image* source = customer->foodWaitingBarFill.Get();
    Image* bar = mainCustomerWaitingBar.Get();
    // Both images are needed; a customer without a waiting bar also leaves the HUD bar unchanged.
    if (source && bar) {
        bar->SetFillAmount(source->fillAmount());
    }
}

void UIManager::PlayTheFadeEffectAnim() {
    if (!Present(*this, fadeEffectAnimation)) {
        return;
    }
    fadeEffectAnimation->gameObject().SetActive(true);
    fadeEffectAnimation->Play("FadeEffect");
}

void UIManager::EnableDOF(bool enable) {
    if (Volume* volume = dof.Get()) {
        // The effect is looked up on each call and only the volume is remembered, so no pointer to
        // the effect is kept between calls.
        if (DepthOfField* effect = volume->TryGetDepthOfField()) {
            effect->active = enable;
        }
    }
}

void UIManager::AddXP(float xp) {
    Data::XP(Data::XP() + xp);
    const float stored = Data::XP();
    const bool full = stored >= 1.0f;
    Image* bar = Present(*this, xpBar) ? xpBar.Get() : nullptr;
    if (full) {
        // Two adds that both reach 1 inside one tween would each complete; only the first one still finds the XP
        // full, so a level is never granted twice for one filling.
        auto complete = [this] {
            if (Data::XP() >= 1.0f) {
                XPIsCompleted();
            }
        };
        if (bar) {
            ImageTweens::FillAmount(this, *bar, stored, kXPSeconds).OnComplete(complete);
        } else {
            // Without the bar the level still completes when its tween would have ended.
            Tween::DelayedCall(this, kXPSeconds, complete);
        }
        Log::Info("XP 1 fill");
    } else {
        if (bar) {
            ImageTweens::FillAmount(this, *bar, stored, kXPSeconds);
        }
        Log::Info("XP 0.5f fill");
    }
}

// Zeroes the stored XP before raising the level, which is what makes a second pending completion
// from AddXP find less than 1 and stop. The bar then tweens back to empty to match.
void UIManager::XPIsCompleted() {
    // The level completion starts the next level from 0, not from the excess over 1.
    Data::XP(0.0f);
    if (Image* bar = xpBar.Get()) {
        ImageTweens::FillAmount(this, *bar, 0.0f, kXPSeconds);
    }
    if (GameManager* hub = GM.Get()) {
        hub->IncreaseThePlayerLevel();
    } else {
        Log::Warning("UIManager: no GameManager to raise the level");
    }
}

void UIManager::PlayButton() {
    if (GameManager* hub = GameManager::instance()) {
        Switch(*hub, hub->mainMenuCamera, false);
    } else {
        Log::Warning("UIManager: no GameManager in the scene");
    }
    Switch(*this, mainMenuPanel, false);
    Switch(*this, gameplayPanel, true);
    ResetView(GameManager::instance());
    PlayButtonSound();
    PlayTheFadeEffectAnim();
    ShowInterstitial();
}

void UIManager::PauseButton() {
    Switch(*this, pausePanel, true);
    Switch(*this, gameplayPanel, false);
    world().time.timeScale = 0.0f;
    PlayButtonSound();
}

void UIManager::ResumeButton() {
    world().time.timeScale = 1.0f;
    Switch(*this, pausePanel, false);
    Switch(*this, gameplayPanel, true);
    PlayButtonSound();
}

void UIManager::HomeButton() {
    if (GameManager* hub = GameManager::instance()) {
        Switch(*hub, hub->mainMenuCamera, true);
    } else {
        Log::Warning("UIManager: no GameManager in the scene");
    }
    Switch(*this, mainMenuPanel, true);
    Switch(*this, pausePanel, false);
    Switch(*this, gameplayPanel, false);
    world().time.timeScale = 1.0f;
    PlayButtonSound();
    ShowInterstitial();
}

void UIManager::RestartButton() {
    // Running time first, so the wait is 3 s even when the game was paused.
    world().time.timeScale = 1.0f;
    // The loading screen replaces the pause menu: left up beneath it, its back-key resume would bring back the HUD,
    // whose pause would stop the clock this wait runs on.
    Switch(*this, pausePanel, false);
    Switch(*this, loadingPanel, true);
    Invoke("LoadTheGameplay", kRestartDelaySeconds);
    PlayButtonSound();
    ShowInterstitial();
}

// The load replaces this component too. The new scene's UIManager then goes through Awake and
// Start, which rebuild the HUD from the store, so only stored values carry over.
void UIManager::LoadTheGameplay() { SceneManager::LoadScene("Gameplay"); }

void UIManager::SettingOpenButton() {
    Switch(*this, settingPanel, true);
    Switch(*this, mainMenuPanel, false);
    PlayButtonSound();
}

void UIManager::SettingCloseButton() {
    Switch(*this, settingPanel, false);
    Switch(*this, mainMenuPanel, true);
    PlayButtonSound();
}

void UIManager::OnDailyRewardPanel() {
    Switch(*this, dailyRewardPanel, true);
    Switch(*this, mainMenuPanel, false);
    PlayButtonSound();
}

void UIManager::OffDailyRewardPanel() {
    Switch(*this, dailyRewardPanel, false);
    Switch(*this, mainMenuPanel, true);
    PlayButtonSound();
}

void UIManager::ExitOpenButton() {
    Switch(*this, exitPanel, true);
    Switch(*this, mainMenuPanel, false);
    PlayButtonSound();
}

void UIManager::ExitNoButton() {
    Switch(*this, exitPanel, false);
    Switch(*this, mainMenuPanel, true);
    PlayButtonSound();
}

void UIManager::ExitYesButton() {
    // This only requests the quit, so the sound call after it still runs.
    Application::Quit();
    PlayButtonSound();
}

void UIManager::GetFreeCurrencyButton() {
    if (ApplovinAdManager* ads = ApplovinAdManager::Instance()) {
        // The function captures nothing, neither this component nor the balance, so it can stay in
        // a static across scene loads. It reads the balance when it runs: with 150 at the press
        // and 50 spent before the reward, the result is 300, not 350.
        if (!freeCurrencyReward) {
            // Only the stored balance: the text catches up the next time a handler writes it.
            freeCurrencyReward = [] { Data::SoftCurreny(Data::SoftCurreny() + kFreeCurrencyReward); };
        }
        ads->ShowRewardedAd(freeCurrencyReward);
    }
    // The balance before any reward of this press.
    ShowBalance();
    PlayButtonSound();
}

void UIManager::OnMusicSlider() {
    if (!Present(*this, musicSlider)) {
        return;
    }
    Data::Music(musicSlider->value());
    ApplyVolume("Music", Data::Music());
}

void UIManager::OnSoundSlider() {
    if (!Present(*this, soundSlider)) {
        return;
    }
    Data::Sound(soundSlider->value());
    ApplyVolume("Sound", Data::Sound());
}

void UIManager::OnGameStartCutsceneEnd() {
    Switch(*this, softCurrencyBG, true);
    Switch(*this, xpBG, true);
    Switch(*this, mainMenuPanel, true);
    Switch(*this, gameStartCutscene, false);
    GameManager* hub = GM.Get();
    if (!hub) {
        Log::Warning("UIManager: no GameManager in the scene");
        return;
    }
    ResetView(hub);
    Switch(*hub, hub->mainPlayer, true);
}

void UIManager::Switch(const Component& owner, const Ref<GameObject>& object, bool on) {
    if (Present(owner, object)) {
        object->SetActive(on);
    }
}

void UIManager::PlayButtonSound() {
    // No audio manager is an accepted case and is not logged; the button then works without a
    // sound.
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayButtonSound();
    }
}

void UIManager::ShowInterstitial() {
    // As with the sound, a missing manager is passed over silently, so the menus work without
    // advertisements.
    if (ApplovinAdManager* ads = ApplovinAdManager::Instance()) {
        ads->ShowInterstitial();
    }
}

void UIManager::ResetView(GameManager* hub) {
    if (!hub) {
        return;
    }
    if (Present(*hub, hub->lookScript)) {
        hub->lookScript->ResetPlayerPosition();
    }
}

void UIManager::ShowBalance() {
    if (Present(*this, userCurrency)) {
        userCurrency->text = ToText(Data::SoftCurreny());
    }
}

void UIManager::ApplyVolume(const char* parameter, float volume) {
    if (!Present(*this, gameAudioMixer)) {
        return;
    }
    if (!gameAudioMixer->SetFloat(parameter, VolumeToDecibels(volume))) {
        Log::Warning(std::string("UIManager: the mixer exposes no parameter ") + parameter);
    }
}

void UIManager::RestoreVolume(const Ref<Slider>& slider, float stored, const char* parameter) {
    // The change handler would store the same value again; set the slider quietly and apply what it shows, which
    // is the stored value brought into the slider's range.
    if (Slider* s = slider.Get()) {
        // With a slider range of 0 to 1, a stored 1.5 shows as 1 and the mixer gets 0 dB. The
        // store itself is not corrected and keeps 1.5 until the slider is moved.
        s->SetValueWithoutNotify(stored);
        ApplyVolume(parameter, s->value());
    } else {
        // With no slider there is no range to bring the value into: a stored 1.5 reaches the mixer
        // as about +3.5 dB.
        ApplyVolume(parameter, stored);
    }
}

} // namespace bistro
