#include "engine/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Volume.h"
#include "engine/render/gl/Frustum.h"
#include "engine/render/gl/GlPrograms.h"
#include "engine/render/gl/PrimitiveMeshes.h"

namespace bistro {
namespace {

// ---- helpers ----------------------------------------------------------------------------------------------------

/// A stable pseudo-random unit-ish vector for a particle's emission number.
Vec3 Scatter(uint32_t n) {
    auto hash = [](uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352dU;
        x ^= x >> 15;
        x *= 0x846ca68bU;
        x ^= x >> 16;
        // The low 16 bits are mapped to -1..1: 0 gives -1 and 65535 gives 1.
        return static_cast<float>(x & 0xffff) / 65535.0f * 2.0f - 1.0f;
    };
    // Three seeds per particle that its neighbours do not share: n = 0 uses 1 to 3, n = 1 uses 4
    // to 6. The same n gives the same vector in each frame, so a particle keeps its direction
    // without being stored.
    return {hash(n * 3 + 1), hash(n * 3 + 2), hash(n * 3 + 3)};
}

// The determinant sign of an ordinary camera's view-projection (no mirroring scale), under which the outward faces
// of the primitives come out clockwise on screen: the frame is left-handed.
constexpr bool kStandardViewMirrors = false;

// The alive test is needed because a destroyed component stays in RenderWorld's lists until its
// disable step.
bool Visible(const Component& c) { return c.IsAlive() && c.enabled() && c.gameObject().activeInHierarchy(); }

// Seven packed floats. The attribute setup of flatVao in the constructor depends on this order and
// size, so change both together.
struct FlatVertex {
    float x, y, z, r, g, b, a;
};

void PushTriangle(std::vector<FlatVertex>& out, Vec3 a, Vec3 b, Vec3 c, Color color) {
    for (const Vec3 p : {a, b, c}) {
        out.push_back({p.x, p.y, p.z, color.r, color.g, color.b, color.a});
    }
}

/// Screen pixels (origin bottom left, as GL's window space) to clip space.
Mat4 PixelMatrix(int width, int height) {
    Mat4 m;
    // Pixel 0 maps to -1 and pixel width to +1: at a width of 1920, x = 960 becomes 960 * 2 / 1920
    // - 1 = 0.
    m(0, 0) = 2.0f / static_cast<float>(width);
    m(1, 1) = 2.0f / static_cast<float>(height);
    m(0, 3) = -1.0f;
    m(1, 3) = -1.0f;
    return m;
}

} // namespace

struct GlRenderer::Impl {
    GlPrograms programs;
    GLuint litInUse = 0; // the lit program bound last this camera, to switch only when the shape's kind changes
    std::unique_ptr<PrimitiveMeshes> meshes;
    /// How a batch's triangles are culled: the closed shapes drop the faces turned away from the viewer (which
    /// way round those are wound depends on mirroring), while planes and objects around the camera keep both.
    enum Facing : size_t { FrontClockwise, FrontCounterClockwise, BothSides, FacingCount };
    // This frame's opaque objects without an outline, by facing, shape and level of detail, each list drawn in one
    // call.
    std::array<std::array<std::array<std::vector<PrimitiveMeshes::Instance>, PrimitiveMeshes::kLevels>,
                          PrimitiveMeshes::kShapes>,
               FacingCount>
        batches;
    GLuint flatVao = 0, flatVbo = 0, blurVao = 0;
    // The off-screen target of the 3D view while it is blurred, and the half-blurred intermediate.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, pingFbo = 0, pingColor = 0;
    int targetWidth = 0, targetHeight = 0;
    // Triangles waiting for DrawFlat, which empties the list. World-space particles and
    // pixel-space indicators both use it, so one batch has to be drawn before the other is filled.
    std::vector<FlatVertex> flatVertices;

    /// True for the shapes lit per pixel.
    static bool Curved(MeshPrimitive mesh) {
        return mesh == MeshPrimitive::Sphere || mesh == MeshPrimitive::Cylinder || mesh == MeshPrimitive::Capsule;
    }

    /// Binds the lit program that draws `mesh`.
    void UseLit(MeshPrimitive mesh) {
        const GLuint program = Curved(mesh) ? programs.curved.id : programs.faceted.id;
        if (program != litInUse) {
            glUseProgram(program);
            litInUse = program;
        }
    }

    // Makes the blur targets fit the given size. An unchanged size keeps them; a new one rebuilds
    // them all, since the attachments must agree in size. It leaves framebuffer 0 bound, so the
    // caller has to bind its target afterwards.
    void EnsureTargets(int width, int height) {
        if (sceneFbo && width == targetWidth && height == targetHeight) {
            return;
        }
        FreeTargets();
        targetWidth = width;
        targetHeight = height;
        auto colourTexture = [&](GLuint& texture) {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Blur taps beyond the border repeat the edge pixel; with wrapping, colour from the
            // opposite side would bleed in.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        };
        colourTexture(sceneColor);
        colourTexture(pingColor);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        // The scene target needs stencil as well as depth, because the rims are masked by stencil.
        // The intermediate target gets neither: Blur draws into it with the depth test off.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        glGenFramebuffers(1, &pingFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, pingFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pingColor, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // May be called when no targets exist. Resetting the names to 0 prevents a second delete and
    // makes EnsureTargets build anew even at the same size.
    void FreeTargets() {
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteFramebuffers(1, &pingFbo);
        glDeleteTextures(1, &sceneColor);
        glDeleteTextures(1, &pingColor);
        glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = pingFbo = sceneColor = pingColor = sceneDepth = 0;
    }

    void DrawFlat(const Mat4& matrix) {
        if (flatVertices.empty()) {
            return;
        }
        glUseProgram(programs.flat);
        glUniformMatrix4fv(programs.flatMatrix, 1, GL_FALSE, matrix.Data());
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices.size() * sizeof(FlatVertex)),
                     flatVertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flatVertices.size()));
        glBindVertexArray(0);
        flatVertices.clear();
    }

    void DrawCamera(RenderWorld& rw, Camera& camera, int width, int height) {
        switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Skybox:
            glClearColor(0.55f, 0.70f, 0.86f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }
        const Mat4 projection = camera.ProjectionMatrix();
        const Mat4 viewProjection = projection * camera.WorldToCameraMatrix();
        // Screen pixels per world unit at a clip-space w of 1.
        const float pixelsAtUnitW = 0.5f * static_cast<float>(height) * std::abs(projection(1, 1));
        // The clip-space w of a model's origin: its distance along the view for a perspective camera.
        auto depthOf = [&](const Mat4& model) {
            return viewProjection(3, 0) * model(0, 3) + viewProjection(3, 1) * model(1, 3) +
                   viewProjection(3, 2) * model(2, 3) + viewProjection(3, 3);
        };
        auto levelOf = [&](MeshPrimitive shape, const Mat4& model) -> size_t {
            const float w = depthOf(model);
            if (!(w > 1e-3f)) {
                return 0;
            }
            return PrimitiveMeshes::LevelFor(shape, Frustum::LongestAxis(model) * pixelsAtUnitW / w);
        };

        // Objects under an enabled outline, looked up once per frame.
        std::unordered_set<const GameObject*> outlined;
        for (Outline* o : rw.outlines()) {
            if (Visible(*o)) {
                outlined.insert(&o->gameObject());
            }
        }
        auto outlineOf = [&](const GameObject& object) -> Outline* {
            for (const GameObject* g = &object; g; g = g->parent()) {
                if (outlined.contains(g)) {
                    return g->GetComponent<Outline>();
                }
            }
            return nullptr;
        };
        const Frustum frustum(viewProjection);
        // Winding flips once for a mirroring view and again for each mirroring object.
        const bool mirroredView = Frustum::Mirrors4(viewProjection) != kStandardViewMirrors;
        const Vec3 eye = camera.transform().position();
        const float nearMargin = 2.0f * std::max(camera.nearClipPlane, 0.0f);
        auto facingOf = [&](MeshPrimitive shape, const Mat4& model) {
            if (shape == MeshPrimitive::Plane) {
                return BothSides;
            }
            // From inside an object, or where the near plane cuts into it, its far side shows.
            const Vec3 centre = model.GetPosition();
            const float reach = Frustum::BoundingRadius(model) + nearMargin;
            if (!((eye - centre).SqrLength() > reach * reach)) {
                return BothSides;
            }
            return Frustum::Mirrors(model) != mirroredView ? FrontCounterClockwise : FrontClockwise;
        };

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE); // outlined and see-through objects show both sides
        // The stencil marks where outlined objects drew, for their rims; without any it is left off, which spares
        // the rasteriser a stencil test for every pixel.
        const bool stencil = !outlined.empty();
        if (stencil) {
            glEnable(GL_STENCIL_TEST);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glStencilMask(0xff);
        }

        const Vec3 light = Vec3{0.35f, 0.85f, -0.4f}.Normalized();
        for (const GlPrograms::Lit* program : {&programs.curved, &programs.faceted}) {
            glUseProgram(program->id);
            glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, viewProjection.Data());
            glUniform3f(program->light, light.x, light.y, light.z);
        }
        litInUse = programs.faceted.id;

        struct Rim {
            MeshPrimitive mesh;
            size_t level;
            Mat4 model;
            Outline* outline;
        };
        std::vector<Rim> rims;
        std::vector<std::pair<MeshRenderer*, Mat4>> transparent;
        for (auto& shapes : batches) {
            for (auto& levels : shapes) {
                for (auto& batch : levels) {
                    batch.clear();
                }
            }
        }
        for (MeshRenderer* r : rw.renderers()) {
            if (!Visible(*r)) {
                continue;
            }
            const Transform& t = r->transform();
            const Mat4 model = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
            Outline* outline = outlined.empty() ? nullptr : outlineOf(r->gameObject());
            // A rim reaches a few pixels past its object, so outlined objects are never culled.
            if (!outline && !frustum.MayContain(model)) {
                continue;
            }
            const Color color = r->DrawColor();
            if (color.a < 0.999f) {
                transparent.emplace_back(r, model);
                continue;
            }
            const size_t level = levelOf(r->mesh, model);
            if (outline) {
                glStencilFunc(GL_ALWAYS, 1, 0xff);
                UseLit(r->mesh);
                meshes->DrawOne(r->mesh, level, PrimitiveMeshes::MakeInstance(model, color));
                rims.push_back({r->mesh, level, model, outline});
                continue;
            }
            const auto shape = static_cast<size_t>(r->mesh);
            if (shape < PrimitiveMeshes::kShapes) {
                PrimitiveMeshes::Instance instance = PrimitiveMeshes::MakeInstance(model, color);
                instance.depth = depthOf(model);
                batches[facingOf(r->mesh, model)][shape][level].push_back(instance);
            }
        }
        if (stencil) {
            glStencilFunc(GL_ALWAYS, 0, 0xff);
        }
        // Nearest first: what they hide then fails the depth test before it is shaded.
        for (auto& shapes : batches) {
            for (auto& levels : shapes) {
                for (auto& batch : levels) {
                    std::stable_sort(batch.begin(), batch.end(),
                                     [](const auto& a, const auto& b) { return a.depth < b.depth; });
                }
            }
        }
        auto drawBatches = [&](bool round) {
            for (size_t facing = 0; facing < FacingCount; ++facing) {
                if (facing == BothSides) {
                    glDisable(GL_CULL_FACE);
                } else {
                    glEnable(GL_CULL_FACE);
                    glCullFace(GL_BACK);
                    glFrontFace(facing == FrontClockwise ? GL_CW : GL_CCW);
                }
                for (size_t shape = 0; shape < PrimitiveMeshes::kShapes; ++shape) {
                    const auto mesh = static_cast<MeshPrimitive>(shape);
                    if (Curved(mesh) != round) {
                        continue;
                    }
                    UseLit(mesh);
                    for (size_t level = 0; level < PrimitiveMeshes::kLevels; ++level) {
                        meshes->DrawMany(mesh, level, batches[facing][shape][level]);
                    }
                }
            }
        };
        // The flat-faced shapes first, as they cover most of the pixels (floor, walls, tables). Flushing after them
        // sets a software driver's rasteriser threads filling those while this thread sets up the curved shapes'
        // many small triangles.
        drawBatches(false);
        glFlush();
        drawBatches(true);
        glDisable(GL_CULL_FACE);

        // Rims: the inflated hull in the outline colour, only where the object itself did not draw.
        if (!rims.empty()) {
            glStencilFunc(GL_NOTEQUAL, 1, 0xff);
            glStencilMask(0x00);
            glUseProgram(programs.rim);
            glUniformMatrix4fv(programs.rimViewProjection, 1, GL_FALSE, viewProjection.Data());
            for (const Rim& r : rims) {
                const float w = std::max(r.outline->width, 0.0f);
                glUniform2f(programs.rimInflate, 2.0f * w / static_cast<float>(width),
                            2.0f * w / static_cast<float>(height));
                meshes->DrawOne(r.mesh, r.level, PrimitiveMeshes::MakeInstance(r.model, r.outline->color));
            }
            litInUse = 0;
            glStencilMask(0xff);
        }
        if (stencil) {
            glDisable(GL_STENCIL_TEST);
        }

        // See-through surfaces after the solid ones, without writing depth.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (!transparent.empty()) {
            glDepthMask(GL_FALSE);
            for (const auto& [r, model] : transparent) {
                UseLit(r->mesh);
                meshes->DrawOne(r->mesh, levelOf(r->mesh, model), PrimitiveMeshes::MakeInstance(model, r->DrawColor()));
            }
            glDepthMask(GL_TRUE);
        }

        DrawParticles(rw, camera, viewProjection);
        glDisable(GL_BLEND);
    }

    // Rebuilds each particle's place from its system's counters and adds a square facing the
    // camera to the shared batch. DrawCamera must have blending switched on already.
    void DrawParticles(RenderWorld& rw, Camera& camera, const Mat4& viewProjection) {
        // The squares are spanned by the camera's own axes, which is what turns them to the
        // viewer.
        const Vec3 right = camera.transform().right();
        const Vec3 up = camera.transform().up();
        for (ParticleSystem* p : rw.particleSystems()) {
            const int count = p->particleCount();
            // The rate test keeps the division below from meeting zero, and its negated form
            // rejects NaN as well.
            if (!Visible(*p) || count <= 0 || !(p->emissionRate > 0.0f)) {
                continue;
            }
            // The book keeps counts, not positions: particle k (0 the youngest) left the emitter k emission
            // intervals before the latest one, along a direction fixed by its emission number.
            const float interval = 1.0f / p->emissionRate;
            // With a rate of 10 and a time of 1.25 the interval is 0.1, sinceLast is 0.05 and
            // latest is 12; particle k = 3 then has an age of 0.35 and emission number 9.
            const float sinceLast = std::fmod(std::max(p->time(), 0.0f), interval);
            const auto latest = static_cast<uint32_t>(std::max(p->time(), 0.0f) * p->emissionRate);
            const Transform& t = p->transform();
            const Vec3 origin = t.position();
            const Vec3 forward = t.forward();
            const float half = std::max(p->startSize, 0.0f) * 0.5f;
            // k counts from the youngest, so the cap of 2000 drops the oldest particles.
            for (int k = 0; k < std::min(count, 2000); ++k) {
                const float age = sinceLast + static_cast<float>(k) * interval;
                // The scatter adds at most 0.35 per axis, too little to cancel a unit forward
                // vector, so the sum can be normalised. After that startSpeed alone sets the
                // speed. The subtraction may wrap below zero, which is well defined for unsigned
                // numbers.
                const Vec3 dir = (forward + Scatter(latest - static_cast<uint32_t>(k)) * 0.35f).Normalized();
                const Vec3 c = origin + dir * (p->startSpeed * age);
                const float life =
                    p->startLifetime > 0.0f ? std::clamp(1.0f - age / p->startLifetime, 0.0f, 1.0f) : 1.0f;
                Color color = p->startColor;
                // Alpha falls from the full start value at birth to a quarter of it at the end of
                // life.
                color.a *= 0.25f + 0.75f * life;
                // c is the centre; a, b, d, e are the corners in order round the square.
                const Vec3 a = c - right * half - up * half, b = c + right * half - up * half;
                const Vec3 d = c + right * half + up * half, e = c - right * half + up * half;
                PushTriangle(flatVertices, a, b, d, color);
                PushTriangle(flatVertices, a, d, e, color);
            }
        }
        // Particles are still hidden by solid objects but write no depth, so overlapping squares
        // do not cut holes in each other.
        glDepthMask(GL_FALSE);
        DrawFlat(viewProjection);
        glDepthMask(GL_TRUE);
    }

    // Works in pixels with the origin at the bottom left. The sizes follow the window height: at
    // 1080 the margin is 64.8 and an arrow 37.8 pixels long.
    void DrawIndicators(RenderWorld& rw, Camera& camera, int width, int height) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float margin = 0.06f * h;
        const float size = 0.035f * h;
        for (OffscreenIndicator* indicator : rw.indicators()) {
            if (!Visible(*indicator)) {
                continue;
            }
            Vec3 s = camera.WorldToScreenPoint(indicator->TargetPosition());
            const bool inFront = s.z > 0.0f;
            if (inFront && s.x >= margin && s.x <= w - margin && s.y >= margin && s.y <= h - margin) {
                // In view: a marker pointing down at the target.
                const Vec3 tip{s.x, s.y + size * 0.6f, 0};
                PushTriangle(flatVertices, tip, {tip.x + size * 0.5f, tip.y + size, 0},
                             {tip.x - size * 0.5f, tip.y + size, 0}, indicator->color);
                continue;
            }
            // Out of view: an arrow on the edge along the direction from the screen centre.
            Vec2 dir{s.x - w * 0.5f, s.y - h * 0.5f};
            if (!inFront) {
                dir = {-dir.x, -dir.y}; // behind the camera the projection comes out mirrored
            }
            // A target in line with the screen centre gives no direction to normalise, so the
            // arrow points down.
            if (dir.x * dir.x + dir.y * dir.y < 1e-6f) {
                dir = {0, -1};
            }
            dir = dir.Normalized();
            const float halfW = w * 0.5f - margin, halfH = h * 0.5f - margin;
            // The distance along dir to the nearer edge of the inset rectangle; 1e9 stands in for
            // an edge that dir runs parallel to. At 1920 by 1080 with dir (0.6, 0.8), the edges
            // are 895.2 / 0.6 = 1492 and 475.2 / 0.8 = 594 away, so 594 wins and the tip lands at
            // about (1316, 1015).
            const float scale = std::min(std::abs(dir.x) > 1e-6f ? halfW / std::abs(dir.x) : 1e9f,
                                         std::abs(dir.y) > 1e-6f ? halfH / std::abs(dir.y) : 1e9f);
            const Vec3 tip{w * 0.5f + dir.x * scale, h * 0.5f + dir.y * scale, 0};
            const Vec3 back{tip.x - dir.x * size, tip.y - dir.y * size, 0};
            // dir turned by a quarter, half of size long; used on both sides, it makes the arrow's
            // base as wide as the arrow is long.
            const Vec3 side{-dir.y * size * 0.5f, dir.x * size * 0.5f, 0};
            PushTriangle(flatVertices, tip, back + side, back - side, indicator->color);
        }
        if (!flatVertices.empty()) {
            // Indicators lie over the whole picture, whatever depth the scene left behind.
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            DrawFlat(PixelMatrix(width, height));
            glDisable(GL_BLEND);
        }
    }

    // Answers only whether to blur: one visible global volume with a positive weight and an active
    // effect is enough. Local volumes do not count, and focus distance, aperture and priority are
    // not read.
    static bool DepthOfFieldActive(RenderWorld& rw) {
        for (Volume* v : rw.volumes()) {
            if (Visible(*v) && v->isGlobal && v->weight > 0.0f) {
                if (const DepthOfField* dof = v->TryGetDepthOfField(); dof && dof->active) {
                    return true;
                }
            }
        }
        return false;
    }

    void Blur(int width, int height) {
        glDisable(GL_DEPTH_TEST);
        glUseProgram(programs.blur);
        glUniform1i(programs.blurSource, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(blurVao);
        // A tap spacing that scales with the height keeps the look the same at every window size.
        const float spread = std::max(1.0f, static_cast<float>(height) / 360.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, pingFbo);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glUniform2f(programs.blurStep, spread / static_cast<float>(width), 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, pingColor);
        glUniform2f(programs.blurStep, 0.0f, spread / static_cast<float>(height));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {
    Impl& g = *impl_;
    g.meshes = std::make_unique<PrimitiveMeshes>();

    glGenVertexArrays(1, &g.flatVao);
    glGenBuffers(1, &g.flatVbo);
    glBindVertexArray(g.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glGenVertexArrays(1, &g.blurVao); // the full-screen triangle needs no attributes, but core GL needs a VAO
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    Impl& g = *impl_;
    g.meshes.reset();
    glDeleteVertexArrays(1, &g.flatVao);
    glDeleteBuffers(1, &g.flatVbo);
    glDeleteVertexArrays(1, &g.blurVao);
    g.FreeTargets();
}

bool GlRenderer::ok() const { return impl_->programs.ok(); }

void GlRenderer::Render(World& world, int width, int height) {
    Impl& g = *impl_;
    width = std::max(width, 1);
    height = std::max(height, 1);
    glViewport(0, 0, width, height);
    RenderWorld& rw = world.System<RenderWorld>();

    // Every enabled camera whose object is active, in increasing depth (stable: enable order breaks ties).
    std::vector<Camera*> cameras;
    for (Camera* c : rw.cameras()) {
        if (Visible(*c)) {
            cameras.push_back(c);
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    if (!ok() || cameras.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }

    const bool blurred = Impl::DepthOfFieldActive(rw);
    if (blurred) {
        g.EnsureTargets(width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, blurred ? g.sceneFbo : 0);
    for (Camera* camera : cameras) {
        g.DrawCamera(rw, *camera, width, height);
    }
    if (blurred) {
        g.Blur(width, height);
    }
    g.DrawIndicators(rw, *cameras.back(), width, height);
    // The 3D view goes to the rasteriser now rather than with the interface at the swap: a software driver fills it
    // while the interface is laid out.
    glFlush();
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace bistro
