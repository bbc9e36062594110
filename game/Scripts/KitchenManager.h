#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The kitchen's scene singleton; nothing reads it.
class KitchenManager : public Component {
public:
    /// The scene's kitchen (absent until its set-up step, and again once its scene is gone).
    static KitchenManager* instance() { return instance_.Get(); }

    /// The cooking station's zone object (unread).
    Ref<GameObject> cookTrigger;

    /// Publishes the kitchen.
    void Awake() override;

    static void Reflect(Reflector<KitchenManager>& r) { BISTRO_FIELDS(r, cookTrigger); }
    /// A new run of the program starts with no kitchen.
    static void ResetForNewRun() { instance_ = nullptr; }

private:
    static inline Ref<KitchenManager> instance_;
};

} // namespace bistro
