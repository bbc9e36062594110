#pragma once

namespace bistro {

/// Registers every interface component type (Canvas, RectTransform, Image, Text, Button, Toggle, Slider and the
/// on-screen controls Joystick, LookPad, HoldButton) so scene data can name them; idempotent.
void RegisterUiModule();

} // namespace bistro
