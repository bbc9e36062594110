#pragma once

namespace bistro {

/// Registers the animation components (Animation, CutscenePlayer, Animator) and the clip and controller loaders;
/// calling it again does nothing.
void RegisterAnimModule();

} // namespace bistro
