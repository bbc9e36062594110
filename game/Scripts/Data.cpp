/*
 * Reads and writes the player's progress and settings in PlayerPrefs, with one key shared by each
 * getter and setter pair. The key strings also tie the code to existing saves: a changed key would
 * make the old value read as its default.
 */
#include "game/Scripts/Data.h"

#include "engine/core/Statics.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>

namespace bistro {

// A leftover 1 from an earlier run in the same process would make the sink skip its fixed dish
// set.
BISTRO_ON_NEW_RUN([] { Data::IsFirstTimeInGame = 0; });

float Data::SoftCurreny() { return PlayerPrefs::GetFloat("SoftCurreny", 0.0f); }
void Data::SoftCurreny(float value) { PlayerPrefs::SetFloat("SoftCurreny", value); }

float Data::Music() { return PlayerPrefs::GetFloat("Music", 0.5f); }
void Data::Music(float value) { PlayerPrefs::SetFloat("Music", value); }

float Data::Sound() { return PlayerPrefs::GetFloat("Sound", 1.0f); }
void Data::Sound(float value) { PlayerPrefs::SetFloat("Sound", value); }

int Data::FirstTimePlayCutscene() { return PlayerPrefs::GetInt("FirstTimePlayCutscene", 0); }
void Data::FirstTimePlayCutscene(int value) { PlayerPrefs::SetInt("FirstTimePlayCutscene", value); }

float Data::XP() { return PlayerPrefs::GetFloat("XP", 0.0f); }
void Data::XP(float value) { PlayerPrefs::SetFloat("XP", value); }

// The level indexes per-level tables, is shown plus one and is raised by one: a hand-edited negative or huge value
// must not reach them (2147483647 plus one overflows).
int Data::PlayerLevel() { return std::clamp(PlayerPrefs::GetInt("PlayerLevel", 0), 0, MaxPlayerLevel); }
// The value is stored without a limit, and the getter clamps it: after writing 1000000 the level
// reads as 999999, and after -5 as 0.
void Data::PlayerLevel(int value) { PlayerPrefs::SetInt("PlayerLevel", value); }

int Data::LastOrderFood() { return PlayerPrefs::GetInt("LastOrderFood", 0); }
void Data::LastOrderFood(int value) { PlayerPrefs::SetInt("LastOrderFood", value); }

int Data::LastOrderDrink() { return PlayerPrefs::GetInt("LastOrderDrink", 0); }
void Data::LastOrderDrink(int value) { PlayerPrefs::SetInt("LastOrderDrink", value); }

} // namespace bistro
