#pragma once

namespace bistro {

/// Registers the render module's component types (Camera, VirtualCamera, CameraBrain, MeshRenderer, ParticleSystem,
/// Outline, OffscreenIndicator, Volume) and the material loader; calling it again does nothing.
void RegisterRenderModule();

} // namespace bistro
