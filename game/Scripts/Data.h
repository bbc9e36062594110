#pragma once

namespace bistro {

/// The player's saved progress: one property per value kept in the preference store, each under a key that is the
/// property's name. Getters read the store on every call (nothing is cached) and give the default when the key is
/// absent; setters write at once and never flush, which the engine does at the end of the frame.
class Data {
public:
    Data() = delete;

    /// The player's money balance (float "SoftCurreny", default 0).
    static float SoftCurreny();
    /// Sets the money balance.
    static void SoftCurreny(float value);

    /// Music volume, the music slider's value (float "Music", default 0.5).
    static float Music();
    /// Sets the music volume.
    static void Music(float value);

    /// Sound-effect volume, the sound slider's value (float "Sound", default 1).
    static float Sound();
    /// Sets the sound-effect volume.
    static void Sound(float value);

    /// 0 until the opening cutscene has been started once, then 1 (int "FirstTimePlayCutscene", default 0).
    static int FirstTimePlayCutscene();
    /// Sets the opening-cutscene mark.
    static void FirstTimePlayCutscene(int value);

    /// Fill of the XP bar, 0 to 1 (float "XP", default 0).
    static float XP();
    /// Sets the fill of the XP bar.
    static void XP(float value);

    /// The highest level a saved value reads as; far above any reachable level, far below the int range.
    static constexpr int MaxPlayerLevel = 999999;
    /// Number of levels gained, shown plus one (int "PlayerLevel", default 0); a stored value below 0 reads as 0,
    /// one above MaxPlayerLevel as MaxPlayerLevel.
    static int PlayerLevel();
    /// Sets the number of levels gained.
    static void PlayerLevel(int value);

    /// Menu id of the food of the most recently generated order (int "LastOrderFood", default 0).
    static int LastOrderFood();
    /// Sets the menu id of the last order's food.
    static void LastOrderFood(int value);

    /// Menu id of the drink of the most recently generated order (int "LastOrderDrink", default 0).
    static int LastOrderDrink();
    /// Sets the menu id of the last order's drink.
    static void LastOrderDrink(int value);

    /// 1 once the first dish washing of this run is complete; never saved, kept across scene loads, 0 at program start.
    static inline int IsFirstTimeInGame = 0;
};

} // namespace bistro
