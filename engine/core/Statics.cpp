/*
 * Keeps a list of reset callbacks and runs them in registration order.
 */
#include "engine/core/Statics.h"

#include <vector>

namespace bistro {
namespace {
std::vector<std::function<void()>>& Resets() {
    // Built on first use, since static initialisers in other files may register first.
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

bool RunStatics::Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void RunStatics::NewRun() {
    for (auto& reset : Resets()) {
        reset();
    }
}

} // namespace bistro
