// Animator controller files, their clips loaded from the shipped assets: a controller that loads holds only indexes
// that its animators may follow without checking.
#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/data/Asset.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace bistro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUp();
    AssetDatabase assets(fuzz::ShippedAssets());
    std::string error;
    const std::shared_ptr<AnimatorController> controller = AnimatorController::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "anim/Fuzz.json", &assets, error);
    if (!controller) {
        return 0;
    }
    if (controller->layers.empty()) {
        fuzz::Fail("a controller loaded without layers");
    }
    // Counts are cast to int so that a negative index compares as negative instead of turning into
    // a large unsigned number.
    const int parameters = static_cast<int>(controller->parameters.size());
    for (const AnimatorLayer& layer : controller->layers) {
        // State indexes are local to their layer, so each layer is checked against its own count:
        // with three states, 0 to 2 are valid.
        const int states = static_cast<int>(layer.states.size());
        if (states == 0 || layer.defaultState < 0 || layer.defaultState >= states) {
            fuzz::Fail("a controller loaded with a layer whose default state is not one of its states");
        }
        for (const AnimatorTransition& t : layer.transitions) {
            // kAnyState is accepted only as a source; the target must be a real state of the same
            // layer.
            const bool fromOk = t.from == AnimatorTransition::kAnyState || (t.from >= 0 && t.from < states);
            if (!fromOk || t.to < 0 || t.to >= states) {
                fuzz::Fail("a controller loaded with a transition between states it does not have");
            }
            for (const AnimatorCondition& c : t.conditions) {
                // Parameters are shared by all layers, hence the one count taken before the loop.
                // In a controller without parameters, any condition fails here.
                if (c.parameter < 0 || c.parameter >= parameters) {
                    fuzz::Fail("a controller loaded with a condition on a parameter it does not have");
                }
            }
        }
    }
    return 0;
}
