/*
 * Routes each preference read and write through Target(), which picks the installed store or a
 * process-wide fallback held in memory. Switching stores copies nothing: values written to the
 * fallback stay there and are seen again once no store is installed.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Log.h"

namespace bistro {
namespace {

struct PrefsState {
    PrefStore* installed = nullptr;
    PrefStore fallback;
    bool fallbackReported = false;
};

PrefsState& State() {
    // Built on first use, so calls made during static initialization elsewhere find it ready.
    static PrefsState state;
    return state;
}

PrefStore& Target() {
    PrefsState& s = State();
    if (s.installed != nullptr) {
        return *s.installed;
    }
    // Logs once per stretch without a store, not on every access.
    if (!s.fallbackReported) {
        s.fallbackReported = true;
        Log::Debug("No preference store installed; preferences are kept in memory only");
    }
    return s.fallback;
}

} // namespace

void PlayerPrefs::Install(PrefStore* store) {
    PrefsState& s = State();
    s.installed = store;
    // Report the fallback again if the game falls back to it after a store has come and gone.
    if (store != nullptr) {
        s.fallbackReported = false;
    }
}

PrefStore* PlayerPrefs::Current() { return State().installed; }

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Target().GetInt(key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Target().GetFloat(key, defaultValue); }

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Target().SetInt(key, value); }

void PlayerPrefs::SetFloat(std::string_view key, float value) { Target().SetFloat(key, value); }

} // namespace bistro
