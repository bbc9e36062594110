#pragma once

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/render/Volume.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace bistro {

class GameManager;

/// The gameplay scene's interface: the registry of every panel, prompt, label, bar and toggle the other parts of the
/// game switch and write, the HUD set-up at start (money, level, the tip roll, the XP bar, the opening cutscene on the
/// first run, the opening fade, the stored volumes), the XP bar with its hand-off to the level-up, and the menu
/// handlers that the scene binds to its buttons, sliders and the cutscene end.
class UIManager : public Component {
public:
    /// The interface of the loaded gameplay scene (the latest set up wins; absent once its scene is gone).
    static UIManager* instance() { return instance_.Get(); }

    /// The notification line.
    Ref<GameObject> notificationObject;
    /// The notification line's text (empty clears it).
    Ref<Text> notificationText;
    /// The on-screen movement controls, hidden while a prompt, station view or result panel is up.
    Ref<GameObject> movementUI;
    /// The frame of every seat prompt.
    Ref<GameObject> takeOrderPanel;
    /// The station work panel.
    Ref<GameObject> cookingPanel;
    /// The cleaning-done panel.
    Ref<GameObject> cleaningDonePanel;
    /// The HUD shown while playing.
    Ref<GameObject> gameplayPanel;
    /// The review panel with the order total.
    Ref<GameObject> customerReviewPanel;
    /// The main menu (hidden on the first run until the cutscene ends).
    Ref<GameObject> mainMenuPanel;
    /// The loading screen a restart shows until the scene is replaced.
    Ref<GameObject> loadingPanel;
    /// The daily-reward panel.
    Ref<GameObject> dailyRewardPanel;
    /// The settings panel with the two volume sliders.
    Ref<GameObject> settingPanel;
    /// The quit confirmation.
    Ref<GameObject> exitPanel;
    /// The pause menu.
    Ref<GameObject> pausePanel;
    /// The screen fade on the fade overlay, clip "FadeEffect"; the overlay hides itself at the clip's end.
    Ref<Animation> fadeEffectAnimation;
    /// The view-centre marker.
    Ref<GameObject> reticle;
    /// The HUD pause button.
    Ref<GameObject> pauseButton;
    /// The order sheet's heading (seat number).
    Ref<Text> orderID;
    /// Item names, one label per order line (at least 2: a drink line and a food line).
    std::vector<Ref<Text>> orderName;
    /// Unit prices, one label per order line (at least 2).
    std::vector<Ref<Text>> orderPrice;
    /// Quantities, one label per order line (at least 2).
    std::vector<Ref<Text>> orderQuantity;
    /// Line totals, one label per order line (at least 2).
    std::vector<Ref<Text>> orderTotalPrice;
    /// The take-order prompt's content.
    Ref<GameObject> orderTakingData;
    /// The order-in-preparation prompt.
    Ref<GameObject> orderPreparingData;
    /// The serving prompt's content.
    Ref<GameObject> orderServingData;
    /// The wrong-order prompt.
    Ref<GameObject> wrongOrderData;
    /// The wait-for-your-turn prompt.
    Ref<GameObject> waitForYourTurnData;
    /// The take-order button.
    Ref<GameObject> takeOrderButton;
    /// The serve button.
    Ref<GameObject> serveOrderButton;
    /// The clean-dishes prompt with the rating bar.
    Ref<GameObject> cleanDishesData;
    /// The dishes-still-to-wash prompt.
    Ref<GameObject> userCleaningDishesData;
    /// The rating shown while the rating bar drains.
    Ref<GameObject> ratingData;
    /// The rating once the bar has drained.
    Ref<GameObject> droppedRatingData;
    /// The collect-the-utensils prompt.
    Ref<GameObject> collectUtensilData;
    /// The order display's drink line.
    Ref<GameObject> drinkOrderUI;
    /// The order display's food line.
    Ref<GameObject> foodOrderUI;
    /// The taken order's display while it is prepared.
    Ref<GameObject> displayCurrentTakedOrder;
    /// The money display's backdrop (hidden while the opening cutscene plays).
    Ref<GameObject> softCurrencyBG;
    /// The XP bar's backdrop (hidden while the opening cutscene plays).
    Ref<GameObject> xpBG;
    /// The rating bar that drains after serving.
    Ref<Image> ratingBar;
    /// The rating bar's fill at the start step, where every served customer's rating starts (run-time).
    float ratingBarStartFill = 1.0f;
    /// The HUD waiting bar: follows the food wait of the customer whose order is in preparation.
    Ref<Image> mainCustomerWaitingBar;
    /// The drink-ready tick.
    Ref<Toggle> drinkReadyToggle;
    /// The food-ready tick.
    Ref<Toggle> foodReadyToggle;
    /// The drink to prepare (order line 0's name).
    Ref<Text> currentDrinkToPrepare;
    /// The food to prepare (order line 1's name).
    Ref<Text> currentFoodToPrepare;
    /// The drink's current step instruction; its object is switched too.
    Ref<Text> currentDrinkStepDetail;
    /// The food's current step instruction; its object is switched too.
    Ref<Text> currentFoodStepDetail;
    /// The money balance, in the general number form.
    Ref<Text> userCurrency;
    /// The order total (run-time, 0 at load; nothing resets it within a scene).
    float currentTotalOrderPrice = 0.0f;
    /// The order total on the review panel.
    Ref<Text> finalTotalEarningText;
    /// The tip table (at least one entry).
    std::vector<int> customerTip;
    /// The index of the tip drawn at start (run-time).
    int currentCustomerTip = 0;
    /// The scene tip, the value drawn at start; every review of this scene load adds it (run-time).
    int selectedTip = 0;
    /// Shows the scene tip.
    Ref<Text> currentcustomerTipText;
    /// Shows the stored level + 1.
    Ref<Text> playerLevelText;
    /// The XP bar, filled to the stored XP.
    Ref<Image> xpBar;
    /// The mixer whose exposed parameters "Music" and "Sound" the sliders drive, in decibels.
    AssetRef<AudioMixer> gameAudioMixer;
    /// The music volume, 0..1; bound to OnMusicSlider.
    Ref<Slider> musicSlider;
    /// The sound volume, 0..1; bound to OnSoundSlider.
    Ref<Slider> soundSlider;
    /// The scene's global post-processing volume; its depth-of-field effect, if any, is what EnableDOF switches.
    Ref<Volume> globalVolume;
    /// The opening cutscene, switched on at start on the very first run.
    Ref<GameObject> gameStartCutscene;

    /// Publishes the interface.
    void Awake() override;
    /// Sets up the HUD from the store: money, level, tip roll, XP bar, first-run cutscene, opening fade, the
    /// depth-of-field effect, and the sliders and mixer from the stored volumes.
    void Start() override;
    /// Copies the served customer's food-wait fill into the HUD waiting bar while that customer is alive; otherwise
    /// the bar keeps its value.
    void Update() override;

    /// The screen fade: switches the fade overlay on, then plays "FadeEffect".
    void PlayTheFadeEffectAnim();
    /// Switches the depth-of-field effect; does nothing when the global volume holds none.
    void EnableDOF(bool enable);
    /// Adds `xp` to the stored XP and tweens the bar to it over 0.5 s; reaching 1 completes a level when the
    /// tween ends (stored XP 0, the level raised).
    void AddXP(float xp);

    // Menu handlers, bound in the scene. Those that change the time scale name it.
    /// Menu camera and main menu off, HUD on, view reset, sound, fade, then an interstitial.
    void PlayButton();
    /// Pause menu on, HUD off, time scale 0, sound.
    void PauseButton();
    /// Time scale 1, pause menu off, HUD on, sound.
    void ResumeButton();
    /// Menu camera and main menu on, pause menu and HUD off, time scale 1, sound, an interstitial; the game goes on
    /// behind the menu.
    void HomeButton();
    /// Time scale 1, pause menu off and loading screen on, "Gameplay" loaded 3 s of game time later, sound, an
    /// interstitial.
    void RestartButton();
    /// Settings on, main menu off, sound.
    void SettingOpenButton();
    /// Settings off, main menu on, sound.
    void SettingCloseButton();
    /// Daily reward on, main menu off, sound.
    void OnDailyRewardPanel();
    /// Daily reward off, main menu on, sound.
    void OffDailyRewardPanel();
    /// Quit confirmation on, main menu off, sound.
    void ExitOpenButton();
    /// Quit confirmation off, main menu on, sound.
    void ExitNoButton();
    /// Requests the quit, then plays the sound.
    void ExitYesButton();
    /// Asks the ad manager for a rewarded advertisement paying 200 on its reward, refreshes the money text with the
    /// balance as it is now, then plays the sound.
    void GetFreeCurrencyButton();
    /// Stores the music slider's value and sets the mixer's "Music" to it in decibels (-80 dB at 0.0001 or less).
    void OnMusicSlider();
    /// Stores the sound slider's value and sets the mixer's "Sound" to it in decibels (-80 dB at 0.0001 or less).
    void OnSoundSlider();
    /// Ends the opening cutscene: backdrops and main menu on, cutscene off, view reset, player on; no sound.
    void OnGameStartCutsceneEnd();

    static void Reflect(Reflector<UIManager>& r);
    /// A new run of the program starts with no interface.
    static void ResetForNewRun() { instance_ = nullptr; }

private:
    /// The level completion, run when the bar's tween to a full XP ends: stored XP 0, bar to 0, level raised.
    void XPIsCompleted();
    /// Loads "Gameplay" in place of this scene at the end of the frame; run by name from the restart.
    void LoadTheGameplay();
    /// Sets `object`, a field of `owner`, on or off; a missing one warns once with the field's own name.
    static void Switch(const Component& owner, const Ref<GameObject>& object, bool on);
    /// The button sound of the persistent audio singleton, when there is one.
    static void PlayButtonSound();
    /// Shows a loaded interstitial through the ad manager, when there is one.
    static void ShowInterstitial();
    /// Puts the view camera back on the player's body through the scene hub.
    static void ResetView(GameManager* hub);
    /// Writes the stored balance into the money text.
    void ShowBalance();
    /// Sets the mixer parameter to `volume` as decibels.
    void ApplyVolume(const char* parameter, float volume);
    /// Sets a slider from a stored volume without running its change handler, then applies what it shows.
    void RestoreVolume(const Ref<Slider>& slider, float stored, const char* parameter);

    /// The scene hub, cached at start.
    Ref<GameManager> GM;
    /// The volume holding the depth-of-field effect, taken at start when the global volume has one.
    Ref<Volume> dof;

    static inline Ref<UIManager> instance_;
};

} // namespace bistro
