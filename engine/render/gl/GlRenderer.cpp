/*
 * Draws a world with OpenGL 3.3. Render sorts the visible cameras and lets each draw its solid
 * meshes, outline rims, see-through meshes and particles, in that order. With an active
 * depth-of-field effect the cameras draw into an off-screen target, which Blur then copies to the
 * window; the indicators come last and stay sharp. Impl holds the GL objects and one batch of flat
 * triangles that particles and indicators share. The passes also share GL state, so each one
 * restores the masks and switches that the next relies on. A current GL context is needed from
 * construction to destruction.
 */
#include "engine/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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

namespace bistro {
namespace {

constexpr float kPi = 3.14159265358979f;

// ---- shaders ----------------------------------------------------------------------------------------------------

// Lit primitives. The outline pass reuses it with uInflate > 0: each vertex moves outward in clip space along its
// direction from the mesh centre (every primitive is convex around its origin, so the hull stays closed), by a
// width in pixels whatever the distance.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec2 uInflate; // pixels converted to clip units per axis; zero for the lit pass
out vec3 vNormal;
void main() {
    vec4 clip = uViewProjection * uModel * vec4(aPosition, 1.0);
    if (uInflate.x > 0.0) {
        vec4 outward = uViewProjection * uModel * vec4(aPosition * 1.01, 1.0);
        vec2 dir = outward.xy / max(outward.w, 1e-4) - clip.xy / max(clip.w, 1e-4);
        float len = length(dir);
        if (len > 1e-6) {
            clip.xy += dir / len * uInflate * clip.w;
        }
    }
    vNormal = uNormalMatrix * aNormal;
    gl_Position = clip;
}
)";

// The brightness is 0.35 plus up to 0.15 from the sky and up to 0.6 from the light. With the light
// DrawCamera sets, a face pointing straight up gets about 0.35 + 0.15 + 0.51 = 1.01 of its colour
// and one pointing down about 0.86. uUnlit at 1 bypasses all this and gives the plain colour, as
// the rims need.
const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection; // toward the light
uniform float uUnlit;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    // Two-sided: planes and the inside of open shapes are lit from the side the viewer sees.
    float diffuse = abs(dot(n, uLightDirection));
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = uColor.rgb * (0.35 + 0.15 * sky + 0.6 * diffuse);
    fragColor = vec4(mix(lit, uColor.rgb, uUnlit), uColor.a);
}
)";

// Flat coloured triangles: billboards in world space, arrows in screen pixels.
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uMatrix;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A full-screen triangle for the blur passes.
const char* kBlurVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A separable Gaussian of 13 taps; uStep is one tap's offset in texture units along the pass's axis.
const char* kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    const float weights[7] = float[](0.1964, 0.1748, 0.1210, 0.0648, 0.0270, 0.0087, 0.0022);
    vec4 sum = texture(uSource, vUv) * weights[0];
    for (int i = 1; i < 7; ++i) {
        sum += texture(uSource, vUv + uStep * float(i)) * weights[i];
        sum += texture(uSource, vUv - uStep * float(i)) * weights[i];
    }
    fragColor = vec4(sum.rgb / 0.9934, 1.0);
}
)";

// Returns 0 after logging the compiler's message, cut to the buffer's size, so callers can test
// the name itself for failure.
GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> text{};
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        Log::Warning(std::string("render: a shader does not compile: ") + text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const char* vertex, const char* fragment) {
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex);
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        // One of the two may have compiled; deleting the name 0 is silently ignored by GL, so
        // neither needs a test.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes away with the program, so the
    // program stays usable and nothing is left to free later.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> text{};
        glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        Log::Warning(std::string("render: a shader program does not link: ") + text.data());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// ---- primitive meshes -------------------------------------------------------------------------------------------

struct MeshData {
    std::vector<float> vertices; // position xyz, normal xyz
    std::vector<uint32_t> indices;

    // Appends six floats and returns the new vertex's index: after the third vertex there are 18
    // floats, and 18 / 6 - 1 = 2.
    uint32_t Add(Vec3 p, Vec3 n) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<uint32_t>(vertices.size() / 6 - 1);
    }
    // The corners must follow the outline of the face, in either direction: the quad is split
    // along a-c, and a crossed order would give overlapping triangles.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { indices.insert(indices.end(), {a, b, c, a, c, d}); }
};

// A unit cube centred on the origin. Each face has four vertices of its own, 24 in all, because a
// corner shared between faces could carry only one normal and the edges would shade as if rounded.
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
        // a, b, d, e run round the face; c is its centre, not a corner.
        m.Quad(a, b, d, e);
    }
    return m;
}

// A sphere of radius r whose upper and lower halves sit `halfGap` above and below the origin (a capsule when > 0).
MeshData MakeRounded(float radius, float halfGap) {
    MeshData m;
    constexpr int kSlices = 24;
    constexpr int kStacks = 16; // even, so the equator is a row and the capsule splits there
    // A sphere has 17 rows of vertices, a capsule 18. In the capsule, stack 8 and stack 9 both
    // give s = 8, once raised by halfGap and once lowered by it, and the band between those two
    // rows is the straight side wall.
    for (int stack = 0; stack <= kStacks + (halfGap > 0 ? 1 : 0); ++stack) {
        // With a gap, the equator row is emitted twice: once for each half.
        const int s = halfGap > 0 && stack > kStacks / 2 ? stack - 1 : stack;
        const float lat = kPi * (0.5f - static_cast<float>(s) / kStacks);
        const float offset = halfGap > 0 ? (stack <= kStacks / 2 ? halfGap : -halfGap) : 0.0f;
        // The last slice repeats the first one's position, so a row has 25 vertices and the quads
        // need no wrap-around at the seam.
        for (int slice = 0; slice <= kSlices; ++slice) {
            const float lon = 2.0f * kPi * static_cast<float>(slice) / kSlices;
            const Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            m.Add(n * radius + Vec3{0, offset, 0}, n);
        }
    }
    const int rows = kStacks + (halfGap > 0 ? 1 : 0);
    for (int stack = 0; stack < rows; ++stack) {
        for (int slice = 0; slice < kSlices; ++slice) {
            // Rows are 25 vertices long: stack 1, slice 2 gives a = 27 and, one row below, b = 52.
            const auto a = static_cast<uint32_t>(stack * (kSlices + 1) + slice);
            const auto b = static_cast<uint32_t>((stack + 1) * (kSlices + 1) + slice);
            // In the first and last rows the vertices meet at a pole, so one triangle of each quad
            // there has practically no area.
            m.Quad(a, b, b + 1, a + 1);
        }
    }
    return m;
}

// A cylinder of height 1 and diameter 1 around the Y axis. The side and the two caps keep separate
// vertices because their normals differ along the rims.
MeshData MakeCylinder() {
    MeshData m;
    constexpr int kSlices = 24;
    for (int slice = 0; slice <= kSlices; ++slice) {
        const float lon = 2.0f * kPi * static_cast<float>(slice) / kSlices;
        const Vec3 n{std::cos(lon), 0, std::sin(lon)};
        m.Add(n * 0.5f + Vec3{0, 0.5f, 0}, n);
        m.Add(n * 0.5f - Vec3{0, 0.5f, 0}, n);
    }
    for (int slice = 0; slice < kSlices; ++slice) {
        // Columns are stored as top, bottom pairs: a and a + 1 are this column, a + 2 and a + 3
        // the next one.
        const auto a = static_cast<uint32_t>(slice * 2);
        m.Quad(a, a + 1, a + 3, a + 2);
    }
    for (const float side : {0.5f, -0.5f}) {
        const Vec3 n{0, side > 0 ? 1.0f : -1.0f, 0};
        const uint32_t centre = m.Add({0, side, 0}, n);
        for (int slice = 0; slice <= kSlices; ++slice) {
            const float lon = 2.0f * kPi * static_cast<float>(slice) / kSlices;
            m.Add({0.5f * std::cos(lon), side, 0.5f * std::sin(lon)}, n);
        }
        for (int slice = 0; slice < kSlices; ++slice) {
            // The rim vertices were added straight after the centre, so slice 0 starts at centre +
            // 1, and each triangle fans out from the centre.
            const auto a = centre + 1 + static_cast<uint32_t>(slice);
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
    return m;
}

// A single face of 1 by 1 in the XZ plane. It shows from below as well, since culling is off and
// the lit shader takes the absolute value of the diffuse term.
MeshData MakePlane() {
    MeshData m;
    const Vec3 n = Vec3::Up();
    // The language leaves open which Add runs first, but each returned index goes with its own
    // corner, so the outline order holds either way.
    m.Quad(m.Add({-0.5f, 0, -0.5f}, n), m.Add({0.5f, 0, -0.5f}, n), m.Add({0.5f, 0, 0.5f}, n),
           m.Add({-0.5f, 0, 0.5f}, n));
    return m;
}

// One mesh on the GPU. count is the number of indices to draw, not of vertices.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// Copies the data into GL buffers, so the MeshData can be dropped afterwards. The vertex array
// records the attribute layout and the index buffer, which is why DrawMesh needs to bind nothing
// else.
GpuMesh Upload(const MeshData& data) {
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ibo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding belongs to the bound vertex array, so this must happen between
    // binding mesh.vao and unbinding it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Location 0 is the position and location 1 the normal, as the lit shader declares them. A
    // vertex takes 24 bytes, and its normal starts at byte 12.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    mesh.count = static_cast<GLsizei>(data.indices.size());
    return mesh;
}

// ---- helpers ----------------------------------------------------------------------------------------------------

/// The 3x3 matrix that carries normals: the inverse transpose of the model's upper part.
std::array<float, 9> NormalMatrix(const Mat4& model) {
    const Mat4 n = model.Inverse().Transposed();
    // Listed column by column, the order glUniformMatrix3fv expects without transposing. A model
    // scaled by (2, 1, 1) gives the diagonal 0.5, 1, 1, which keeps normals perpendicular to the
    // stretched surface.
    return {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
}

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

// The renderer's GL objects and drawing passes. A GL name of 0 means that the object does not
// exist, and GL ignores 0 when deleting.
struct GlRenderer::Impl {
    GLuint lit = 0, flat = 0, blur = 0;
    std::array<GpuMesh, 5> meshes{}; // by MeshPrimitive
    GLuint flatVao = 0, flatVbo = 0, blurVao = 0;
    // The off-screen target of the 3D view while it is blurred, and the half-blurred intermediate.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, pingFbo = 0, pingColor = 0;
    int targetWidth = 0, targetHeight = 0;
    // Triangles waiting for DrawFlat, which empties the list. World-space particles and
    // pixel-space indicators both use it, so one batch has to be drawn before the other is filled.
    std::vector<FlatVertex> flatVertices;

    // GL ignores a write to location -1, so a uniform that was not found does no harm.
    GLint litViewProjection = -1, litModel = -1, litNormal = -1, litColor = -1, litLight = -1, litInflate = -1,
          litUnlit = -1, flatMatrix = -1, blurSource = -1, blurStep = -1;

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

    // Draws the waiting triangles in one call and empties the batch. Blending, depth test and
    // depth mask are the caller's to set, as particles and indicators need different ones.
    void DrawFlat(const Mat4& matrix) {
        if (flatVertices.empty()) {
            return;
        }
        glUseProgram(flat);
        glUniformMatrix4fv(flatMatrix, 1, GL_FALSE, matrix.Data());
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices.size() * sizeof(FlatVertex)),
                     flatVertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flatVertices.size()));
        glBindVertexArray(0);
        flatVertices.clear();
    }

    // Expects the lit program to be in use with its camera, light, inflate and unlit uniforms set;
    // it sets only what differs per object. That lets the solid, rim and see-through passes share
    // it.
    void DrawMesh(const MeshRenderer& renderer, const Mat4& model, Color color) {
        const auto index = static_cast<size_t>(renderer.mesh);
        // A mesh value outside the table draws nothing; a negative one becomes a huge size_t and
        // is caught here too.
        if (index >= meshes.size()) {
            return;
        }
        const std::array<float, 9> normal = NormalMatrix(model);
        glUniformMatrix4fv(litModel, 1, GL_FALSE, model.Data());
        glUniformMatrix3fv(litNormal, 1, GL_FALSE, normal.data());
        glUniform4f(litColor, color.r, color.g, color.b, color.a);
        glBindVertexArray(meshes[index].vao);
        glDrawElements(GL_TRIANGLES, meshes[index].count, GL_UNSIGNED_INT, nullptr);
    }

    // Draws one camera's view into the framebuffer that is bound. width and height are used only
    // to turn rim widths from pixels into clip units.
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
            // The colour of the cameras drawn before stays, and this camera's objects appear on
            // top of it whatever their distance.
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }
        // Read from right to left: world to camera space, then to clip space.
        const Mat4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();

        // Objects under an enabled outline, looked up once per frame.
        std::unordered_set<const GameObject*> outlined;
        for (Outline* o : rw.outlines()) {
            if (Visible(*o)) {
                outlined.insert(&o->gameObject());
            }
        }
        // Finds the nearest outlined object, starting at the object itself and going up through
        // its parents, so an outline on a root also covers its children.
        auto outlineOf = [&](const GameObject& object) -> Outline* {
            for (const GameObject* g = &object; g; g = g->parent()) {
                if (outlined.contains(g)) {
                    return g->GetComponent<Outline>();
                }
            }
            return nullptr;
        };

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE); // both windings: the left-handed frame and two-sided planes
        glEnable(GL_STENCIL_TEST);
        // The reference value is written only where a fragment passes the depth test, so a hidden
        // part of an outlined object leaves no mark.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glStencilMask(0xff);

        glUseProgram(lit);
        glUniformMatrix4fv(litViewProjection, 1, GL_FALSE, viewProjection.Data());
        const Vec3 light = Vec3{0.35f, 0.85f, -0.4f}.Normalized();
        glUniform3f(litLight, light.x, light.y, light.z);
        glUniform2f(litInflate, 0.0f, 0.0f);
        glUniform1f(litUnlit, 0.0f);

        struct Rim {
            MeshRenderer* renderer;
            Mat4 model;
            Outline* outline;
        };
        std::vector<Rim> rims;
        // The matrices are kept along with the renderers, so the later passes need not build them
        // again.
        std::vector<std::pair<MeshRenderer*, Mat4>> transparent;
        for (MeshRenderer* r : rw.renderers()) {
            if (!Visible(*r)) {
                continue;
            }
            const Transform& t = r->transform();
            const Mat4 model = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
            const Color color = r->DrawColor();
            // See-through objects wait until the solid ones are down, so that they blend over
            // them. They skip the stencil step and therefore get no rim.
            if (color.a < 0.999f) {
                transparent.emplace_back(r, model);
                continue;
            }
            Outline* outline = outlined.empty() ? nullptr : outlineOf(r->gameObject());
            // Solid objects without an outline write 0, which clears the mark of an outlined
            // object they cover. Outlined ones all write 1, so where they overlap on screen they
            // share one rim around the group.
            glStencilFunc(GL_ALWAYS, outline ? 1 : 0, 0xff);
            DrawMesh(*r, model, color);
            if (outline) {
                rims.push_back({r, model, outline});
            }
        }

        // Rims: the inflated hull in the outline colour, only where the object itself did not draw.
        if (!rims.empty()) {
            glStencilFunc(GL_NOTEQUAL, 1, 0xff);
            // Rims test the stencil but must not change it, or one rim would alter the mask for
            // the next.
            glStencilMask(0x00);
            glUniform1f(litUnlit, 1.0f);
            for (const Rim& rim : rims) {
                const float w = std::max(rim.outline->width, 0.0f);
                // Clip space spans 2 units across the view, hence the factor 2: a 4 pixel rim at
                // 1920 by 1080 is 8 / 1920 = 0.0042 across and 8 / 1080 = 0.0074 up. A width of 0
                // skips the inflation in the shader.
                glUniform2f(litInflate, 2.0f * w / static_cast<float>(width), 2.0f * w / static_cast<float>(height));
                DrawMesh(*rim.renderer, rim.model, rim.outline->color);
            }
            // The see-through pass uses the same program and would otherwise come out inflated and
            // unlit.
            glUniform2f(litInflate, 0.0f, 0.0f);
            glUniform1f(litUnlit, 0.0f);
            // glClear obeys the stencil mask, so leaving it at 0 would keep the next camera from
            // clearing the stencil.
            glStencilMask(0xff);
        }
        glDisable(GL_STENCIL_TEST);

        // See-through surfaces after the solid ones, without writing depth.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (!transparent.empty()) {
            glDepthMask(GL_FALSE);
            for (const auto& [r, model] : transparent) {
                DrawMesh(*r, model, r->DrawColor());
            }
            // glClear obeys the depth mask as well; the next camera's depth clear needs it on.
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

    // Blurs sceneColor across into pingColor, then blurs that downwards into framebuffer 0. Two
    // passes take 13 samples each per pixel where a single square one would take 169. Framebuffer
    // 0 stays bound, which the indicators drawn next depend on.
    void Blur(int width, int height) {
        glDisable(GL_DEPTH_TEST);
        glUseProgram(blur);
        glUniform1i(blurSource, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(blurVao);
        // A tap spacing that scales with the height keeps the look the same at every window size.
        const float spread = std::max(1.0f, static_cast<float>(height) / 360.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, pingFbo);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glUniform2f(blurStep, spread / static_cast<float>(width), 0.0f);
        // There is no vertex buffer: the shader turns vertex ids 0, 1 and 2 into the clip corners
        // (-1, -1), (3, -1) and (-1, 3), a triangle that covers the whole view.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, pingColor);
        glUniform2f(blurStep, 0.0f, spread / static_cast<float>(height));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
};

// Builds the programs, meshes and vertex layouts. A shader failure does not throw; it leaves a
// program at 0, which ok reports.
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {
    Impl& g = *impl_;
    g.lit = LinkProgram(kLitVertex, kLitFragment);
    g.flat = LinkProgram(kFlatVertex, kFlatFragment);
    g.blur = LinkProgram(kBlurVertex, kBlurFragment);
    // Asking the program name 0 for a uniform is a GL error, so a failed program keeps its
    // locations at -1.
    if (g.lit) {
        g.litViewProjection = glGetUniformLocation(g.lit, "uViewProjection");
        g.litModel = glGetUniformLocation(g.lit, "uModel");
        g.litNormal = glGetUniformLocation(g.lit, "uNormalMatrix");
        g.litColor = glGetUniformLocation(g.lit, "uColor");
        g.litLight = glGetUniformLocation(g.lit, "uLightDirection");
        g.litInflate = glGetUniformLocation(g.lit, "uInflate");
        g.litUnlit = glGetUniformLocation(g.lit, "uUnlit");
    }
    if (g.flat) {
        g.flatMatrix = glGetUniformLocation(g.flat, "uMatrix");
    }
    if (g.blur) {
        g.blurSource = glGetUniformLocation(g.blur, "uSource");
        g.blurStep = glGetUniformLocation(g.blur, "uStep");
    }
    // Each mesh is stored under its enum value because DrawMesh uses renderer.mesh directly as the
    // index.
    g.meshes[static_cast<size_t>(MeshPrimitive::Box)] = Upload(MakeBox());
    g.meshes[static_cast<size_t>(MeshPrimitive::Sphere)] = Upload(MakeRounded(0.5f, 0.0f));
    g.meshes[static_cast<size_t>(MeshPrimitive::Cylinder)] = Upload(MakeCylinder());
    // The capsule is 1 high and 0.5 wide: two half spheres of radius 0.25, moved 0.25 up and down.
    // The sphere above has a diameter of 1.
    g.meshes[static_cast<size_t>(MeshPrimitive::Capsule)] = Upload(MakeRounded(0.25f, 0.25f));
    g.meshes[static_cast<size_t>(MeshPrimitive::Plane)] = Upload(MakePlane());

    glGenVertexArrays(1, &g.flatVao);
    glGenBuffers(1, &g.flatVbo);
    glBindVertexArray(g.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
    glEnableVertexAttribArray(0);
    // The layout is tied to flatVbo, not to its contents, so DrawFlat can replace the data each
    // time without setting this up again.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glGenVertexArrays(1, &g.blurVao); // the full-screen triangle needs no attributes, but core GL needs a VAO
    glBindVertexArray(0);
}

// The GL context must still be current here, since these names are freed through it. Targets or
// programs that were never made are 0 and are skipped by GL.
GlRenderer::~GlRenderer() {
    Impl& g = *impl_;
    for (GpuMesh& m : g.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &g.flatVao);
    glDeleteBuffers(1, &g.flatVbo);
    glDeleteVertexArrays(1, &g.blurVao);
    g.FreeTargets();
    glDeleteProgram(g.lit);
    glDeleteProgram(g.flat);
    glDeleteProgram(g.blur);
}

// All three programs are required; when one is missing, Render shows a black picture instead of
// drawing part of the scene.
bool GlRenderer::ok() const { return impl_->lit && impl_->flat && impl_->blur; }

void GlRenderer::Render(World& world, int width, int height) {
    Impl& g = *impl_;
    // A window with no area, or a negative size, is treated as 1 pixel, because the rim, blur and
    // pixel matrix code divides by these values.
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
    // Higher depth draws later and so on top: cameras enabled with depths 1, 0, 0 draw as second,
    // third, first.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    if (!ok() || cameras.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }

    // The choice holds for the whole frame: all cameras draw into the same target and are blurred
    // together.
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
    // Framebuffer 0 is bound here on both paths. The markers are placed by the last camera, the
    // one drawn on top.
    g.DrawIndicators(rw, *cameras.back(), width, height);
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace bistro
