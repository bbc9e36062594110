#include "engine/render/gl/PrimitiveMeshes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace bistro {
namespace {

constexpr float kPi = 3.14159265358979f;

struct MeshData {
    std::vector<float> vertices; // position xyz, normal xyz
    std::vector<uint32_t> indices;

    uint32_t Add(Vec3 p, Vec3 n) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<uint32_t>(vertices.size() / 6 - 1);
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { indices.insert(indices.end(), {a, b, c, a, c, d}); }

    /// Winds every triangle one way round its outward side (the side its vertices' normals point to), so that
    /// culling faces by winding drops exactly the faces turned away from the viewer.
    void Orient() {
        auto at = [&](uint32_t i, int k) { return vertices[static_cast<size_t>(i) * 6 + static_cast<size_t>(k)]; };
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
            const float ux = at(i1, 0) - at(i0, 0), uy = at(i1, 1) - at(i0, 1), uz = at(i1, 2) - at(i0, 2);
            const float vx = at(i2, 0) - at(i0, 0), vy = at(i2, 1) - at(i0, 1), vz = at(i2, 2) - at(i0, 2);
            const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
            float side = 0.0f;
            for (const uint32_t i : {i0, i1, i2}) {
                side += cx * at(i, 3) + cy * at(i, 4) + cz * at(i, 5);
            }
            if (side < 0.0f) {
                std::swap(indices[t + 1], indices[t + 2]);
            }
        }
    }
};

MeshData MakeBox() {
    MeshData m;
    const std::array<Vec3, 6> normals{Vec3::Right(), Vec3::Left(),    Vec3::Up(),
                                      Vec3::Down(),  Vec3::Forward(), Vec3::Back()};
    for (const Vec3 n : normals) {
        // Two axes across the face.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3::Right() : Vec3::Up();
        const Vec3 v = Cross(n, u);
        const Vec3 c = n * 0.5f;
        const uint32_t a = m.Add(c - u * 0.5f - v * 0.5f, n);
        const uint32_t b = m.Add(c + u * 0.5f - v * 0.5f, n);
        const uint32_t d = m.Add(c + u * 0.5f + v * 0.5f, n);
        const uint32_t e = m.Add(c - u * 0.5f + v * 0.5f, n);
        m.Quad(a, b, d, e);
    }
    return m;
}

// A sphere of radius r whose upper and lower halves sit `halfGap` above and below the origin (a capsule when > 0),
// in `slices` around and `stacks` (even, so the equator is a row and the capsule splits there) from pole to pole.
MeshData MakeRounded(float radius, float halfGap, int slices, int stacks) {
    MeshData m;
    for (int stack = 0; stack <= stacks + (halfGap > 0 ? 1 : 0); ++stack) {
        // With a gap, the equator row is emitted twice: once for each half.
        const int s = halfGap > 0 && stack > stacks / 2 ? stack - 1 : stack;
        const float lat = kPi * (0.5f - static_cast<float>(s) / stacks);
        const float offset = halfGap > 0 ? (stack <= stacks / 2 ? halfGap : -halfGap) : 0.0f;
        for (int slice = 0; slice <= slices; ++slice) {
            const float lon = 2.0f * kPi * static_cast<float>(slice) / slices;
            const Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            m.Add(n * radius + Vec3{0, offset, 0}, n);
        }
    }
    const int rows = stacks + (halfGap > 0 ? 1 : 0);
    for (int stack = 0; stack < rows; ++stack) {
        for (int slice = 0; slice < slices; ++slice) {
            const auto a = static_cast<uint32_t>(stack * (slices + 1) + slice);
            const auto b = static_cast<uint32_t>((stack + 1) * (slices + 1) + slice);
            // The rows at the poles are fans: their other triangle would have no area.
            if (stack == 0) {
                m.indices.insert(m.indices.end(), {a, b, b + 1});
            } else if (stack == rows - 1) {
                m.indices.insert(m.indices.end(), {a, b + 1, a + 1});
            } else {
                m.Quad(a, b, b + 1, a + 1);
            }
        }
    }
    return m;
}

MeshData MakeCylinder(int slices) {
    MeshData m;
    for (int slice = 0; slice <= slices; ++slice) {
        const float lon = 2.0f * kPi * static_cast<float>(slice) / slices;
        const Vec3 n{std::cos(lon), 0, std::sin(lon)};
        m.Add(n * 0.5f + Vec3{0, 0.5f, 0}, n);
        m.Add(n * 0.5f - Vec3{0, 0.5f, 0}, n);
    }
    for (int slice = 0; slice < slices; ++slice) {
        const auto a = static_cast<uint32_t>(slice * 2);
        m.Quad(a, a + 1, a + 3, a + 2);
    }
    for (const float side : {0.5f, -0.5f}) {
        const Vec3 n{0, side > 0 ? 1.0f : -1.0f, 0};
        const uint32_t centre = m.Add({0, side, 0}, n);
        for (int slice = 0; slice <= slices; ++slice) {
            const float lon = 2.0f * kPi * static_cast<float>(slice) / slices;
            m.Add({0.5f * std::cos(lon), side, 0.5f * std::sin(lon)}, n);
        }
        for (int slice = 0; slice < slices; ++slice) {
            const auto a = centre + 1 + static_cast<uint32_t>(slice);
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
    return m;
}

MeshData MakePlane() {
    MeshData m;
    const Vec3 n = Vec3::Up();
    m.Quad(m.Add({-0.5f, 0, -0.5f}, n), m.Add({0.5f, 0, -0.5f}, n), m.Add({0.5f, 0, 0.5f}, n),
           m.Add({-0.5f, 0, 0.5f}, n));
    return m;
}

void SetInstanceAttributes() {
    static constexpr auto kStride = static_cast<GLsizei>(sizeof(PrimitiveMeshes::Instance));
    auto attribute = [](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint column = 0; column < 4; ++column) {
        attribute(PrimitiveMeshes::kModelLocation + column, 4,
                  offsetof(PrimitiveMeshes::Instance, model) + column * 4 * sizeof(float));
    }
    for (GLuint column = 0; column < 3; ++column) {
        attribute(PrimitiveMeshes::kNormalLocation + column, 3,
                  offsetof(PrimitiveMeshes::Instance, normal) + column * 3 * sizeof(float));
    }
    attribute(PrimitiveMeshes::kColorLocation, 4, offsetof(PrimitiveMeshes::Instance, color));
}

void SetShapeAttributes(GLuint vbo, GLuint ibo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
}

// Slices around the curved shapes at each level of detail; the rounded ones have 16 stacks at the finest and half
// as many stacks as slices below it (an even count, as they need). The steps are close together: an object just too
// large on screen for one level takes the next, and each finer level costs the rasteriser far more triangles.
constexpr std::array<int, PrimitiveMeshes::kLevels> kSlicesAt{24, 20, 16, 12, 8};
// How far a coarser outline may fall inside the finest one, in pixels.
constexpr float kMaxErrorPixels = 0.25f;

MeshData MakeShape(MeshPrimitive shape, size_t level) {
    const int slices = kSlicesAt[level];
    const int stacks = level == 0 ? 16 : slices / 2;
    switch (shape) {
    case MeshPrimitive::Box:
        return MakeBox();
    case MeshPrimitive::Sphere:
        return MakeRounded(0.5f, 0.0f, slices, stacks);
    case MeshPrimitive::Cylinder:
        return MakeCylinder(slices);
    case MeshPrimitive::Capsule:
        return MakeRounded(0.25f, 0.25f, slices, stacks);
    case MeshPrimitive::Plane:
        return MakePlane();
    }
    return {};
}

} // namespace

PrimitiveMeshes::PrimitiveMeshes() {
    for (size_t shape = 0; shape < kShapes; ++shape) {
        for (size_t level = 0; level < kLevels; ++level) {
            MeshData data = MakeShape(static_cast<MeshPrimitive>(shape), level);
            data.Orient();
            Gpu& mesh = meshes_[shape][level];
            glGenBuffers(1, &mesh.vbo);
            glGenBuffers(1, &mesh.ibo);
            glGenBuffers(1, &mesh.instances);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                         data.vertices.data(), GL_STATIC_DRAW);
            glGenVertexArrays(1, &mesh.vao);
            glBindVertexArray(mesh.vao);
            SetShapeAttributes(mesh.vbo, mesh.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            glGenVertexArrays(1, &mesh.instancedVao);
            glBindVertexArray(mesh.instancedVao);
            SetShapeAttributes(mesh.vbo, mesh.ibo);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
            SetInstanceAttributes();
            glBindVertexArray(0);
            mesh.count = static_cast<int>(data.indices.size());
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

size_t PrimitiveMeshes::LevelFor(MeshPrimitive shape, float unitPixels) {
    // The curvature radius of a unit-scale shape: its outline is a polygon whose flats fall short of the true curve
    // by radius * (1 - cos(pi / slices)); a level is good enough while that stays within kMaxErrorPixels.
    float radius = 0.0f;
    switch (shape) {
    case MeshPrimitive::Sphere:
    case MeshPrimitive::Cylinder:
        radius = 0.5f;
        break;
    case MeshPrimitive::Capsule:
        radius = 0.25f;
        break;
    default:
        return 0;
    }
    const float pixels = radius * unitPixels;
    if (!(pixels >= 0.0f)) {
        return 0;
    }
    for (size_t level = kLevels; level-- > 1;) {
        if (pixels * (1.0f - std::cos(kPi / static_cast<float>(kSlicesAt[level]))) <= kMaxErrorPixels) {
            return level;
        }
    }
    return 0;
}

PrimitiveMeshes::~PrimitiveMeshes() {
    for (auto& levels : meshes_) {
        for (Gpu& m : levels) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteVertexArrays(1, &m.instancedVao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteBuffers(1, &m.instances);
        }
    }
}

PrimitiveMeshes::Instance PrimitiveMeshes::MakeInstance(const Mat4& model, Color color) {
    Instance instance{};
    std::copy(model.m, model.m + 16, instance.model);
    // The inverse transpose of the upper 3x3 part; its transpose is the inverse, read here by rows.
    const Mat4 inverse = model.Inverse();
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            instance.normal[column * 3 + row] = inverse(column, row);
        }
    }
    instance.color[0] = color.r;
    instance.color[1] = color.g;
    instance.color[2] = color.b;
    instance.color[3] = color.a;
    return instance;
}

void PrimitiveMeshes::DrawOne(MeshPrimitive mesh, size_t level, const Instance& instance) {
    const auto index = static_cast<size_t>(mesh);
    if (index >= meshes_.size() || level >= kLevels) {
        return;
    }
    const Gpu& gpu = meshes_[index][level];
    // The shape's own array object leaves the instance attributes disabled, so their current values apply.
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttrib4fv(kModelLocation + column, instance.model + column * 4);
    }
    for (GLuint column = 0; column < 3; ++column) {
        glVertexAttrib3fv(kNormalLocation + column, instance.normal + column * 3);
    }
    glVertexAttrib4fv(kColorLocation, instance.color);
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
}

void PrimitiveMeshes::DrawMany(MeshPrimitive mesh, size_t level, const std::vector<Instance>& instances) {
    const auto index = static_cast<size_t>(mesh);
    if (index >= meshes_.size() || level >= kLevels || instances.empty()) {
        return;
    }
    const Gpu& gpu = meshes_[index][level];
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instances);
    // A fresh store each time: the driver may still be drawing from the last one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(gpu.instancedVao);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
}

} // namespace bistro
