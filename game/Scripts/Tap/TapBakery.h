#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/Scripts/Tap/Tap.h"

namespace bistro {

class Bakery;

/// The bakery's one tool: a tap slides the first pastry out to the plate, and when it arrives the food is finished.
/// Closing the station plays the slide backwards.
class TapBakery : public Tap {
public:
    /// The recipe this tool finishes.
    Ref<Bakery> currentBakery;
    /// The pastries the tap can move; the first one moves.
    std::vector<Ref<Transform>> moveableBakery;

    /// Remembers the local pose.
    void Awake() override;
    /// Takes the main camera.
    void Start() override;
    /// Polls touch 0 for a tap on this tool.
    void FixedUpdate() override;
    /// Clears the tap and plays the last slide backwards.
    void OnDisable() override;

    static void Reflect(Reflector<TapBakery>& r);

private:
    /// The slide out, or at once the finish when there is nothing to slide.
    void CheckTap();
    /// The bakery's food finish.
    void ToggleStepData();

    /// The entry of moveableBakery the tap moves (always the first).
    int selectRandomCroissant = 0;
    /// The last slide, kept past its end so the disable step can play it backwards.
    Tweener bakeryTween;
};

} // namespace bistro
