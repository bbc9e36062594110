#pragma once

#include <functional>
#include <string>

namespace bistro::testing {

class TestGame;

/// Loads the shipped "Gameplay" scene as a returning player meets it (the opening cutscene already seen), runs its
/// first frame of `dt` seconds, presses Play on the main menu and runs the frame that dispatches the press.
/// `beforeStart` runs between the load and that first frame, before any start step. False (and a failed test)
/// when the scene does not load or Play cannot be pressed.
bool StartGameplay(TestGame& game, double dt, const std::function<void()>& beforeStart = {});

/// The name of the virtual camera the main camera shows ("" for the player's own view).
std::string LiveView(const TestGame& game);

} // namespace bistro::testing
