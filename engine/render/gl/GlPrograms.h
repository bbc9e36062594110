#pragma once

namespace bistro {

/// The GL programs the renderer draws with, compiled into the current context, and where their per-draw values go
/// (-1 where a program lacks one). A program that does not compile or link is 0 and warns once. Needs the context
/// current for its whole life; one instance per context.
struct GlPrograms {
    /// A program lit by the scene's one light.
    struct Lit {
        unsigned id = 0;         ///< the program
        int viewProjection = -1; ///< the camera's view-projection matrix
        int light = -1;          ///< the unit direction toward the light
    };

    /// Compiles and links every program.
    GlPrograms();
    /// Frees the programs; the context must still be current.
    ~GlPrograms();
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;

    /// True when every program compiled and linked.
    bool ok() const;

    Lit faceted;                ///< boxes and planes, lit per vertex
    Lit curved;                 ///< spheres, cylinders and capsules, lit per pixel
    unsigned rim = 0;           ///< outlines: the hull pushed outward in clip space, unlit
    int rimViewProjection = -1; ///< the rim program's view-projection matrix
    int rimInflate = -1;        ///< the rim's width in clip units per axis
    unsigned flat = 0;          ///< triangles in their vertices' colours (billboards, arrows)
    int flatMatrix = -1;        ///< the flat program's one matrix
    unsigned blur = 0;          ///< one pass of the separable blur over a full-screen triangle
    int blurSource = -1;        ///< the texture unit of the blurred image
    int blurStep = -1;          ///< one tap's offset in texture units
};

} // namespace bistro
