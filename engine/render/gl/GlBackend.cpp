#include "engine/render/gl/GlBackend.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/internal/GlAssets.h"
#include "engine/render/internal/GlLedger.h"
#include "engine/render/internal/GlProgram.h"
#include "engine/render/internal/GlShaders.h"
#include "engine/render/internal/GlUi.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"

namespace engine {

using render_internal::GpuMesh;
using render_internal::Program;
using render_internal::ledger::Kind;
namespace ledger = render_internal::ledger;

namespace {

struct GpuInstance {
    float model[16];
    float color[4];
    float uvST[4];
    float receive;
    float pad[3];
};
static_assert(sizeof(GpuInstance) == 112);

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A soft round dot: the default look of a particle.
std::shared_ptr<Texture2D> MakeParticleTexture() {
    const int n = 32;
    auto t = std::make_shared<Texture2D>(n, n);
    t->name = "Default-Particle";
    t->wrapMode = TextureWrapMode::Clamp;
    std::vector<Color> px(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            px[y * n + x] = Color(1, 1, 1, a * a);
        }
    t->SetPixels(px);
    t->Apply();
    return t;
}

// Per-frame vertex data, written at rising offsets into one of three buffers in turn: a frame
// neither waits for the driver to finish with the buffer nor gets fresh memory for it (which on
// software GL costs page faults on every upload). The bytes go in through an unsynchronised
// mapping: what they overwrite is three frames old, and an ordinary update of a buffer the frame
// has drawn from makes software GL finish the frame so far (or copy the buffer) first.
class StreamArena {
public:
    void Init() {
        for (GLuint& b : vbo_) b = ledger::Make(Kind::Buffer);
    }
    void Release() {
        for (GLuint& b : vbo_) ledger::Release(Kind::Buffer, b);
    }
    void BeginFrame() {
        slot_ = (slot_ + 1) % 3;
        used_ = 0;
    }
    // Copies the bytes in and leaves the buffer bound to GL_ARRAY_BUFFER; returns their offset.
    std::size_t Write(const void* data, std::size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[slot_]);
        used_ = (used_ + 15) & ~static_cast<std::size_t>(15);
        if (used_ + bytes > capacity_[slot_]) {
            // Grown storage: what this frame drew from the old one keeps it.
            capacity_[slot_] = std::max({capacity_[slot_] * 2, bytes, static_cast<std::size_t>(1) << 20});
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_[slot_]), nullptr, GL_DYNAMIC_DRAW);
            ledger::SetBytes(Kind::Buffer, vbo_[slot_], static_cast<std::int64_t>(capacity_[slot_]));
            used_ = 0;
        }
        if (bytes > 0) {
            void* at = glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(used_), static_cast<GLsizeiptr>(bytes),
                                        GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
            if (at) {
                std::memcpy(at, data, bytes);
                glUnmapBuffer(GL_ARRAY_BUFFER);
            } else {
                glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(used_), static_cast<GLsizeiptr>(bytes), data);
            }
        }
        std::size_t at = used_;
        used_ += bytes;
        return at;
    }
    GLuint buffer() const { return vbo_[slot_]; }

private:
    GLuint vbo_[3] = {};
    std::size_t capacity_[3] = {};
    std::size_t used_ = 0;
    int slot_ = 0;
};

// The depth a camera draws with (see the depth note in GlShaders.h). Reversed: 1 at the near
// plane, 0 at the far clip, clip space z from 0 to w, in a float depth buffer.
struct DepthScheme {
    bool reversed = false;
    GLenum test() const { return reversed ? GL_GEQUAL : GL_LEQUAL; }
    float farDepth() const { return reversed ? 0.0f : 1.0f; }
};

// A perspective projection with its depth row remade so that the near plane maps to 1 and the far
// clip to 0 in clip space z over w; the other rows (and so the picture) are unchanged. With w the
// view distance d: z / w = n (f - d) / (d (f - n)).
Matrix4x4 ReversedDepth(const Matrix4x4& proj, float n, float f) {
    Matrix4x4 m = proj;
    const float a = -n / (f - n), b = n * f / (f - n);
    for (int c = 0; c < 4; ++c) m[c][2] = a * proj[c][3];
    m[3][2] += b;
    return m;
}

}  // namespace

struct GlRenderBackend::Impl : render_internal::UiDrawer {
    render_internal::Assets assets;
    Program depth, sprite, sky, blitCopy, plain;
    // The mesh program's variants (see GlShaders.h), built on first use: unlit, then lit by shadow
    // mode and whether local lights reach the draw; each for the four fog modes, with a texture or
    // without (the vertex and instance colour alone, what the white image gives).
    struct MeshVariant {
        std::unique_ptr<Program> program;
        bool built = false, ok = false;
        int stamp = -1;         // the camera whose state the uniforms hold
        unsigned lights = 0;    // which of the camera's local lights the uniforms hold
        int fog = 0;            // the fog mode built in (-1: the general stage)
    };
    std::array<MeshVariant, 9 * 4 * 2> meshVariants;
    int meshStamp = 0;
    Program* currentMesh = nullptr;
    bool ok = false;
    bool plainShading = false;  // see SetPlainShading
    bool mergeImagePasses = true;  // see SetMergedImagePasses
    bool nineLookupShadows = false;  // see SetNineLookupSoftShadows
    bool cullCasters = true;         // see SetShadowCasterCulling
    bool cullShadowReads = true;     // see SetShadowReadCulling
    bool trimAfterDrops = true;    // see SetTrimAfterDrops
    bool fixedPrograms = true;     // see SetFixedPrograms
    bool skipHiddenClears = true;  // see SetSkippedHiddenClears
    std::int64_t heldPeak = 0;     // the most the ledger held since the last trim
    int trimIn = 0;                // frames until the heap is trimmed (0: none due)
    // Whether the context can take clip space z from 0 to w (GL 4.5 or its extension), which
    // reversed depth needs to keep its precision.
    bool clipControl = false;
    // Image shaders built from their fragment source, by shader (rebuilt when the source changes).
    struct ImageProgram {
        std::unique_ptr<Program> program;
        int version = -1;
        bool ok = false;
    };
    std::unordered_map<const Shader*, ImageProgram> imagePrograms;
    // Lines drawn through a shader's own fragment stage, by shader.
    std::unordered_map<const Shader*, ImageProgram> linePrograms;
    // The two images a camera with image effects draws through; a perspective camera drawing to
    // the screen draws into the first (the screen's depth buffer is not float) and copies it over.
    // By size, so cameras of different sizes in one frame do not make theirs anew each time; a
    // size no camera drew at in a frame is freed after it.
    struct CameraImages {
        std::unique_ptr<RenderTexture> image[2];
        int frame = 0;
    };
    std::map<std::pair<int, int>, CameraImages> cameraImages;

    void EndCameraImagesFrame() {
        for (auto it = cameraImages.begin(); it != cameraImages.end();) {
            if (it->second.frame == frameNo) {
                ++it;
                continue;
            }
            for (auto& image : it->second.image)
                if (image) assets.Release(*image);
            it = cameraImages.erase(it);
        }
    }
    StreamArena instanceData, spriteData;
    std::size_t instanceBase = 0;  // byte offset of the last upload's instances
    GLuint spriteVao = 0, skyVao = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    int frameNo = 0;

    PreparedFrame frame;
    CameraDrawList list;
    std::vector<MeshBatch> casters;
    std::vector<MeshBatch> receivers;  // a projector's, for the camera being drawn
    Program projector;
    bool projectorBuilt = false, projectorOk = false;
    std::vector<GpuInstance> instances;
    std::shared_ptr<Texture2D> particleTexture = MakeParticleTexture();
    RenderFrameStats stats;

    // The camera being drawn.
    struct View {
        Matrix4x4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
        Vector3 eye{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
        const Camera* camera = nullptr;
        DepthScheme depth;
    } v;
    FrameLights lights;
    Matrix4x4 shadowMatrix{1.0f};
    int shadowMode = 0;
    float shadowTexel = 0, shadowStrength = 1, shadowBias = 0;

    // Pending per-frame geometry for the sprite program.
    struct Pending {
        GLuint texture = 0;
        int coverage = 0;
        std::vector<render_internal::SpriteVertex> verts;
    } pending;

    Impl() {
        ok = MeshProgram(false, 0, false) && MeshProgram(true, 0, false) &&
             depth.Build("depth", render_internal::shaders::kDepthVertex, render_internal::shaders::kDepthFragment) &&
             sprite.Build("sprite", render_internal::shaders::kSpriteVertex, render_internal::shaders::kSpriteFragment) &&
             sky.Build("sky", render_internal::shaders::kSkyVertex, render_internal::shaders::kSkyFragment) &&
             blitCopy.Build("blit", render_internal::shaders::kBlitVertex, render_internal::shaders::kBlitCopyFragment) &&
             plain.Build("plain", render_internal::shaders::kDepthVertex, render_internal::shaders::kPlainFragment);
        instanceData.Init();
        spriteData.Init();
        spriteVao = ledger::Make(Kind::VertexArray);
        glBindVertexArray(spriteVao);
        for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        glBindVertexArray(0);
        skyVao = ledger::Make(Kind::VertexArray);
        sprite.Use();
        sprite.Set("uTex", 0);
        blitCopy.Use();
        blitCopy.Set("_MainTex", 0);
        clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    }

    ~Impl() {
        instanceData.Release();
        spriteData.Release();
        ledger::Release(Kind::VertexArray, spriteVao);
        ledger::Release(Kind::VertexArray, skyVao);
        ReleaseShadowMaps();
        ReleaseMultisampled();
        // The effect images' targets go with the assets.
    }

    // ------------------------------------------------------------ shared state

    // The scene's fog mode as the fragment stages number it: 0 none, 1 linear, 2 exponential, 3
    // squared (the general stage takes any other mode as squared).
    static int FogMode() {
        const RenderSettings& rs = RenderSystem::Get().renderSettings;
        const int mode = rs.fog ? static_cast<int>(rs.fogMode) : 0;
        return mode == 0 || mode == 1 || mode == 2 ? mode : 3;
    }

    void SetFog(Program& p, bool on) {
        const RenderSettings& rs = RenderSystem::Get().renderSettings;
        p.Set("uFogMode", on && rs.fog ? static_cast<int>(rs.fogMode) : 0);
        p.Set("uFogColor", Vector3(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b));
        p.Set("uFog", Vector3(rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance));
    }

    // ------------------------------------------------------------ instanced meshes

    // Uploads the instances of the batches in one buffer; returns each batch's first instance.
    std::vector<std::size_t> Upload(const std::vector<MeshBatch>& batches) {
        const double t0 = Now();
        instances.clear();
        std::vector<std::size_t> first;
        for (const MeshBatch& b : batches) {
            first.push_back(instances.size());
            for (const MeshInstance& in : b.instances) {
                GpuInstance g{};
                std::copy(&in.model[0][0], &in.model[0][0] + 16, g.model);
                g.color[0] = in.color.r, g.color[1] = in.color.g, g.color[2] = in.color.b, g.color[3] = in.color.a;
                g.uvST[0] = in.uvST.x, g.uvST[1] = in.uvST.y, g.uvST[2] = in.uvST.z, g.uvST[3] = in.uvST.w;
                g.receive = in.receiveShadows;
                instances.push_back(g);
            }
        }
        stats.listSeconds += Now() - t0;
        instanceBase = instanceData.Write(instances.data(), instances.size() * sizeof(GpuInstance));
        return first;
    }

    void DrawInstanced(const GpuMesh& gm, std::size_t first, std::size_t count) {
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceData.buffer());
        const GLsizei stride = sizeof(GpuInstance);
        const std::size_t base = instanceBase + first * sizeof(GpuInstance);
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 16 * i));
            glVertexAttribDivisor(4 + i, 1);
        }
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(GpuInstance, color)));
        glVertexAttribDivisor(8, 1);
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(GpuInstance, uvST)));
        glVertexAttribDivisor(9, 1);
        glEnableVertexAttribArray(10);
        glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(GpuInstance, receive)));
        glVertexAttribDivisor(10, 1);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(count);
    }

    // fog: the mode fixed in the variant, or -1 for the general one that takes it as a uniform.
    MeshVariant& Variant(bool lit, int shadow, bool localLights, int fog, bool textured) {
        const int kind = lit ? 1 + 2 * std::clamp(shadow, 0, 3) + (localLights ? 1 : 0) : 0;
        return meshVariants[(kind * 4 + std::clamp(fog, 0, 3)) * 2 + (textured ? 0 : 1)];
    }

    // Null when the variant does not build (reported once). The general fog variant shares the
    // slot of "no fog": only one of the two is in use (see SetFixedPrograms).
    Program* MeshProgram(bool lit, int shadow, bool localLights, int fog = 0, bool textured = true) {
        MeshVariant& mv = Variant(lit, shadow, localLights, fog, textured);
        const int builtFog = fixedPrograms ? fog : -1;
        if (mv.built && mv.fog != builtFog) mv = MeshVariant();
        if (!mv.built) {
            mv.built = true;
            mv.fog = builtFog;
            mv.program = std::make_unique<Program>();
            mv.ok = mv.program->Build("mesh", render_internal::shaders::kMeshVertex,
                                      render_internal::shaders::MeshFragment(lit, shadow, localLights, builtFog, textured));
            if (mv.ok) {
                mv.program->Use();
                mv.program->Set("uTex", 0);
                mv.program->Set("uShadowMap", 1);
            }
        }
        return mv.ok ? mv.program.get() : nullptr;
    }

    // The camera's state for the mesh programs changed: each variant takes it on its next use.
    void BeginMeshCamera() {
        ++meshStamp;
        localLights.clear();
        for (const Light* l : lights.local) {
            LocalLight ll;
            const Vector3 p = l->transform()->position();
            ll.pos = Vector4(p, std::max(l->range, 0.001f));
            const Color c = l->color * l->intensity;
            ll.color = Vector4(c.r, c.g, c.b, l->type == LightType::Spot ? 1.0f : 0.0f);
            ll.spot = Vector4(Vec3::Normalized(l->transform()->forward()),
                              std::cos(0.5f * std::clamp(l->spotAngle, 1.0f, 179.0f) * Mathf::Deg2Rad));
            localLights.push_back(ll);
        }
    }
    struct LocalLight {
        Vector4 pos, color, spot;
    };
    std::vector<LocalLight> localLights;

    // The camera's local lights whose range reaches the box, as bits.
    unsigned LightsReaching(const Bounds& box) const {
        unsigned bits = 0;
        for (std::size_t i = 0; i < localLights.size(); ++i) {
            const Vector4& p = localLights[i].pos;
            if (box.SqrDistance(Vector3(p)) < p.w * p.w) bits |= 1u << i;
        }
        return bits;
    }

    void SetMeshUniforms(Program& mesh, bool lit, unsigned lightBits) {
        mesh.Set("uViewProj", v.viewProj);
        mesh.Set("uViewDepth", Vector4(v.view[0][2], v.view[1][2], v.view[2][2], v.view[3][2]));
        SetFog(mesh, true);
        if (!lit) return;
        mesh.Set("uShadowMatrix", shadowMatrix);
        mesh.Set("uAmbient", Vector3(lights.ambient.r, lights.ambient.g, lights.ambient.b));
        if (lights.main) {
            Color c = lights.main->color * lights.main->intensity;
            mesh.Set("uMainColor", Vector3(c.r, c.g, c.b));
            mesh.Set("uMainDir", Vec3::Normalized(lights.main->transform()->forward()));
        } else {
            mesh.Set("uMainColor", Vector3(0));
            mesh.Set("uMainDir", Vector3(0, -1, 0));
        }
        mesh.Set("uShadowTexel", shadowTexel);
        mesh.Set("uShadowBias", shadowBias);
        mesh.Set("uShadowStrength", shadowStrength);
        SetLocalLights(mesh, lightBits);
    }

    void SetLocalLights(Program& mesh, unsigned lightBits) {
        Vector4 pos[FrameLights::MaxLocalLights], col[FrameLights::MaxLocalLights], spot[FrameLights::MaxLocalLights];
        int n = 0;
        for (std::size_t i = 0; i < localLights.size(); ++i) {
            if (!((lightBits >> i) & 1u)) continue;
            pos[n] = localLights[i].pos, col[n] = localLights[i].color, spot[n] = localLights[i].spot;
            ++n;
        }
        mesh.Set("uLightCount", n);
        if (n > 0) {
            glUniform4fv(mesh.Location("uLightPos"), n, &pos[0].x);
            glUniform4fv(mesh.Location("uLightColor"), n, &col[0].x);
            glUniform4fv(mesh.Location("uLightSpot"), n, &spot[0].x);
        }
    }

    // Before mesh batches (again after other programs): the next batch picks and binds its variant.
    void UseMeshProgram() {
        currentMesh = nullptr;
        if (plainShading) {
            plain.Use();
            plain.Set("uViewProj", v.viewProj);
            return;
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex ? shadowTex : 0);
        glActiveTexture(GL_TEXTURE0);
    }

    // Binds the variant for a batch of the pipeline reached by these of the camera's local lights.
    void UseMeshVariant(DrawPipeline pipeline, unsigned lightBits, bool textured, bool readsShadows = true) {
        const bool lit = pipeline == DrawPipeline::Lit;
        if (!lit) lightBits = 0;
        int shadow = readsShadows ? shadowMode : 0;
        int fog = fixedPrograms ? FogMode() : 0;
        textured = textured || !fixedPrograms;
        Program* p = MeshProgram(lit, shadow, lightBits != 0, fog, textured);
        if (!p) {  // the plain variant was built at start
            shadow = 0, lightBits = 0, textured = true;
            p = MeshProgram(lit, shadow, false, fog);
            if (!p) p = MeshProgram(lit, shadow, false, fog = 0);
        }
        MeshVariant& mv = Variant(lit, shadow, lightBits != 0, fog, textured);
        if (p != currentMesh) {
            p->Use();
            currentMesh = p;
        }
        if (mv.stamp != meshStamp) {
            SetMeshUniforms(*p, lit, lightBits);
            mv.stamp = meshStamp;
            mv.lights = lightBits;
        } else if (mv.lights != lightBits) {
            SetLocalLights(*p, lightBits);
            mv.lights = lightBits;
        }
    }

    // Whether an instance's fragments can find themselves in the shadow map: it receives
    // shadows and its box (grown for a skinned pose) reaches into the map's square nearer than
    // its far side. Elsewhere the lookup gives full light, so the variant without it draws the
    // same picture for less: the city beyond the shadows' reach, over the roofs most of it.
    bool ReadsShadowMap(const MeshInstance& in, const Bounds& local) const {
        if (in.receiveShadows <= 0.5f) return false;
        const Vector3 grown = local.extents + Vector3(0.5f * std::max({local.extents.x, local.extents.y, local.extents.z}));
        const Matrix4x4 m = shadowMatrix * in.model;  // orthographic: w stays 1
        const Vector3 c = Vector3(m * Vector4(local.center, 1));
        Vector3 e(0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * grown[j];
        constexpr float k = 1e-3f;
        return !(c.x + e.x < -1 - k || c.x - e.x > 1 + k || c.y + e.y < -1 - k || c.y - e.y > 1 + k || c.z - e.z > 1 + k);
    }

    // `opaque`: the instances' order is free (blended ones keep theirs, back to front).
    void DrawBatches(const std::vector<MeshBatch>& batches, bool opaque) {
        if (batches.empty()) return;
        // With a shadow map, an opaque lit batch's instances that can read it come first (each
        // part in the batch's near-first order), those that cannot after them: two draws at most.
        const bool split = opaque && !plainShading && shadowMode != 0 && cullShadowReads;
        const std::vector<MeshBatch>* draw = &batches;
        if (split) {
            parted.resize(batches.size());
            readers.assign(batches.size(), 0);
            for (std::size_t i = 0; i < batches.size(); ++i) {
                const MeshBatch& b = batches[i];
                MeshBatch& p = parted[i];
                p.mesh = b.mesh, p.pipeline = b.pipeline, p.texture = b.texture, p.bounds = b.bounds;
                p.instances.clear();
                if (b.pipeline != DrawPipeline::Lit) {
                    p.instances = b.instances;
                    readers[i] = b.instances.size();
                    continue;
                }
                const Bounds& local = b.mesh->bounds();
                for (const MeshInstance& in : b.instances)
                    if (ReadsShadowMap(in, local)) p.instances.push_back(in);
                readers[i] = p.instances.size();
                for (const MeshInstance& in : b.instances)
                    if (!ReadsShadowMap(in, local)) p.instances.push_back(in);
            }
            draw = &parted;
        }
        auto first = Upload(*draw);
        for (std::size_t i = 0; i < draw->size(); ++i) {
            const MeshBatch& b = (*draw)[i];
            GpuMesh* gm = assets.MeshFor(*b.mesh);
            if (!gm) continue;
            glBindTexture(GL_TEXTURE_2D, assets.TextureFor(b.texture.get()));
            const unsigned lightBits = localLights.empty() ? 0u : LightsReaching(b.bounds);
            if (plainShading) {
                DrawInstanced(*gm, first[i], b.instances.size());
                continue;
            }
            const std::size_t reads = split ? readers[i] : b.instances.size();
            const bool textured = b.texture != nullptr;
            if (reads > 0) {
                UseMeshVariant(b.pipeline, lightBits, textured);
                DrawInstanced(*gm, first[i], reads);
            }
            if (reads < b.instances.size()) {
                UseMeshVariant(b.pipeline, lightBits, textured, false);
                DrawInstanced(*gm, first[i] + reads, b.instances.size() - reads);
                stats.shadowlessInstances += static_cast<int>(b.instances.size() - reads);
            }
        }
    }
    std::vector<MeshBatch> parted;       // scratch of DrawBatches
    std::vector<std::size_t> readers;    // per parted batch: its instances that read the map

    // ------------------------------------------------------------ shadows

    // A depth map of size x size: the live one the mesh programs sample, and the static city's.
    static void MakeShadowMap(GLuint& fbo, GLuint& tex, int size) {
        if (!fbo) {
            fbo = ledger::Make(Kind::Framebuffer);
            tex = ledger::Make(Kind::Texture);
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        ledger::SetBytes(Kind::Texture, tex, ledger::ImageBytes(size, size, 4));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }

    // Both maps, when the level draws no shadows: they are the largest images the backend has.
    // Once the backend holds 8 MB less than it did, the heap is trimmed two frames on (the
    // driver lets go of an image once the frames that drew with it are done).
    void TrimAfterDrops() {
        const std::int64_t held = ledger::Totals().bytes;
        heldPeak = std::max(heldPeak, held);
        if (trimAfterDrops && trimIn == 0 && held + (std::int64_t{8} << 20) < heldPeak) trimIn = 3;
        if (trimIn > 0 && --trimIn == 0) {
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
            heldPeak = held;
        }
    }

    void ReleaseShadowMaps() {
        ledger::Release(Kind::Framebuffer, shadowFbo);
        ledger::Release(Kind::Texture, shadowTex);
        ledger::Release(Kind::Framebuffer, shadowCache.fbo);
        ledger::Release(Kind::Texture, shadowCache.tex);
        shadowSize = 0;
        shadowCache.valid = false;
        shadowCache.still.clear();
        shadowCache.stillCount = 0;
    }

    // The sun does not move and most of the city never does: what stands still is drawn once
    // into a map of its own (again when the shadow area moves on or one of it moves), and each
    // frame the live map gets back, from that copy, the texels the moving casters covered the
    // frame before, then the moving casters are drawn over it.
    struct ShadowCache {
        GLuint fbo = 0, tex = 0;
        bool valid = false;
        Matrix4x4 lightViewProj{0.0f};
        struct Pose {
            Matrix4x4 model;
            const Mesh* mesh;
            int version;
        };
        std::unordered_map<const Renderer*, Pose> still;  // what the static map holds
        std::size_t stillCount = 0;                       // its prepared meshes
        std::unordered_map<const Renderer*, int> movers;  // renderers seen moving, by the frame last seen
        std::vector<std::array<int, 4>> dirty;            // texel rects (x, y, w, h) of the live map
        std::vector<std::uint8_t> marks;                  // per prepared mesh: 0 none, 1 still, 2 moving
        std::vector<std::uint8_t> tiles;                  // scratch of MergeIntoTiles
    } shadowCache;

    // Each copy is a draw of its own for software GL, with its set-up on this thread: the rects
    // become the runs of whole tiles (a thirty-second of the map) they touch along each row of
    // tiles, a few copies for a crowd instead of one per caster. Copying more of the static map
    // than was covered changes nothing: the live map equals it outside the moving casters.
    static void MergeIntoTiles(std::vector<std::array<int, 4>>& rects, int size, std::vector<std::uint8_t>& tiles) {
        constexpr int kTiles = 32;
        const int tile = std::max(1, (size + kTiles - 1) / kTiles);
        tiles.assign(kTiles * kTiles, 0);
        bool any = false;
        for (const auto& r : rects) {
            if (r[2] <= 0 || r[3] <= 0) continue;
            any = true;
            for (int ty = r[1] / tile; ty <= std::min(kTiles - 1, (r[1] + r[3] - 1) / tile); ++ty)
                for (int tx = r[0] / tile; tx <= std::min(kTiles - 1, (r[0] + r[2] - 1) / tile); ++tx) tiles[ty * kTiles + tx] = 1;
        }
        rects.clear();
        if (!any) return;
        for (int ty = 0; ty < kTiles; ++ty)
            for (int tx = 0; tx < kTiles;) {
                if (!tiles[ty * kTiles + tx]) {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < kTiles && tiles[ty * kTiles + end]) ++end;
                const int x0 = tx * tile, y0 = ty * tile;
                rects.push_back({x0, y0, std::min(size, end * tile) - x0, std::min(size, y0 + tile) - y0});
                tx = end;
            }
    }

    // The texel rect of a box in the shadow map, a texel wider on each side.
    std::array<int, 4> ShadowRect(const Matrix4x4& lightViewProj, const Bounds& b, int size) const {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        const Vector3 mn = b.min(), mx = b.max();
        for (int i = 0; i < 8; ++i) {
            const Vector4 p = lightViewProj * Vector4(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z, 1);
            const float x = (p.x / p.w * 0.5f + 0.5f) * size, y = (p.y / p.w * 0.5f + 0.5f) * size;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        const int ix0 = std::clamp(static_cast<int>(std::floor(x0)) - 1, 0, size);
        const int iy0 = std::clamp(static_cast<int>(std::floor(y0)) - 1, 0, size);
        const int ix1 = std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, size);
        const int iy1 = std::clamp(static_cast<int>(std::ceil(y1)) + 1, 0, size);
        return {ix0, iy0, ix1 - ix0, iy1 - iy0};
    }

    // What the camera can see, as texels of the shadow map: the convex outline of its frustum's
    // corners (near plane to far clip) seen from the light. A shadow shows on a visible point
    // only from a caster over that point's texels, so a caster whose texels (with the soft
    // filter's reach) lie wholly outside the outline shades nothing the camera draws.
    struct ViewOutline {
        std::vector<std::array<float, 2>> hull;  // counter-clockwise
        bool Misses(const std::array<int, 4>& r, float margin) const {
            if (hull.size() < 3) return false;
            const float x0 = r[0] - margin, y0 = r[1] - margin, x1 = r[0] + r[2] + margin, y1 = r[1] + r[3] + margin;
            const std::array<float, 2> corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            float hx0 = 1e30f, hy0 = 1e30f, hx1 = -1e30f, hy1 = -1e30f;
            for (const auto& h : hull)
                hx0 = std::min(hx0, h[0]), hx1 = std::max(hx1, h[0]), hy0 = std::min(hy0, h[1]), hy1 = std::max(hy1, h[1]);
            if (x1 < hx0 || x0 > hx1 || y1 < hy0 || y0 > hy1) return true;
            for (std::size_t i = 0; i < hull.size(); ++i) {
                const auto& a = hull[i];
                const auto& b = hull[(i + 1) % hull.size()];
                bool allOutside = true;
                for (const auto& c : corners)
                    if ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) >= 0) allOutside = false;
                if (allOutside) return true;
            }
            return false;
        }
    };
    static ViewOutline OutlineOf(const Camera& cam, const Matrix4x4& lightViewProj, int size) {
        std::array<Vector3, 4> a, b;
        cam.CalculateFrustumCorners(Rect(0, 0, 1, 1), std::max(cam.nearClipPlane, 0.01f), a);
        cam.CalculateFrustumCorners(Rect(0, 0, 1, 1), std::max(cam.farClipPlane, cam.nearClipPlane + 0.1f), b);
        const Matrix4x4 toMap = lightViewProj * cam.cameraToWorldMatrix();
        std::vector<std::array<float, 2>> pts;
        for (const auto* corners : {&a, &b})
            for (const Vector3& c : *corners) {
                const Vector4 p = toMap * Vector4(c, 1);
                pts.push_back({(p.x / p.w * 0.5f + 0.5f) * size, (p.y / p.w * 0.5f + 0.5f) * size});
            }
        std::sort(pts.begin(), pts.end());
        // The convex hull (monotone chain).
        ViewOutline out;
        auto cross = [](const std::array<float, 2>& o, const std::array<float, 2>& p, const std::array<float, 2>& q) {
            return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0]);
        };
        std::vector<std::array<float, 2>>& h = out.hull;
        for (int pass = 0; pass < 2; ++pass) {
            const std::size_t start = h.size();
            for (std::size_t k = 0; k < pts.size(); ++k) {
                const auto& p = pass == 0 ? pts[k] : pts[pts.size() - 1 - k];
                while (h.size() >= start + 2 && cross(h[h.size() - 2], h.back(), p) <= 0) h.pop_back();
                h.push_back(p);
            }
            h.pop_back();
        }
        return out;
    }

    void DrawCasters(const std::vector<MeshBatch>& batches) {
        if (batches.empty()) return;
        auto first = Upload(batches);
        for (std::size_t i = 0; i < batches.size(); ++i)
            if (GpuMesh* gm = assets.MeshFor(*batches[i].mesh)) DrawInstanced(*gm, first[i], batches[i].instances.size());
    }

    void ShadowPass(const Camera& cam) {
        shadowMode = 0;
        const Light* main = lights.main;
        const QualityLevel& q = QualitySettings::Current();
        if (plainShading || !main || main->shadows == LightShadows::None || q.shadows == ShadowQuality::Disable ||
            q.shadowDistance <= 0)
            return;
        const int size = std::clamp(q.shadowResolution, 256, 4096);
        ShadowCache& sc = shadowCache;
        if (!shadowFbo || shadowSize != size) {
            shadowSize = size;
            MakeShadowMap(shadowFbo, shadowTex, size);
            MakeShadowMap(sc.fbo, sc.tex, size);
            sc.valid = false;
        }
        // A sphere around the part of the view that gets shadows.
        const float nearZ = std::max(cam.nearClipPlane, 0.01f);
        const float farZ = std::max(nearZ + 0.1f, std::min(q.shadowDistance, cam.farClipPlane));
        std::array<Vector3, 4> a, b;
        cam.CalculateFrustumCorners(Rect(0, 0, 1, 1), nearZ, a);
        cam.CalculateFrustumCorners(Rect(0, 0, 1, 1), farZ, b);
        const Matrix4x4 camToWorld = cam.cameraToWorldMatrix();
        Vector3 pts[8];
        Vector3 center(0);
        for (int i = 0; i < 4; ++i) {
            pts[i] = Vector3(camToWorld * Vector4(a[i], 1));
            pts[4 + i] = Vector3(camToWorld * Vector4(b[i], 1));
        }
        for (auto& p : pts) center += p / 8.0f;
        float sphere = 0;
        for (auto& p : pts) sphere = std::max(sphere, Vec3::Distance(p, center));
        const Vector3 dir = Vec3::Normalized(main->transform()->forward());
        const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Matrix4x4 lightView = glm::inverse(TRS(Vector3(0), Quat::LookRotation(dir, up), Vector3(1)));
        Vector3 c = Vector3(lightView * Vector4(center, 1));
        // The area moves in steps of a sixteenth of the sphere (whole texels, so the shadows stand
        // still while the camera moves), and reaches that much further to hold the sphere from
        // anywhere in the step: the static map is drawn again only when the view crosses a step.
        const float radius = std::ceil(sphere * (1.0f + 2.0f / 16.0f));
        const float texel = 2 * radius / size;
        const float step = std::max(1.0f, std::round(sphere / 16.0f / texel)) * texel;
        c.x = std::floor(c.x / step) * step;
        c.y = std::floor(c.y / step) * step;
        c.z = std::floor(c.z / step) * step;
        const float behind = 200;  // casters between the light and the view still cast
        const Matrix4x4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                               c.z - radius - behind, c.z + radius);
        const Matrix4x4 lightViewProj = proj * lightView;
        const double t0 = Now();
        const auto volume = GeometryUtility::CalculateFrustumPlanes(lightViewProj);
        // The casters' stand-ins by the map's texels: an outline moves under half a texel.
        DetailView texels;
        texels.on = MeshDetailLevels();
        texels.perspective = false;
        texels.pixelsPerUnit = 1.0f / texel;
        // Still or moving: a caster is still while its pose and mesh are those the static map
        // was drawn with; one that moved once stays among the moving.
        bool redraw = !sc.valid || sc.lightViewProj != lightViewProj;
        sc.marks.assign(frame.meshes.size(), 0);
        std::size_t stillSeen = 0, inVolume = 0;
        for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
            const PreparedMesh& p = frame.meshes[i];
            if (!CastsInto(volume, p)) continue;
            ++inVolume;
            auto mover = sc.movers.find(p.renderer);
            if (mover != sc.movers.end()) {
                mover->second = frameNo;
                sc.marks[i] = 2;
                continue;
            }
            sc.marks[i] = 1;
            if (redraw) continue;
            auto it = sc.still.find(p.renderer);
            const bool same = it != sc.still.end() && it->second.mesh == p.mesh.get() &&
                              it->second.version == p.mesh->version() && it->second.model == p.model;
            if (same) {
                ++stillSeen;
                continue;
            }
            sc.marks[i] = 2;
            sc.movers[p.renderer] = frameNo;
            if (it != sc.still.end()) redraw = true;  // its old shadow is in the static map
        }
        // Nothing casts there (the mini-map's view): the surfaces are lit as without a map.
        if (inVolume == 0) {
            stats.listSeconds += Now() - t0;
            return;
        }
        // A still caster gone (switched off, destroyed, out of the volume) leaves its shadow there too.
        if (!redraw && stillSeen != sc.stillCount) redraw = true;
        if (frameNo % 120 == 0) std::erase_if(sc.movers, [&](const auto& m) { return frameNo - m.second > 120; });
        stats.listSeconds += Now() - t0;

        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        depth.Use();
        depth.Set("uViewProj", lightViewProj);
        glViewport(0, 0, size, size);
        if (redraw) {
            const double t1 = Now();
            sc.still.clear();
            sc.stillCount = 0;
            for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
                if (sc.marks[i] != 1) continue;
                const PreparedMesh& p = frame.meshes[i];
                // What a body carries (people, cars: the renderers under a rigidbody) moves sooner
                // or later: among the moving from the start, so it never makes the city redrawn.
                if (p.renderer->GetComponentInParent<Rigidbody>()) {
                    sc.marks[i] = 2;
                    sc.movers[p.renderer] = frameNo;
                    continue;
                }
                sc.still[p.renderer] = {p.model, p.mesh.get(), p.mesh->version()};
                ++sc.stillCount;
            }
            BatchMarked(frame, sc.marks, 1, casters, texels);
            stats.listSeconds += Now() - t1;
            glBindFramebuffer(GL_FRAMEBUFFER, sc.fbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawCasters(casters);
            sc.valid = true;
            sc.lightViewProj = lightViewProj;
            sc.dirty.clear();
            sc.dirty.push_back({0, 0, size, size});
            ++stats.shadowRedraws;
        }
        // The live map: the static map where the moving casters were, then the moving casters.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sc.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
        for (const auto& r : sc.dirty)
            if (r[2] > 0 && r[3] > 0) {
                glBlitFramebuffer(r[0], r[1], r[0] + r[2], r[1] + r[3], r[0], r[1], r[0] + r[2], r[1] + r[3],
                                  GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                ++stats.shadowRestores;
            }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        const double t2 = Now();
        // The moving casters whose shadow cannot reach what the camera sees stay out of the live
        // map (the static map holds everything still, wherever the view turns).
        sc.dirty.clear();
        const ViewOutline outline = cullCasters ? OutlineOf(cam, lightViewProj, size) : ViewOutline{};
        for (std::size_t i = 0; i < frame.meshes.size(); ++i)
            if (sc.marks[i] == 2) {
                const std::array<int, 4> rect = ShadowRect(lightViewProj, frame.meshes[i].bounds, size);
                // The soft filter reads up to two texels round a point.
                if (outline.Misses(rect, 3)) {
                    sc.marks[i] = 3;
                    ++stats.culledCasters;
                    continue;
                }
                sc.dirty.push_back(rect);
                ++stats.movingCasters;
            }
        BatchMarked(frame, sc.marks, 2, casters, texels);
        for (const MeshBatch& b : casters)
            stats.casterTriangles += static_cast<int>(b.instances.size() * (b.mesh->triangles().size() / 3));
        MergeIntoTiles(sc.dirty, size, sc.tiles);
        stats.listSeconds += Now() - t2;
        DrawCasters(casters);
        glDisable(GL_POLYGON_OFFSET_FILL);
        shadowMatrix = lightViewProj;
        shadowMode = main->shadows == LightShadows::Soft && q.shadows == ShadowQuality::All ? (nineLookupShadows ? 3 : 2) : 1;
        shadowTexel = 1.0f / size;
        // A texel and a half of depth keeps lit surfaces from shadowing themselves.
        shadowBias = 1.5f * texel / (2 * radius + behind);
        shadowStrength = std::clamp(main->shadowStrength, 0.0f, 1.0f);
    }

    // ------------------------------------------------------------ projectors

    // Each enabled projector with a material blends its texture over the opaque surfaces it
    // reaches, redrawn with the mesh vertex stage so their depths match what the camera drew.
    void ProjectorPass(const Camera& cam) {
        if (plainShading) return;
        RenderSystem& rs = RenderSystem::Get();
        bool any = false;
        for (const Projector* p : rs.projectors) any = any || (p->isActiveAndEnabled() && p->material);
        if (!any) return;
        if (!projectorBuilt) {
            projectorBuilt = true;
            projectorOk = projector.Build("projector", render_internal::shaders::kMeshVertex,
                                          render_internal::shaders::kProjectorFragment);
            if (projectorOk) {
                projector.Use();
                projector.Set("uTex", 0);
            }
        }
        if (!projectorOk) return;
        currentMesh = nullptr;
        projector.Use();
        projector.Set("uViewProj", v.viewProj);
        projector.Set("uViewDepth", Vector4(v.view[0][2], v.view[1][2], v.view[2][2], v.view[3][2]));
        SetFog(projector, true);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        for (const Projector* p : rs.projectors) {
            if (!p->isActiveAndEnabled() || !p->material) continue;
            const double t0 = Now();
            BuildProjectorReceivers(*p, cam.cullingMask, frame, receivers, DetailViewOf(cam));
            stats.listSeconds += Now() - t0;
            if (receivers.empty()) continue;
            const MaterialLook look = LookOf(p->material.get());
            projector.Set("uProjector", p->worldToProjectorMatrix());
            projector.Set("uProjectorPos", p->transform()->position());
            projector.Set("uProjectorDir", Vec3::Normalized(p->transform()->forward()));
            projector.Set("uProjectorOrtho", p->orthographic ? 1 : 0);
            projector.Set("uTint", Vector4(look.color.r, look.color.g, look.color.b, look.color.a));
            glBindTexture(GL_TEXTURE_2D, assets.TextureFor(look.texture.get()));
            auto first = Upload(receivers);
            for (std::size_t i = 0; i < receivers.size(); ++i)
                if (GpuMesh* gm = assets.MeshFor(*receivers[i].mesh)) DrawInstanced(*gm, first[i], receivers[i].instances.size());
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // ------------------------------------------------------------ per-frame geometry

    void UseSpriteProgram(bool fog) {
        SpriteView(v.viewProj, v.view, fog ? FogMode() : 0);
        SpriteClip(Vector4(1, 1, 0, 0));
    }

    // What the sprite stage draws with next. Each draw takes the variant built for its fog, its
    // texture (a white image, colour, glyph coverage) and whether a clip rectangle discards; with
    // scissorClip the clip is the scissor rectangle instead (the overlay, which draws over the
    // whole target with the scissor test free).
    struct SpriteState {
        Matrix4x4 viewProj{1.0f}, view{1.0f};
        Vector4 clip{1, 1, 0, 0};
        int fog = 0;
        bool scissorClip = false;
        int stamp = 0;  // raised at each change: a program whose uniforms hold another takes them
    } spriteState;
    struct SpriteVariant {
        std::unique_ptr<Program> program;
        bool built = false, ok = false;
        int stamp = -1;
    };
    std::array<SpriteVariant, 4 * 3 * 2> spriteVariants;
    int generalSpriteStamp = -1;

    void SpriteView(const Matrix4x4& viewProj, const Matrix4x4& view, int fog) override {
        spriteState.viewProj = viewProj, spriteState.view = view, spriteState.fog = fog;
        ++spriteState.stamp;
    }
    void SpriteFog(int fog) {
        if (fog == spriteState.fog) return;
        spriteState.fog = fog;
        ++spriteState.stamp;
    }
    void SpriteClip(const Vector4& clip) override {
        if (clip == spriteState.clip) return;
        spriteState.clip = clip;
        ++spriteState.stamp;
    }
    void SpriteScissorClip(bool on) override {
        spriteState.scissorClip = on;
        if (!on) glDisable(GL_SCISSOR_TEST);
    }

    // Its program is null when the variant does not build (reported once): the general stage
    // draws instead.
    SpriteVariant& SpriteVariantFor(int fog, int texture, bool clip) {
        SpriteVariant& sv = spriteVariants[(std::clamp(fog, 0, 3) * 3 + std::clamp(texture, 0, 2)) * 2 + (clip ? 1 : 0)];
        if (!sv.built) {
            sv.built = true;
            sv.program = std::make_unique<Program>();
            sv.ok = sv.program->Build("sprite", render_internal::shaders::kSpriteVertex,
                                      render_internal::shaders::SpriteFragment(fog, texture, clip));
            if (sv.ok) {
                sv.program->Use();
                sv.program->Set("uTex", 0);
            } else {
                sv.program.reset();
            }
        }
        return sv;
    }

    // Binds the sprite stage for draws of this texture (coverage 1: the glyph atlas).
    void UseSprite(GLuint texture, int coverage) {
        const SpriteState& st = spriteState;
        const bool clipped = st.clip.x <= st.clip.z;
        bool scissor = fixedPrograms && st.scissorClip;
        Program* p = nullptr;
        int* stamp = &generalSpriteStamp;
        if (fixedPrograms) {
            const int kind = coverage == 1 ? 2 : texture == 0 || texture == assets.White() ? 0 : 1;
            SpriteVariant& sv = SpriteVariantFor(st.fog, kind, clipped && !scissor);
            p = sv.program.get();
            stamp = &sv.stamp;
        }
        if (!p) {
            p = &sprite;
            stamp = &generalSpriteStamp;
            scissor = false;
        }
        if (st.scissorClip) {
            if (scissor && clipped) {
                // The pixels whose centres the discard would keep: x + 0.5 in [clip.x, clip.z).
                auto edge = [](float at) { return static_cast<int>(std::ceil(std::clamp(at, -1e8f, 1e8f) - 0.5f)); };
                const int x0 = std::max(0, edge(st.clip.x)), y0 = std::max(0, edge(st.clip.y));
                const int x1 = std::max(x0, edge(st.clip.z)), y1 = std::max(y0, edge(st.clip.w));
                glEnable(GL_SCISSOR_TEST);
                glScissor(x0, y0, x1 - x0, y1 - y0);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        }
        p->Use();
        if (*stamp != st.stamp) {
            *stamp = st.stamp;
            const RenderSettings& rs = RenderSystem::Get().renderSettings;
            p->Set("uViewProj", st.viewProj);
            p->Set("uView", st.view);
            p->Set("uClip", st.clip);
            p->Set("uFogMode", st.fog);
            p->Set("uFogColor", Vector3(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b));
            p->Set("uFog", Vector3(rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance));
        }
        if (p == &sprite) p->Set("uCoverage", coverage);
    }

    // Points the sprite program's attributes at vertices just written to the sprite arena.
    void BindSpriteVertices(std::size_t at) {
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteData.buffer());
        const GLsizei stride = sizeof(render_internal::SpriteVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at + offsetof(render_internal::SpriteVertex, position)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at + offsetof(render_internal::SpriteVertex, uv)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(at + offsetof(render_internal::SpriteVertex, color)));
    }

    void Flush() override {
        if (pending.verts.empty()) return;
        BindSpriteVertices(spriteData.Write(pending.verts.data(), pending.verts.size() * sizeof(render_internal::SpriteVertex)));
        glActiveTexture(GL_TEXTURE0);
        const GLuint texture = pending.texture ? pending.texture : assets.White();
        UseSprite(texture, pending.coverage);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pending.verts.size()));
        ++stats.drawCalls;
        pending.verts.clear();
    }

    std::vector<render_internal::SpriteVertex>& Begin(GLuint texture, int coverage) override {
        if (texture != pending.texture || coverage != pending.coverage) {
            Flush();
            pending.texture = texture;
            pending.coverage = coverage;
        }
        return pending.verts;
    }

    static render_internal::SpriteVertex Vert(const Vector3& p, float u, float vv, const Color& c) {
        return {{p.x, p.y, p.z}, {u, vv}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
    }
    static void PushQuad(std::vector<render_internal::SpriteVertex>& out, const Vector3& a, const Vector3& b, const Vector3& c,
                         const Vector3& d, Rect uv, const Color& ca, const Color& cb, const Color& cc, const Color& cd) {
        // a bottom-left, b top-left, c top-right, d bottom-right
        out.push_back(Vert(a, uv.x, uv.y, ca));
        out.push_back(Vert(b, uv.x, uv.yMax(), cb));
        out.push_back(Vert(c, uv.xMax(), uv.yMax(), cc));
        out.push_back(Vert(c, uv.xMax(), uv.yMax(), cc));
        out.push_back(Vert(d, uv.xMax(), uv.y, cd));
        out.push_back(Vert(a, uv.x, uv.y, ca));
    }

    GLuint TextureOfLook(const MaterialLook* look, GLuint fallback) {
        if (look && look->texture) return assets.TextureFor(look->texture.get());
        return fallback;
    }

    // A ribbon through points facing the camera; widths and colours from the first point to the last.
    void Ribbon(const std::vector<Vector3>& pts, bool loop, float w0, float w1, Color c0, Color c1,
                const MaterialLook* look) {
        if (pts.size() < 2) return;
        RibbonInto(Begin(TextureOfLook(look, assets.White()), 0), pts, loop, w0, w1, c0, c1, look);
    }
    // The ribbon's triangles; u runs along it from 0 at the first point to 1 at the last, v across.
    void RibbonInto(std::vector<render_internal::SpriteVertex>& out, const std::vector<Vector3>& pts, bool loop, float w0,
                    float w1, Color c0, Color c1, const MaterialLook* look) {
        if (pts.size() < 2) return;
        Color tint = look ? look->color : Color::white();
        std::vector<Vector3> p = pts;
        if (loop) p.push_back(pts.front());
        const std::size_t n = p.size();
        std::vector<Vector3> side(n);
        for (std::size_t i = 0; i < n; ++i) {
            Vector3 t = p[std::min(i + 1, n - 1)] - p[i == 0 ? 0 : i - 1];
            Vector3 toEye = v.eye - p[i];
            Vector3 s = Vec3::Cross(t, toEye);
            float len = Vec3::Magnitude(s);
            side[i] = len > 1e-6f ? s / len : v.right;
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            float ta = static_cast<float>(i) / (n - 1), tb = static_cast<float>(i + 1) / (n - 1);
            float wa = 0.5f * Mathf::Lerp(w0, w1, ta), wb = 0.5f * Mathf::Lerp(w0, w1, tb);
            Color ca = Color::Lerp(c0, c1, ta) * tint, cb = Color::Lerp(c0, c1, tb) * tint;
            PushQuad(out, p[i] - side[i] * wa, p[i] + side[i] * wa, p[i + 1] + side[i + 1] * wb, p[i + 1] - side[i + 1] * wb,
                     Rect(ta, 0, tb - ta, 1), ca, ca, cb, cb);
        }
    }

    void DrawOther(const PreparedOther& o) {
        using K = PreparedOther::Kind;
        switch (o.kind) {
            case K::Sprite: {
                auto* sr = static_cast<SpriteRenderer*>(o.renderer);
                const Sprite& s = *sr->sprite;
                const Rect r = s.rect();
                const float ppu = s.pixelsPerUnit();
                Vector2 pv = s.pivot();
                float x0 = -pv.x / ppu, x1 = (r.width - pv.x) / ppu, y0 = -pv.y / ppu, y1 = (r.height - pv.y) / ppu;
                if (sr->flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1;
                if (sr->flipY) std::swap(y0, y1), y0 = -y0, y1 = -y1;
                const Matrix4x4 m = sr->transform()->localToWorldMatrix();
                auto at = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0, 1)); };
                const Texture2D* tex = s.texture().get();
                float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
                Rect uv(r.x / tw, r.y / th, r.width / tw, r.height / th);
                if (sr->flipX) uv = Rect(uv.xMax(), uv.y, -uv.width, uv.height);
                if (sr->flipY) uv = Rect(uv.x, uv.yMax(), uv.width, -uv.height);
                Color c = sr->color * (o.look ? o.look->color : Color::white());
                PushQuad(Begin(assets.TextureFor(tex), 0), at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0), uv, c, c, c, c);
                break;
            }
            case K::Line: {
                auto* lr = static_cast<LineRenderer*>(o.renderer);
                std::vector<Vector3> pts = lr->GetPositions();
                if (!lr->useWorldSpace)
                    for (auto& p : pts) p = lr->transform()->TransformPoint(p);
                const float w0 = lr->startWidth * lr->widthMultiplier, w1 = lr->endWidth * lr->widthMultiplier;
                const std::shared_ptr<Material> material = lr->sharedMaterial();
                if (Program* program = material ? LineProgramFor(*material) : nullptr) {
                    DrawLineThrough(*program, *material, pts, lr->loop, w0, w1, lr->startColor, lr->endColor, o.look);
                    break;
                }
                Ribbon(pts, lr->loop, w0, w1, lr->startColor, lr->endColor, o.look);
                break;
            }
            case K::Trail: {
                auto* tr = static_cast<TrailRenderer*>(o.renderer);
                // Newest first: the head takes the start width and colour.
                std::vector<Vector3> pts{tr->transform()->position()};
                for (int i = tr->positionCount() - 1; i >= 0; --i) pts.push_back(tr->GetPosition(i));
                Ribbon(pts, false, tr->startWidth, tr->endWidth, tr->startColor, tr->endColor, o.look);
                break;
            }
            case K::Particles: {
                const ParticleSystem& ps = *o.particles;
                Color tint = o.look ? o.look->color : Color::white();
                auto& out = Begin(TextureOfLook(o.look, assets.TextureFor(particleTexture.get())), 0);
                for (const auto& p : ps.particles()) {
                    Vector3 c = ps.WorldPosition(p);
                    float h = 0.5f * ps.CurrentSize(p);
                    Color col = ps.CurrentColor(p) * tint;
                    Vector3 r = v.right * h, u = v.up * h;
                    PushQuad(out, c - r - u, c - r + u, c + r + u, c + r - u, Rect(0, 0, 1, 1), col, col, col, col);
                }
                break;
            }
            case K::Text: {
                auto* tm = o.renderer->GetComponent<TextMesh>();
                if (!tm || tm->text.empty()) break;
                TextSettings s;
                s.fontSize = tm->fontSize > 0 ? tm->fontSize : 13;
                s.color = tm->color * (o.look ? o.look->color : Color::white());
                int row = static_cast<int>(tm->anchor) / 3;
                s.alignment = static_cast<TextAnchor>(row * 3 + static_cast<int>(tm->alignment));
                s.lineSpacing = tm->lineSpacing;
                s.wrap = false;
                s.truncateVertically = false;
                FontAtlas& atlas = FontAtlas::Shared();
                Vector2 size = atlas.Measure(tm->text, s);
                TextLayout layout = atlas.Layout(tm->text, s, size);
                // One font pixel is a tenth of the character size in the world.
                const float k = 0.1f * tm->characterSize;
                const float ox = -HorizontalFraction(tm->anchor) * size.x;
                const float oy = -(1.0f - VerticalFractionFromTop(tm->anchor)) * size.y;
                const Matrix4x4 m = tm->transform()->localToWorldMatrix();
                auto at = [&](float x, float y) { return Vector3(m * Vector4((x + ox) * k, (y + oy) * k, 0, 1)); };
                auto& out = Begin(assets.FontAtlas(), 1);
                for (const GlyphQuad& g : layout.glyphs) {
                    const Rect& q = g.rect;
                    PushQuad(out, at(q.x, q.y), at(q.x, q.yMax()), at(q.xMax(), q.yMax()), at(q.xMax(), q.y), g.uv, g.color,
                             g.color, g.color, g.color);
                }
                break;
            }
        }
    }

    // ------------------------------------------------------------ lines through a shader's own fragment stage

    // The program of a line whose material's shader has a fragment stage: the sprite program's
    // vertex stage, its depth and fog, and the shader's own colour. Null (reported once) when the
    // stage does not build; a shader without one draws the plain ribbon.
    Program* LineProgramFor(const Material& material) {
        const Shader* shader = material.shader();
        if (!shader || shader->fragmentSource().empty() || plainShading) return nullptr;
        ImageProgram& entry = linePrograms[shader];
        if (entry.version != shader->version()) {
            entry.version = shader->version();
            entry.program = std::make_unique<Program>();
            entry.ok = entry.program->Build(shader->name() + " (line)", render_internal::shaders::kSpriteVertex,
                                            render_internal::shaders::LineFragment(shader->fragmentSource()));
            if (entry.ok) {
                entry.program->Use();
                entry.program->Set("_MainTex", 0);
            }
        }
        return entry.ok ? entry.program.get() : nullptr;
    }

    void SetMaterialUniforms(Program& p, const Material& material) {
        for (const ShaderProperty& prop : material.shader()->properties()) {
            const GLint at = p.Location(prop.name.c_str());
            if (at < 0) continue;
            switch (prop.type) {
                case ShaderPropertyType::Float: glUniform1f(at, material.GetFloat(prop.name)); break;
                case ShaderPropertyType::Color: {
                    const Color c = material.GetColor(prop.name);
                    glUniform4f(at, c.r, c.g, c.b, c.a);
                    break;
                }
                case ShaderPropertyType::Vector: {
                    const Vector4 vec = material.GetVector(prop.name);
                    glUniform4f(at, vec.x, vec.y, vec.z, vec.w);
                    break;
                }
                case ShaderPropertyType::Texture: break;
            }
        }
    }

    // One line in its place among the sorted draws; the sprite program is back in use after it.
    void DrawLineThrough(Program& program, const Material& material, const std::vector<Vector3>& pts, bool loop, float w0,
                         float w1, Color c0, Color c1, const MaterialLook* look) {
        Flush();
        std::vector<render_internal::SpriteVertex> verts;
        RibbonInto(verts, pts, loop, w0, w1, c0, c1, look);
        if (!verts.empty()) {
            program.Use();
            program.Set("uViewProj", v.viewProj);
            program.Set("uView", v.view);
            SetFog(program, true);
            SetMaterialUniforms(program, material);
            BindSpriteVertices(spriteData.Write(verts.data(), verts.size() * sizeof(render_internal::SpriteVertex)));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureOfLook(look, assets.White()));
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
            ++stats.drawCalls;
        }
        UseSpriteProgram(true);
    }

    // ------------------------------------------------------------ cameras

    void DrawSky(const Camera& cam, const Material& skyMat) {
        sky.Use();
        // Directions from the camera's own projection, whatever depth the frame draws with.
        sky.Set("uInvViewProj", glm::inverse(v.proj * v.view));
        sky.Set("uFarDepth", v.depth.farDepth());
        sky.Set("uTint", skyMat.HasProperty("_Tint") ? skyMat.GetColor("_Tint") : Color(0.5f, 0.5f, 0.5f, 0.5f));
        sky.Set("uExposure", skyMat.HasProperty("_Exposure") ? skyMat.GetFloat("_Exposure") : 1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(v.depth.test());  // at the far plane: where nothing was drawn
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    void DrawDebug(RenderSystem& rs) {
        if (rs.debugShapes().empty()) return;
        std::vector<render_internal::SpriteVertex> tested, untested;
        for (const DebugShape& s : rs.debugShapes()) {
            auto& out = s.depthTest ? tested : untested;
            if (s.kind == DebugShape::Kind::Line) {
                out.push_back(Vert(s.from, 0, 0, s.color));
                out.push_back(Vert(s.to, 0, 0, s.color));
            } else {
                // Three great circles.
                const int n = 24;
                for (int axis = 0; axis < 3; ++axis)
                    for (int i = 0; i < n; ++i) {
                        auto pt = [&](int k) {
                            float a = 2 * Mathf::PI * k / n;
                            Vector3 d = axis == 0 ? Vector3(std::cos(a), std::sin(a), 0)
                                        : axis == 1 ? Vector3(std::cos(a), 0, std::sin(a))
                                                    : Vector3(0, std::cos(a), std::sin(a));
                            return s.from + d * s.radius;
                        };
                        out.push_back(Vert(pt(i), 0, 0, s.color));
                        out.push_back(Vert(pt(i + 1), 0, 0, s.color));
                    }
            }
        }
        UseSpriteProgram(false);
        UseSprite(assets.White(), 0);
        glBindTexture(GL_TEXTURE_2D, assets.White());
        glEnable(GL_BLEND);
        for (int pass = 0; pass < 2; ++pass) {
            auto& verts = pass == 0 ? tested : untested;
            if (verts.empty()) continue;
            if (pass == 0) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            BindSpriteVertices(spriteData.Write(verts.data(), verts.size() * sizeof(render_internal::SpriteVertex)));
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(verts.size()));
            ++stats.drawCalls;
        }
    }

    // The multisampled image of w x h with up to `samples` samples (as many as the driver has),
    // made again when the size or count changes; 0 without driver support, said once.
    struct Multisampled {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
    } msaa;
    bool msaaUnsupported = false;

    int msaaNeed[2] = {0, 0};  // the largest camera this frame drew multisampled
    // A frame's cameras all smaller than the image: made again at their size on the next.
    void EndMultisampledFrame() {
        if (msaa.fbo && (msaa.width > msaaNeed[0] || msaa.height > msaaNeed[1])) ReleaseMultisampled();
        msaaNeed[0] = msaaNeed[1] = 0;
    }

    void ReleaseMultisampled() {
        ledger::Release(Kind::Framebuffer, msaa.fbo);
        ledger::Release(Kind::Renderbuffer, msaa.color);
        ledger::Release(Kind::Renderbuffer, msaa.depth);
        msaa = {};
    }

    GLuint MultisampleTarget(int w, int h, int samples) {
        if (msaaUnsupported) return 0;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));
        if (samples < 2) {
            msaaUnsupported = true;
            Debug::LogWarning("Anti-aliasing: the driver has no multisampling; drawing without");
            return 0;
        }
        // One image serves every multisampled camera of the frame, each in its lower left corner:
        // cameras of different sizes (the game's view and the mini-map's) would otherwise make it
        // anew twice a frame. Its size follows the largest (see EndMultisampledFrame).
        msaaNeed[0] = std::max(msaaNeed[0], w), msaaNeed[1] = std::max(msaaNeed[1], h);
        if (msaa.fbo && msaa.width >= w && msaa.height >= h && msaa.samples == samples) return msaa.fbo;
        w = std::max(w, msaa.width), h = std::max(h, msaa.height);
        ReleaseMultisampled();
        msaa.width = w, msaa.height = h, msaa.samples = samples;
        msaa.fbo = ledger::Make(Kind::Framebuffer);
        msaa.color = ledger::Make(Kind::Renderbuffer);
        msaa.depth = ledger::Make(Kind::Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        ledger::SetBytes(Kind::Renderbuffer, msaa.color, ledger::ImageBytes(w, h, 4 * samples));
        glBindRenderbuffer(GL_RENDERBUFFER, msaa.depth);
        // Depth alone: nothing drawn multisampled tests stencil, and a stencil beside float depth
        // doubles what software GL reads and writes for each sample's depth test.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT32F, w, h);
        ledger::SetBytes(Kind::Renderbuffer, msaa.depth, ledger::ImageBytes(w, h, 4 * samples));
        glBindFramebuffer(GL_FRAMEBUFFER, msaa.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            msaaUnsupported = true;
            Debug::LogWarning("Anti-aliasing: the driver has no multisampling; drawing without");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return 0;
        }
        return msaa.fbo;
    }

    void DrawCamera(Camera& cam, GLuint screenFbo, int screenW, int screenH, float scale) {
        RenderSystem& rs = RenderSystem::Get();
        GLuint fbo = screenFbo;
        int tw = screenW, th = screenH;
        bool toScreen = true;
        if (cam.targetTexture) {
            if (auto* rt = dynamic_cast<RenderTexture*>(cam.targetTexture.get())) {
                render_internal::GpuTarget* t = assets.TargetFor(*rt);
                fbo = t->fbo;
                tw = t->width;
                th = t->height;
                toScreen = false;
            }
        }
        const Rect& nr = cam.rect;
        int x0 = std::clamp(static_cast<int>(std::lround(nr.x * tw)), 0, tw);
        int y0 = std::clamp(static_cast<int>(std::lround(nr.y * th)), 0, th);
        int x1 = std::clamp(static_cast<int>(std::lround((nr.x + nr.width) * tw)), 0, tw);
        int y1 = std::clamp(static_cast<int>(std::lround((nr.y + nr.height) * th)), 0, th);
        if (x1 <= x0 || y1 <= y0) return;
        ++stats.cameras;
        const int vw = x1 - x0, vh = y1 - y0;

        // With image effects the camera draws into an image of its own, which the effects then
        // take in turn before the result goes where the camera draws.
        std::vector<ImageEffect*> effects;
        for (ImageEffect* e : cam.gameObject()->GetComponents<ImageEffect>())
            if (e->isActiveAndEnabled()) effects.push_back(e);
        const GLuint finalFbo = fbo;
        const int fx0 = x0, fy0 = y0;
        v.depth.reversed = clipControl && !cam.orthographic;
        // Anti-aliasing: a screen camera that clears what it draws over draws into a multisampled
        // image, resolved into where it would have drawn before effects, overlays and the GUI.
        // That image has float depth, so without effects it is resolved straight where the camera
        // draws: the camera's own image and its copy are a full-screen pass the frame needs not.
        const bool clears = cam.clearFlags == CameraClearFlags::Skybox || cam.clearFlags == CameraClearFlags::SolidColor;
        GLuint msaaFbo = 0;
        if (toScreen && clears && rs.quality.antiAliasing > 1) msaaFbo = MultisampleTarget(vw, vh, rs.quality.antiAliasing);
        const bool ownImage = !effects.empty() || (v.depth.reversed && toScreen && !(msaaFbo && mergeImagePasses));
        RenderTexture* images[2] = {nullptr, nullptr};
        if (ownImage) {
            CameraImages& ci = cameraImages[{vw, vh}];
            ci.frame = frameNo;
            for (std::size_t i = 0; i < (effects.empty() ? 1u : 2u); ++i) {
                if (!ci.image[i]) ci.image[i] = std::make_unique<RenderTexture>(vw, vh);
                images[i] = ci.image[i].get();
            }
            fbo = assets.TargetFor(*images[0])->fbo;
            x0 = 0, y0 = 0, x1 = vw, y1 = vh;
            // A camera that keeps what is under it starts from what the cameras before it drew.
            if (cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::Nothing) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
                glDisable(GL_SCISSOR_TEST);
                glBlitFramebuffer(fx0, fy0, fx0 + vw, fy0 + vh, 0, 0, vw, vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                ++stats.imagePasses;
            }
        }

        GLuint resolveFbo = 0;
        int rx = 0, ry = 0;
        if (msaaFbo) {
            resolveFbo = fbo;
            rx = x0, ry = y0;
            fbo = msaaFbo;
            x0 = 0, y0 = 0, x1 = vw, y1 = vh;
        }

        v.camera = &cam;
        v.view = cam.worldToCameraMatrix();
        v.proj = cam.projectionMatrix();
        v.viewProj = v.proj * v.view;
        v.eye = cam.transform()->position();
        v.right = cam.transform()->right();
        v.up = cam.transform()->up();
        v.forward = cam.transform()->forward();
        lights = SelectLights(cam, rs);
        stats.localLights += static_cast<int>(lights.local.size());
        // Canvases this camera draws, with their depth along its view.
        std::vector<std::pair<const void*, float>> canvases;
        for (const render_internal::SceneCanvas& c : sceneCanvases) {
            if (c.camera && c.camera != &cam) continue;
            if (!c.camera && !((cam.cullingMask >> std::clamp(c.layer, 0, 31)) & 1u)) continue;
            float depth = c.camera ? c.planeDistance : Vec3::Dot(c.position - v.eye, v.forward);
            canvases.emplace_back(&c, depth);
        }
        const double t0 = Now();
        BuildCameraDrawList(cam, frame, list, canvases);
        stats.listSeconds += Now() - t0;
        stats.visibleRenderers += list.visibleRenderers;
        stats.culledRenderers += list.culledRenderers;
        stats.occludedRenderers += list.occludedRenderers;
        stats.coarserInstances += list.coarserInstances;
        for (const MeshBatch& b : list.opaque)
            stats.triangles += static_cast<int>(b.instances.size() * (b.mesh->triangles().size() / 3));
        // The shadow map only for a camera that draws something lit (the mini-map draws none).
        bool lit = false;
        for (const MeshBatch& batch : list.opaque) lit = lit || batch.pipeline == DrawPipeline::Lit;
        for (const SortedDraw& d : list.sorted)
            if (d.kind == SortedDraw::Kind::Mesh)
                for (const MaterialLook* look : d.mesh->looks) lit = lit || (look && look->pipeline == DrawPipeline::Lit);
        if (lit) ShadowPass(cam);
        else shadowMode = 0;
        if (v.depth.reversed) {
            v.viewProj = ReversedDepth(v.proj, cam.Near(), cam.Far()) * v.view;
            glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        }
        BeginMeshCamera();

        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (fbo == screenFbo && screenDepthStale) {
            // A camera drawn straight to the screen finds its depth as the frame began.
            glDisable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            glClearDepth(1.0);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            screenDepthStale = false;
        }
        glViewport(x0, y0, x1 - x0, y1 - y0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearDepth(v.depth.farDepth());
        const Color bg = cam.backgroundColor;
        // The sky is drawn over every pixel the opaque surfaces leave, so under it the colour
        // clear is never seen: a full-screen write the rasteriser is spared.
        const bool sky = cam.clearFlags == CameraClearFlags::Skybox && rs.renderSettings.skybox;
        switch (cam.clearFlags) {
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor:
                glClearColor(bg.r, bg.g, bg.b, 1);
                glClear((sky && skipHiddenClears ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
            case CameraClearFlags::Nothing: break;
        }


        // Opaque.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(v.depth.test());
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // clockwise triangles face the viewer in the left-handed world
        UseMeshProgram();
        DrawBatches(list.opaque, true);
        // The sky after the opaque surfaces: only the pixels they left open are shaded.
        if (cam.clearFlags == CameraClearFlags::Skybox && rs.renderSettings.skybox) DrawSky(cam, *rs.renderSettings.skybox);
        ProjectorPass(cam);

        // Sorted: back to front with blending, depth tested but not written.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        enum class Mode { None, Mesh, Sprite } mode = Mode::None;
        std::vector<MeshBatch> run;  // consecutive transparent meshes that share a batch
        auto flushRun = [&] {
            if (run.empty()) return;
            glEnable(GL_CULL_FACE);
            DrawBatches(run, false);
            run.clear();
        };
        for (const SortedDraw& d : list.sorted) {
            if (d.kind == SortedDraw::Kind::Mesh) {
                if (mode != Mode::Mesh) {
                    Flush();
                    UseMeshProgram();
                    mode = Mode::Mesh;
                }
                const MaterialLook* look = d.mesh->looks[d.slot];
                MeshInstance in;
                in.model = d.mesh->model;
                in.color = look->color;
                in.uvST = look->uvST;
                in.receiveShadows = d.mesh->receiveShadows ? 1.0f : 0.0f;
                if (!run.empty() && run.back().mesh == d.mesh->mesh && run.back().texture == look->texture &&
                    run.back().pipeline == look->pipeline) {
                    run.back().instances.push_back(in);
                    run.back().bounds.Encapsulate(d.mesh->bounds);
                } else {
                    flushRun();
                    MeshBatch b;
                    b.mesh = d.mesh->mesh;
                    b.texture = look->texture;
                    b.pipeline = look->pipeline;
                    b.instances.push_back(in);
                    b.bounds = d.mesh->bounds;
                    run.push_back(std::move(b));
                    // One batch at a time keeps the order between different meshes.
                }
                continue;
            }
            flushRun();
            if (mode != Mode::Sprite) {
                UseSpriteProgram(true);
                glDisable(GL_CULL_FACE);
                mode = Mode::Sprite;
            }
            if (d.kind == SortedDraw::Kind::Other) {
                DrawOther(*d.other);
            } else {
                Flush();
                const auto* c = static_cast<const render_internal::SceneCanvas*>(d.canvas);
                SpriteFog(0);
                DrawSceneCanvas(*c, cam, scale);
                Flush();
                SpriteFog(FogMode());
            }
        }
        flushRun();
        Flush();
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        if (toScreen) DrawDebug(rs);
        glDisable(GL_SCISSOR_TEST);
        (void)screenH;
        if (v.depth.reversed) {
            glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
            glClearDepth(1.0);
            glDepthFunc(GL_LEQUAL);
            v.depth = DepthScheme();
        }

        if (msaaFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, vw, vh, rx, ry, rx + vw, ry + vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            ++stats.resolves;
            ++stats.imagePasses;
        }

        if (!effects.empty()) {
            RenderTexture* source = images[0];
            RenderTexture* destination = images[1];
            for (std::size_t i = 0; i < effects.size(); ++i) {
                // The last effect's blit into its destination goes straight to where the camera
                // draws: a full-screen pass less (the image is not kept to be read again).
                const bool last = i + 1 == effects.size();
                if (last) finalImage = {destination, finalFbo, fx0, fy0, vw, vh, false};
                effects[i]->OnRenderImage(*source, *destination);
                if (last) {
                    const bool drawn = finalImage.drawn;
                    finalImage = {};
                    if (!drawn) BlitTo(finalFbo, fx0, fy0, vw, vh, assets.TextureFor(destination), nullptr, GL_NEAREST);
                }
                std::swap(source, destination);
            }
        } else if (ownImage) {
            BlitTo(finalFbo, fx0, fy0, vw, vh, assets.TextureFor(images[0]), nullptr, GL_NEAREST);
        }
    }

    // ------------------------------------------------------------ image effects

    // The program of an image shader; null (reported once) when it has no source or does not build.
    Program* ImageProgramFor(const Shader& shader) {
        ImageProgram& entry = imagePrograms[&shader];
        if (entry.version != shader.version()) {
            entry.version = shader.version();
            entry.program = std::make_unique<Program>();
            entry.ok = !shader.fragmentSource().empty() &&
                       entry.program->Build(shader.name(), render_internal::shaders::kBlitVertex, shader.fragmentSource());
            if (shader.fragmentSource().empty())
                Debug::LogError("Shader \"{0}\" has no image stage: the image is copied", shader.name());
            if (entry.ok) {
                entry.program->Use();
                entry.program->Set("_MainTex", 0);
            }
        }
        return entry.ok ? entry.program.get() : nullptr;
    }

    // Draws the texture over the rectangle of the framebuffer, through the material's image
    // shader when it has one. `sampling` (GL_NEAREST, GL_LINEAR) is set on the texture first;
    // 0 keeps its own. A copy of an image of the rectangle's size reads each texel at its centre,
    // where the nearest texel is what a filtered lookup gives, for a quarter of the reads.
    void BlitTo(GLuint fbo, int x, int y, int w, int h, GLuint texture, const Material* material, GLint sampling = 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(x, y, w, h);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        Program* p = material && material->shader() && !plainShading ? ImageProgramFor(*material->shader()) : nullptr;
        if (p) {
            p->Use();
            for (const ShaderProperty& prop : material->shader()->properties()) {
                const GLint at = p->Location(prop.name.c_str());
                if (at < 0) continue;
                switch (prop.type) {
                    case ShaderPropertyType::Float: glUniform1f(at, material->GetFloat(prop.name)); break;
                    case ShaderPropertyType::Color: {
                        const Color c = material->GetColor(prop.name);
                        glUniform4f(at, c.r, c.g, c.b, c.a);
                        break;
                    }
                    case ShaderPropertyType::Vector: {
                        const Vector4 vec = material->GetVector(prop.name);
                        glUniform4f(at, vec.x, vec.y, vec.z, vec.w);
                        break;
                    }
                    case ShaderPropertyType::Texture: break;
                }
            }
        } else {
            blitCopy.Use();
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        if (sampling) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling);
        }
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        ++stats.imagePasses;
        glDepthMask(GL_TRUE);
    }

    // The last image effect's destination while it runs: where the camera draws.
    struct FinalImage {
        const RenderTexture* image = nullptr;
        GLuint fbo = 0;
        int x = 0, y = 0, width = 0, height = 0;
        bool drawn = false;
    } finalImage;

    void Blit(const RenderTexture* source, RenderTexture* destination, const Material* material) {
        const GLuint texture = source ? assets.TextureFor(source) : assets.White();
        // A render texture is read as its filter mode says at the time (an effect that reads each
        // texel at its centre asks for the nearest).
        const GLint sampling = !source ? 0 : source->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        if (destination && destination == finalImage.image) {
            BlitTo(finalImage.fbo, finalImage.x, finalImage.y, finalImage.width, finalImage.height, texture, material,
                   sampling);
            finalImage.drawn = true;
        } else if (destination) {
            render_internal::GpuTarget* t = assets.TargetFor(*destination);
            BlitTo(t->fbo, 0, 0, t->width, t->height, texture, material, sampling);
        } else {
            BlitTo(0, 0, 0, std::max(1, Screen::width()), std::max(1, Screen::height()), texture, material, sampling);
        }
    }

    // ------------------------------------------------------------ the frame

    std::vector<render_internal::SceneCanvas> sceneCanvases;
    bool screenDepthStale = false;  // the screen's depth not cleared this frame (see Render)

    // The render texture a camera draws into; null for the screen.
    static const RenderTexture* TargetOf(const Camera& cam) {
        return cam.targetTexture ? dynamic_cast<const RenderTexture*>(cam.targetTexture.get()) : nullptr;
    }

    // Whether the first camera drawn to the screen covers all of it and clears its colour (itself,
    // or in the image it draws through, copied over the whole of it).
    static bool CoversTheScreen(const std::vector<Camera*>& cameras, int w, int h) {
        for (const Camera* cam : cameras) {
            if (TargetOf(*cam)) continue;
            const Rect& r = cam->rect;
            auto px = [](float f, int n) { return std::clamp(static_cast<int>(std::lround(f * n)), 0, n); };
            const bool all = px(r.x, w) == 0 && px(r.y, h) == 0 && px(r.x + r.width, w) == w && px(r.y + r.height, h) == h;
            const bool clears = cam->clearFlags == CameraClearFlags::Skybox || cam->clearFlags == CameraClearFlags::SolidColor;
            if (px(r.x + r.width, w) <= px(r.x, w) || px(r.y + r.height, h) <= px(r.y, h)) continue;  // draws nothing
            return all && clears;
        }
        return false;
    }

    void Render(GLuint fbo, int w, int h, float scale) {
        RenderSystem& rs = RenderSystem::Get();
        const double start = Now();
        stats = RenderFrameStats();
        const std::int64_t madeBefore = ledger::Made();
        assets.BeginFrame(++frameNo);
        instanceData.BeginFrame();
        spriteData.BeginFrame();
        PrepareFrame(rs, frame);
        stats.listSeconds += Now() - start;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        // What no camera covers is black. When the first camera on the screen covers all of it and
        // clears, every pixel is drawn anew and the clear is a full-screen write for nothing. The
        // screen's depth is then read only by a camera that draws straight to it without clearing
        // (the others clear their own rectangle), and cleared for the first such camera.
        const std::vector<Camera*> cameras = CamerasInDrawOrder(rs);
        screenDepthStale = false;
        if (skipHiddenClears && CoversTheScreen(cameras, w, h)) {
            screenDepthStale = std::any_of(cameras.begin(), cameras.end(), [](const Camera* c) {
                return !TargetOf(*c) && c->clearFlags == CameraClearFlags::Nothing;
            });
        } else {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        CollectSceneCanvases(sceneCanvases);
        for (Camera* cam : cameras) DrawCamera(*cam, fbo, w, h, scale);

        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        DrawOverlay(w, h, scale);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        if (frameNo % 60 == 0) assets.Collect();
        // What the level no longer asks for goes now, not when the window closes.
        const QualityLevel& q = rs.quality;
        if (q.shadows == ShadowQuality::Disable || q.shadowDistance <= 0) ReleaseShadowMaps();
        if (q.antiAliasing < 2) ReleaseMultisampled();
        EndMultisampledFrame();
        EndCameraImagesFrame();
        TrimAfterDrops();
        stats.glObjectsMade = ledger::Made() - madeBefore;
        stats.drawSeconds = Now() - start;
        rs.frameStats = stats;
        // A GL error is a fault of this backend: say so once per kind.
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            if (reportedErrors.insert(e).second) {
                char code[16];
                std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(e));
                Debug::LogError(std::string("GL: error ") + code + " while drawing a frame");
            }
    }
    std::set<GLenum> reportedErrors;

    // ------------------------------------------------------------ UI (GlUi.cpp)

    render_internal::Assets& GpuAssets() override { return assets; }
    RenderFrameStats& Stats() override { return stats; }
};

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {}
GlRenderBackend::~GlRenderBackend() = default;

bool GlRenderBackend::ready() const { return impl_->ok; }

void GlRenderBackend::Blit(const RenderTexture* source, RenderTexture* destination, const Material* material) {
    if (impl_->ok) impl_->Blit(source, destination, material);
}

bool GlRenderBackend::SupportsImageEffects() const { return impl_->ok; }

void GlRenderBackend::SetPlainShading(bool plain) { impl_->plainShading = plain; }

void GlRenderBackend::SetMergedImagePasses(bool merged) { impl_->mergeImagePasses = merged; }
void GlRenderBackend::SetFixedPrograms(bool fixed) { impl_->fixedPrograms = fixed; }
void GlRenderBackend::SetSkippedHiddenClears(bool skip) { impl_->skipHiddenClears = skip; }
void GlRenderBackend::SetBatchedOverlay(bool batched) { impl_->SetBatchedOverlay(batched); }
void GlRenderBackend::SetNineLookupSoftShadows(bool nine) { impl_->nineLookupShadows = nine; }
void GlRenderBackend::SetShadowCasterCulling(bool cull) { impl_->cullCasters = cull; }
void GlRenderBackend::SetShadowReadCulling(bool cull) { impl_->cullShadowReads = cull; }
void GlRenderBackend::SetTrimAfterDrops(bool trim) { impl_->trimAfterDrops = trim; }

GpuMemory GlRenderBackend::gpuMemory() { return ledger::Totals(); }

unsigned int GlRenderBackend::TextureName(const Texture* texture) { return impl_->assets.TextureFor(texture); }

void GlRenderBackend::DrawFrame(World&) {
    if (!impl_->ok) return;
    impl_->Render(0, std::max(1, Screen::width()), std::max(1, Screen::height()), 1.0f);
}

std::vector<std::uint8_t> GlRenderBackend::ReadPixels(int x, int y, int w, int h) const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0) * 4);
    if (px.empty()) return px;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

bool GlRenderBackend::Capture(const std::string& path, int superSize) {
    const int n = std::max(1, superSize);
    const int w = std::max(1, Screen::width()) * n, h = std::max(1, Screen::height()) * n;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    if (n == 1) {
        px = ReadPixels(0, 0, w, h);
    } else {
        // Drawn again at the larger size into a framebuffer of its own.
        GLuint fbo = ledger::Make(Kind::Framebuffer), color = ledger::Make(Kind::Texture),
               depthRb = ledger::Make(Kind::Renderbuffer);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            RenderFrameStats keep = RenderSystem::Get().frameStats;
            impl_->Render(fbo, w, h, static_cast<float>(n));
            RenderSystem::Get().frameStats = keep;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ledger::Release(Kind::Framebuffer, fbo);
        ledger::Release(Kind::Texture, color);
        ledger::Release(Kind::Renderbuffer, depthRb);
        if (!complete) {
            Debug::LogError("Screenshot not written (no framebuffer of {0} x {1}): {2}", w, h, path);
            return false;
        }
    }
    // Screenshots are opaque pictures of the screen.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    // PNG rows run from the top.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        Debug::LogError("Screenshot not written (the file cannot be written): {0}", path);
        return false;
    }
    return true;
}

}  // namespace engine
