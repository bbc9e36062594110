#pragma once

namespace bistro {

/// The size of the screen in pixels (origin at the bottom left). Headless it is whatever the runner sets, 1280x720
/// unless told otherwise; windowed, the window's drawable size.
class Screen {
public:
    Screen() = delete;

    /// The screen's width in pixels.
    static int width();
    /// The screen's height in pixels.
    static int height();
    /// Sets the size the game sees; sizes below one pixel are raised to one, so layouts never divide by zero.
    static void SetSize(int width, int height);
};

} // namespace bistro
