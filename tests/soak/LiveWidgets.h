#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bistro {
class GameObject;
class Selectable;
class World;
} // namespace bistro

namespace bistro::testing {

/// A widget a finger can reach now.
struct LiveWidget {
    /// The widget that takes a touch at its centre.
    Selectable* widget = nullptr;
    /// The object it sits on.
    GameObject* object = nullptr;
    /// The centre of its rectangle, in screen pixels from the bottom left.
    Vec2 centre;
};

/// The interface as a finger meets it between two frames.
class LiveWidgets {
public:
    /// Every active, enabled and interactable widget on a screen canvas whose centre a touch would reach (nothing
    /// drawn over it takes the touch first), in hierarchy order.
    static std::vector<LiveWidget> Find(World& world);
    /// "UI/MainMenuPanel/PlayButton": the names from the root down.
    static std::string PathOf(const GameObject& object);
};

} // namespace bistro::testing
