#include "engine/render/gl/GlPrograms.h"

#include <epoxy/gl.h>

#include <array>
#include <string>

#include "engine/core/Log.h"

namespace bistro {
namespace {

// ---- sources ---------------------------------------------------------------------------------------------------

// Lit primitives, in two programs sharing one light. The per-object values are instance attributes (see
// PrimitiveMeshes). A software rasteriser pays for every instruction of a fragment shader at every pixel, so the
// flat-faced shapes (boxes, planes: one normal across each face, most of the screen) are lit per vertex, which on
// them gives the very colour per-pixel lighting would; the curved ones interpolate the normal and are lit per pixel.
const char* kLightFunction = R"(
uniform vec3 uLightDirection; // toward the light
vec3 Lit(vec3 color, vec3 normal) {
    vec3 n = normalize(normal);
    // Two-sided: planes and the inside of open shapes are lit from the side the viewer sees.
    float diffuse = abs(dot(n, uLightDirection));
    float sky = 0.5 + 0.5 * n.y;
    return color * (0.35 + 0.15 * sky + 0.6 * diffuse);
}
)";

const char* kShapeInputs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
)";

const char* kFacetedVertex = R"(
out vec4 vColor;
void main() {
    vColor = vec4(Lit(aColor.rgb, aNormalMatrix * aNormal), aColor.a);
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

const char* kCurvedVertex = R"(
out vec3 vNormal;
flat out vec4 vColor;
void main() {
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

const char* kCurvedFragment = R"(
in vec3 vNormal;
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(Lit(vColor.rgb, vNormal), vColor.a); }
)";

// Rims: the hull in the outline colour, unlit, each vertex moved outward in clip space along its direction from the
// mesh centre (every primitive is convex around its origin, so the hull stays closed), by a width in pixels whatever
// the distance. Its own program keeps that work out of the lit pass's vertices.
const char* kRimVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec2 uInflate; // pixels converted to clip units per axis
out vec4 vColor;
void main() {
    vec4 clip = uViewProjection * (aModel * vec4(aPosition, 1.0));
    vec4 outward = uViewProjection * (aModel * vec4(aPosition * 1.01, 1.0));
    vec2 dir = outward.xy / max(outward.w, 1e-4) - clip.xy / max(clip.w, 1e-4);
    float len = length(dir);
    if (len > 1e-6) {
        clip.xy += dir / len * uInflate * clip.w;
    }
    vColor = aColor;
    gl_Position = clip;
}
)";

// Flat coloured triangles: billboards in world space, arrows in screen pixels. Its fragment shader serves the
// flat-faced shapes and the rims too.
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
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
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

} // namespace

GlPrograms::GlPrograms() {
    const std::string shapeVertex = std::string(kShapeInputs) + kLightFunction;
    faceted.id = LinkProgram((shapeVertex + kFacetedVertex).c_str(), kFlatFragment);
    curved.id = LinkProgram((std::string(kShapeInputs) + kCurvedVertex).c_str(),
                            (std::string("#version 330 core\n") + kLightFunction + kCurvedFragment).c_str());
    rim = LinkProgram(kRimVertex, kFlatFragment);
    flat = LinkProgram(kFlatVertex, kFlatFragment);
    blur = LinkProgram(kBlurVertex, kBlurFragment);
    for (Lit* program : {&faceted, &curved}) {
        if (program->id) {
            program->viewProjection = glGetUniformLocation(program->id, "uViewProjection");
            program->light = glGetUniformLocation(program->id, "uLightDirection");
        }
    }
    if (rim) {
        rimViewProjection = glGetUniformLocation(rim, "uViewProjection");
        rimInflate = glGetUniformLocation(rim, "uInflate");
    }
    if (flat) {
        flatMatrix = glGetUniformLocation(flat, "uMatrix");
    }
    if (blur) {
        blurSource = glGetUniformLocation(blur, "uSource");
        blurStep = glGetUniformLocation(blur, "uStep");
    }
}

GlPrograms::~GlPrograms() {
    for (const unsigned program : {faceted.id, curved.id, rim, flat, blur}) {
        glDeleteProgram(program);
    }
}

bool GlPrograms::ok() const { return faceted.id && curved.id && rim && flat && blur; }

} // namespace bistro
