#pragma once
// The backend's GLSL 3.30 programs. Meshes draw instanced (one model matrix, colour and texture
// offset per instance); everything built per frame (sprites, lines, trails, particles, text, the
// UI) draws through the sprite program; the sky is one full-screen triangle.

#include <string>

namespace engine::render_internal::shaders {

// The vertex stage does the least it can: on software GL it runs on the application's thread
// while fragments are shaded in parallel, so view depth and shadow coordinates are worked out
// per fragment from the world position.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUVST;
layout(location = 10) in float iReceive;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vUV;  // uv, and whether the surface receives shadows
out vec4 vColor;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // The inverse transpose of a rotation-and-scale matrix: its columns divided by their squared
    // lengths (exact without shear, and far cheaper per vertex than an inverse).
    vec3 c0 = iM0.xyz, c1 = iM1.xyz, c2 = iM2.xyz;
    vNormal = mat3(c0 / max(dot(c0, c0), 1e-12), c1 / max(dot(c1, c1), 1e-12), c2 / max(dot(c2, c2), 1e-12)) * aNormal;
    vUV = vec3(aUV * iUVST.xy + iUVST.zw, iReceive);
    vColor = aColor * iColor;
    gl_Position = uViewProj * w;
}
)";

// Fog factors as the settings name them: the share of the surface's own colour left. A stage built
// with FOG_MODE defined has its mode fixed (0 none, 1 linear, 2 exponential, 3 squared): software
// GL works out every branch of a mode chosen at run time for each fragment, so a frame without
// fog would still pay for both exponentials.
#define SKYLINE_FOG_GLSL                                                          \
    "uniform vec3 uFogColor;\n"                                                   \
    "uniform vec3 uFog;\n" /* density, start, end */                            \
    "#ifdef FOG_MODE\n"                                                          \
    "vec3 ApplyFog(vec3 c, float d) {\n"                                         \
    "#if FOG_MODE == 0\n"                                                        \
    "    return c;\n"                                                            \
    "#else\n"                                                                    \
    "#if FOG_MODE == 1\n"                                                        \
    "    float f = (uFog.z - d) / max(uFog.z - uFog.y, 1e-4);\n"                 \
    "#elif FOG_MODE == 2\n"                                                      \
    "    float f = exp(-uFog.x * d);\n"                                          \
    "#else\n"                                                                    \
    "    float f = exp(-(uFog.x * d) * (uFog.x * d));\n"                         \
    "#endif\n"                                                                   \
    "    return mix(uFogColor, c, clamp(f, 0.0, 1.0));\n"                        \
    "#endif\n"                                                                   \
    "}\n"                                                                        \
    "#else\n"                                                                    \
    "uniform int uFogMode;\n"                                                     \
    "vec3 ApplyFog(vec3 c, float d) {\n"                                          \
    "    if (uFogMode == 0) return c;\n"                                          \
    "    float f = 1.0;\n"                                                        \
    "    if (uFogMode == 1) f = (uFog.z - d) / max(uFog.z - uFog.y, 1e-4);\n"     \
    "    else if (uFogMode == 2) f = exp(-uFog.x * d);\n"                         \
    "    else f = exp(-(uFog.x * d) * (uFog.x * d));\n"                           \
    "    return mix(uFogColor, c, clamp(f, 0.0, 1.0));\n"                         \
    "}\n"                                                                        \
    "#endif\n"

// Depth needs nothing from the fragment stages: a perspective camera draws with reversed depth
// (1 at the near plane, 0 at the far clip) into a 32-bit float depth buffer, which keeps about
// the same relative precision from a near plane a centimetre from the eye to the far clip, so road
// marks a centimetre above the street do not fight with it a kilometre away. A fragment stage that
// wrote its depth would turn off the rasteriser's early depth rejection, which on software GL is
// a fifth of the frame. See GlRenderBackend's DepthScheme.
// The mesh fragment stage comes in variants, its lighting chosen when it is built: software GL
// runs both sides of a branch for every fragment (masked), so a shadow lookup or a light loop the
// frame does not use would still be paid for by every pixel. LIT: lit or unlit; SHADOW: 0 none,
// 1 one tap, 2 the soft filter in four
// filtered lookups, 3 the same filter in nine (for comparing); LOCAL_LIGHTS: whether point and spot lights reach the draw.
inline constexpr const char* kMeshFragmentBody = SKYLINE_FOG_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vUV;
in vec4 vColor;
uniform vec4 uViewDepth;  // the view matrix's depth row
uniform sampler2D uTex;
out vec4 oColor;
#if LIT
uniform vec3 uAmbient;
uniform vec3 uMainDir;
uniform vec3 uMainColor;
#if SHADOW
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowBias;
uniform float uShadowStrength;
float ShadowAt() {
    vec4 sp = uShadowMatrix * vec4(vWorld, 1.0);
    vec3 p = sp.xyz / sp.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - uShadowBias;
#if SHADOW == 1
    return texture(uShadowMap, vec3(p.xy, z));
#elif SHADOW == 3
    float s = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) s += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, z));
    return s / 9.0;
#else
    // Nine filtered lookups a texel apart, averaged, weigh the 4 x 4 texels around the point by
    // (1 - f, 1, 1, f) along each axis (f the point's place between texel centres). Two filtered
    // lookups per axis give the same weights: one between the first two texels, one between the
    // last two, each placed so the filter's own split matches, weighted by the pair's share.
    vec2 t = p.xy / uShadowTexel - 0.5;
    vec2 f = fract(t);
    vec2 b = t - f;
    vec2 w0 = 2.0 - f, w1 = 1.0 + f;
    vec2 c0 = (b - 0.5 + 1.0 / w0) * uShadowTexel, c1 = (b + 1.5 + f / w1) * uShadowTexel;
    float s = w0.x * w0.y * texture(uShadowMap, vec3(c0.x, c0.y, z)) + w1.x * w0.y * texture(uShadowMap, vec3(c1.x, c0.y, z)) +
              w0.x * w1.y * texture(uShadowMap, vec3(c0.x, c1.y, z)) + w1.x * w1.y * texture(uShadowMap, vec3(c1.x, c1.y, z));
    return s / 9.0;
#endif
}
#endif
#if LOCAL_LIGHTS
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightSpot[8];
#endif
#endif
void main() {
#if TEXTURED
    vec4 base = texture(uTex, vUV.xy) * vColor;
#else
    vec4 base = vColor;
#endif
    vec3 c = base.rgb;
#if LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient;
    float ndl = max(dot(n, -uMainDir), 0.0);
#if SHADOW
    if (ndl > 0.0 && vUV.z > 0.5) ndl *= mix(1.0, ShadowAt(), uShadowStrength);
#endif
    light += uMainColor * ndl;
#if LOCAL_LIGHTS
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPos[i].xyz - vWorld;
        float d2 = dot(toLight, toLight);
        float r2 = uLightPos[i].w * uLightPos[i].w;
        if (d2 >= r2) continue;  // out of range: no square root spent
        vec3 l = toLight * inversesqrt(max(d2, 1e-8));
        float att = 1.0 - d2 / r2;
        att *= att;
        if (uLightColor[i].w > 0.5) {
            float outer = uLightSpot[i].w;
            att *= smoothstep(outer, mix(outer, 1.0, 0.25), dot(-l, uLightSpot[i].xyz));
        }
        light += uLightColor[i].rgb * max(dot(n, l), 0.0) * att;
    }
#endif
    c *= light;
#endif
    oColor = vec4(ApplyFog(c, dot(uViewDepth, vec4(vWorld, 1.0))), base.a);
}
)";

// fog: the fog mode fixed in the stage, or -1 for the mode as a uniform (uFogMode); without a
// texture the stage takes the colour alone (what sampling the white image gives).
inline std::string MeshFragment(bool lit, int shadow, bool localLights, int fog = -1, bool textured = true) {
    return "#version 330 core\n#define LIT " + std::to_string(lit ? 1 : 0) + "\n#define SHADOW " +
           std::to_string(lit ? shadow : 0) + "\n#define LOCAL_LIGHTS " + std::to_string(lit && localLights ? 1 : 0) +
           "\n#define TEXTURED " + std::to_string(textured ? 1 : 0) + "\n" +
           (fog >= 0 ? "#define FOG_MODE " + std::to_string(fog) + "\n" : std::string()) + kMeshFragmentBody;
}

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The plain look (GlRenderBackend::SetPlainShading): the mesh vertex stage's inputs, one colour.
inline constexpr const char* kPlainFragment = R"(#version 330 core
out vec4 oColor;
void main() { oColor = vec4(0.6, 0.6, 0.6, 1.0); }
)";

// A projector's pass over the surfaces it reaches (the mesh vertex stage's outputs): its texture
// spread over the frustum's cross section, tinted, blended over what the camera drew there.
// Outside the frustum and on faces turned away from the projector nothing is drawn.
inline constexpr const char* kProjectorFragment = "#version 330 core\n" SKYLINE_FOG_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vUV;
in vec4 vColor;
uniform mat4 uProjector;
uniform vec3 uProjectorPos;
uniform vec3 uProjectorDir;
uniform int uProjectorOrtho;
uniform vec4 uViewDepth;
uniform vec4 uTint;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    vec4 p = uProjector * vec4(vWorld, 1.0);
    if (p.w <= 0.0) discard;
    vec3 q = p.xyz / p.w;
    if (any(greaterThan(abs(q), vec3(1.0)))) discard;
    vec3 toSurface = uProjectorOrtho == 1 ? uProjectorDir : vWorld - uProjectorPos;
    if (dot(vNormal, toSurface) >= 0.0) discard;
    vec4 c = texture(uTex, q.xy * 0.5 + 0.5) * uTint;
    if (c.a <= 0.0) discard;
    oColor = vec4(ApplyFog(c.rgb, dot(uViewDepth, vec4(vWorld, 1.0))), c.a);
}
)";

inline constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUV;
out vec4 vColor;
out float vDepth;
void main() {
    vUV = aUV;
    vColor = aColor;
    vDepth = (uView * vec4(aPos, 1.0)).z;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The sprite fragment stage. Built with FOG_MODE, TEXTURE (0 a white image: the vertex colour
// alone, 1 the texture's colour, 2 coverage in its red channel: the glyph atlas) and CLIP (whether
// a clip rectangle discards) fixed, it does only the work its draws need; without them it is the
// general stage that branches on uFogMode, uCoverage and uClip.
inline constexpr const char* kSpriteFragmentBody = SKYLINE_FOG_GLSL R"(
in vec2 vUV;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTex;
uniform int uCoverage;
uniform vec4 uClip;
out vec4 oColor;
void main() {
#if !defined(CLIP) || CLIP
    if (uClip.x <= uClip.z && (gl_FragCoord.x < uClip.x || gl_FragCoord.x >= uClip.z || gl_FragCoord.y < uClip.y ||
                               gl_FragCoord.y >= uClip.w))
        discard;
#endif
#ifndef TEXTURE
    vec4 t = texture(uTex, vUV);
    if (uCoverage == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    vec4 c = t * vColor;
#elif TEXTURE == 0
    vec4 c = vColor;
#elif TEXTURE == 1
    vec4 c = texture(uTex, vUV) * vColor;
#else
    vec4 c = vec4(vColor.rgb, texture(uTex, vUV).r * vColor.a);
#endif
    oColor = vec4(ApplyFog(c.rgb, vDepth), c.a);
}
)";

inline const std::string kSpriteFragment = std::string("#version 330 core\n") + kSpriteFragmentBody;

inline std::string SpriteFragment(int fog, int texture, bool clip) {
    return "#version 330 core\n#define FOG_MODE " + std::to_string(fog) + "\n#define TEXTURE " + std::to_string(texture) +
           "\n#define CLIP " + std::to_string(clip ? 1 : 0) + "\n" + kSpriteFragmentBody;
}

inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform float uFarDepth;  // the far plane's depth: 1, or 0 with reversed depth
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, uFarDepth, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec4 uTint;
uniform float uExposure;
out vec4 oColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 zenith = vec3(0.30, 0.50, 0.85), horizon = vec3(0.78, 0.85, 0.92), ground = vec3(0.36, 0.34, 0.32);
    // One power for both halves: software GL would work out both sides of a choice per pixel.
    bool up = dir.y >= 0.0;
    vec3 c = mix(horizon, up ? zenith : ground, pow(abs(dir.y), up ? 0.6 : 0.4));
    oColor = vec4(c * uTint.rgb * 2.0 * uExposure, 1.0);
}
)";

// A line drawn through a shader's own fragment stage (see Shader::fragmentSource): the stage runs
// as it is written, then the line takes the depth and fog every per-frame draw gets, so a rope
// sits in the scene like the plain ribbons do.
inline std::string LineFragment(const std::string& stage) {
    std::string body = stage;
    if (body.rfind("#version", 0) == 0) {
        const std::size_t end = body.find('\n');
        body = end == std::string::npos ? std::string() : body.substr(end + 1);
    }
    return std::string("#version 330 core\n") + SKYLINE_FOG_GLSL "in float vDepth;\n#define main LineStageMain\n" +
           body +
           "\n#undef main\nvoid main() {\n    LineStageMain();\n    fragColor.rgb = ApplyFog(fragColor.rgb, vDepth);\n}\n";
}

// Graphics::Blit: one full-screen triangle; image shaders supply their own fragment stage.
inline constexpr const char* kBlitVertex = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kBlitCopyFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
)";

}  // namespace engine::render_internal::shaders
