#pragma once

#include <functional>

namespace bistro {

/// Statics of game classes keep their values across scene loads, as on the device; only a new run of the
/// program resets them. Each class that keeps such a static registers how to reset it, and the test harness
/// calls `NewRun` to simulate a fresh start of the program in the same process.
class RunStatics {
public:
    /// Registers a reset; call it from a static initialiser of the class's .cpp (see BISTRO_ON_NEW_RUN).
    static bool Register(std::function<void()> reset);
    /// Runs every registered reset.
    static void NewRun();
};

} // namespace bistro

#define BISTRO_RUN_STATICS_CAT2(a, b) a##b
#define BISTRO_RUN_STATICS_CAT(a, b) BISTRO_RUN_STATICS_CAT2(a, b)
/// Registers a reset of this translation unit's run-time statics: BISTRO_ON_NEW_RUN([] { flag = 0; });
#define BISTRO_ON_NEW_RUN(fn)                                                                                          \
    [[maybe_unused]] static const bool BISTRO_RUN_STATICS_CAT(bistroNewRun_, __LINE__) =                               \
        ::bistro::RunStatics::Register(fn)
