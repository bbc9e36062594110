#pragma once

namespace bistro {

/// Registers the animation components (Animation, CutscenePlayer) and the clip loader; calling it again does nothing.
void RegisterAnimModule();

} // namespace bistro
