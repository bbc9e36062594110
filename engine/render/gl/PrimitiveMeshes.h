#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace bistro {

/// The built-in shapes in GL buffers, drawn one at a time or many in one instanced call. A shape's vertices carry a
/// position (attribute 0) and a normal (1); the per-object values come from the instance attributes below: from a
/// buffer when drawn many at once, from the attributes' current values when drawn alone. On a software driver each
/// draw call costs far more than its vertices, so a frame's opaque objects go in one call per shape; and each
/// triangle costs the rasteriser's setup whatever its size, so the curved shapes come in coarser levels of detail for
/// objects drawn small. Needs the GL context current for its whole life.
class PrimitiveMeshes {
public:
    /// Shapes, one per MeshPrimitive.
    static constexpr size_t kShapes = 5;
    /// Levels of detail: 0 the finest.
    static constexpr size_t kLevels = 5;
    /// Attribute locations of the per-object values (the model matrix takes four, the normal matrix three).
    static constexpr unsigned kModelLocation = 2;
    static constexpr unsigned kNormalLocation = 6;
    static constexpr unsigned kColorLocation = 9;

    /// One object's values as the instance buffer holds them.
    struct Instance {
        float model[16];  ///< the model matrix, column-major
        float normal[9];  ///< the matrix carrying normals, column-major
        float color[4];   ///< the draw colour, straight alpha
        float depth;      ///< the origin's distance along the view, to order a batch (not read by the shaders)
        float padding[2]; ///< to a 128-byte stride
    };

    /// Uploads every shape into the current context.
    PrimitiveMeshes();
    /// Frees the GL objects; the context must still be current.
    ~PrimitiveMeshes();
    PrimitiveMeshes(const PrimitiveMeshes&) = delete;
    PrimitiveMeshes& operator=(const PrimitiveMeshes&) = delete;

    /// The values for an object drawn with `model` in `color`.
    static Instance MakeInstance(const Mat4& model, Color color);
    /// The coarsest level of `shape` whose outline stays within half a pixel of the true curve, for an object whose
    /// unit length spans `unitPixels` on screen along its longest axis.
    static size_t LevelFor(MeshPrimitive shape, float unitPixels);
    /// Draws `mesh` at `level` once with `instance` (a shape or level out of range draws nothing).
    void DrawOne(MeshPrimitive mesh, size_t level, const Instance& instance);
    /// Draws `mesh` at `level` once per entry of `instances`, in order, in one call.
    void DrawMany(MeshPrimitive mesh, size_t level, const std::vector<Instance>& instances);

private:
    struct Gpu {
        unsigned vao = 0;          ///< the shape alone: instance values are the attributes' current ones
        unsigned instancedVao = 0; ///< the shape with the instance buffer
        unsigned vbo = 0, ibo = 0, instances = 0;
        int count = 0;
    };
    std::array<std::array<Gpu, kLevels>, kShapes> meshes_{}; // by MeshPrimitive, then level
};

} // namespace bistro
