#pragma once

#include "engine/prefs/PrefStore.h"

#include <cstdint>
#include <string_view>

namespace bistro {

/// The game's door to the preference store: static calls that forward to the store the runner installed.
/// With none installed, writes land in a process-wide memory-only store and reads see them, so game code
/// never needs a null check; nothing written there reaches a file. Main thread only.
class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    /// Makes `store` the one every call forwards to; nullptr returns to the memory-only fallback. The caller keeps
    /// ownership and the store must outlive its installation.
    static void Install(PrefStore* store);
    /// The installed store, or nullptr when none is (the fallback is never returned, so nobody flushes it).
    static PrefStore* Current();

    /// The int under `key` in the current store, or `defaultValue` when it has none.
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    /// The float under `key` in the current store, or `defaultValue` when it has none or it is not finite.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    /// Sets the int under `key` in the current store; seen by the next read at once, saved at the store's next flush.
    static void SetInt(std::string_view key, std::int32_t value);
    /// Sets the float under `key` in the current store; seen by the next read at once, saved at the store's next flush.
    static void SetFloat(std::string_view key, float value);
};

} // namespace bistro
