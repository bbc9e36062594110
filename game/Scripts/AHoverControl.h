#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Text.h"

namespace bistro {

class APickable;
class APlaceable;
class ATouchControl;
class GameManager;

/// The look-ray hover detector on the view: on every physics step it casts a ray straight ahead, names what the
/// player looks at on the hover label and lights outlines: an item while the hand is empty, a surface while it is
/// full. The touch control acts only while this has a target.
class AHoverControl : public Component {
public:
    /// The scene's hover control, stored at its set-up step (nothing of the game reads it).
    static AHoverControl* instance() { return instance_.Get(); }

    /// Physics layers of pickable items.
    LayerMask pickableMask;
    /// Physics layers of surfaces.
    LayerMask placeableMask;
    /// The hovered item, or absent.
    Ref<APickable> currentPickable;
    /// The hovered surface, or absent.
    Ref<APlaceable> currentPlaceable;
    /// Length of the hover ray, in units.
    float raycastDistance = 5.0f;
    /// The label under the reticle that names what is hovered.
    Ref<Text> hoverItemDetail;
    /// The hover ray has a target the touch control may act on.
    bool isHovering = false;

    /// Stores the instance.
    void Awake() override;
    /// The hover ray: the pickable layers first, then the surfaces.
    void FixedUpdate() override;

    /// Writes the hover label (nothing without one).
    void SetLabel(const std::string& text);

    static void Reflect(Reflector<AHoverControl>& r);
    static void ResetForNewRun() { instance_ = nullptr; }

private:
    /// A pickable collider is hit: hover it, while the hand is empty.
    void HoverPickable(GameManager* hub, ATouchControl* touch, GameObject& hit);
    /// A surface is hit: hover it while the hand is full; with the hand empty drop the hovered item.
    void HoverPlaceable(ATouchControl* touch, GameObject& hit);
    /// Nothing is hit: drop both targets and their outlines.
    void HoverNothing(ATouchControl* touch);

    static inline Ref<AHoverControl> instance_;
};

} // namespace bistro
