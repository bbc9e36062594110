#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace bistro {

/// The boot scene's loader: after a fixed wait it loads "Gameplay", which replaces the boot scene.
class Splash : public Component {
public:
    /// Starts the loading routine.
    void Start() override;

private:
    /// Waits 3 s of game time, starts the asynchronous load of "Gameplay" and waits frame by frame until it is done.
    Routine LoadTheGameplayAsync();
};

} // namespace bistro
