/*
 * Adds the interface's component types to the type registry, once per process however often it is
 * called.
 */
#include "engine/ui/UiModule.h"

#include "engine/data/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LookPad.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace bistro {

void RegisterUiModule() {
    // The lambda runs when the first call initialises this static, and concurrent first callers
    // wait for it. A new component type needs its own line inside.
    static const bool registered = [] {
        Types::Register<Canvas>();
        Types::Register<RectTransform>();
        Types::Register<Image>();
        Types::Register<Text>();
        Types::Register<Button>();
        Types::Register<Toggle>();
        Types::Register<Slider>();
        Types::Register<Joystick>();
        Types::Register<LookPad>();
        Types::Register<HoldButton>();
        return true;
    }();
    (void)registered;
}

} // namespace bistro
