#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The ears of the scene, on a camera (the main camera; a cutscene camera while the cutscene is on). The world's
/// audio system hears through one: the one enabled most recently among the enabled ones, so switching a cutscene's
/// camera on hands it the sound and switching it off hands it back.
class AudioListener : public Component {
public:
    /// Becomes the live listener.
    void OnEnable() override;
    /// Hands the sound back to the listener enabled before it that is still enabled (none: 2D at full volume).
    void OnDisable() override;
    /// True while this is the listener the world hears through.
    bool isLive() const;

    static void Reflect(Reflector<AudioListener>& r);
};

} // namespace bistro
