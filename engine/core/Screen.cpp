/*
 * Keeps one screen size for the whole process in two file-local integers; SetSize(0, 600) stores 1
 * by 600.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace bistro {
namespace {
int screenWidth = 1280;
int screenHeight = 720;
} // namespace

int Screen::width() { return screenWidth; }

int Screen::height() { return screenHeight; }

void Screen::SetSize(int width, int height) {
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

} // namespace bistro
