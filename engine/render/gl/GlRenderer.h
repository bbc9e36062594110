#pragma once

#include <memory>

namespace bistro {

class World;

/// Draws a world's 3D view with OpenGL 3.3 core: every enabled camera in increasing depth, the listed mesh renderers
/// as lit primitives in their draw colour (read every frame, so a colour change shows at once), rims around objects
/// whose Outline is enabled, particle systems as camera-facing billboards, off-screen indicators as arrows at the
/// screen edge, and a blur of the 3D view while a global depth-of-field effect is active. It reads the render
/// module's lists and never changes the world. Needs a current GL context for its whole life (libepoxy resolves the
/// entry points); one instance per context.
class GlRenderer {
public:
    /// Compiles the shaders and uploads the primitive meshes into the current context.
    GlRenderer();
    /// Frees the GL objects; the context must still be current.
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// True when every shader compiled and linked (false leaves Render drawing only the clear colour).
    bool ok() const;
    /// Draws `world` into the default framebuffer of `width` x `height` pixels (the viewport is set here).
    void Render(World& world, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bistro
