#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace bistro {

class PrepareOrder;

/// What the kitchen's zones, recipes and tools do to the interface and the order tracker in the same way: opening
/// and closing a station view, the notification line, the screen fade. Missing scene references are skipped with one
/// warning that names the field.
class StationView {
public:
    /// Switches `object`, a field of `owner`, on or off; a missing one warns once with the field's own name.
    static void Switch(const Component& owner, const Ref<GameObject>& object, bool on);
    /// The scene's order tracker, through the hub; null (one warning for `zone`) when there is none.
    static PrepareOrder* Tracker(const Component& zone);
    /// Writes `text` to the log as an information line and shows it on the notification line.
    static void Notify(std::string_view text);
    /// The screen fade, when the scene has an interface.
    static void Fade();
    /// After the station camera is on: the fade, movement controls off, work panel on, the order's recipe objects
    /// on, and the station's own step label shown (the food's for `food`, else the drink's) with the other hidden.
    static void Open(PrepareOrder& tracker, bool food);
    /// After the station camera is off: the HUD and its movement controls on, work panel off, the order's recipe
    /// objects off.
    static void Close(PrepareOrder& tracker);
};

} // namespace bistro
