#pragma once
// The render subsystem: the world's rendering state and the seam where a drawing backend plugs
// in. Cameras, renderers, lights, particle systems and trails join it while they are enabled on
// active objects. Each frame, in the draw stage (after the UI has laid itself out), it advances
// particle systems and trails by the frame's game time and lets the backend draw the cameras and
// the canvases; the immediate-mode GUI draws over that in the GUI stage. At the end of the frame
// it fulfils screenshot requests (so a capture holds everything the player saw) and drops debug
// shapes whose time is up. Headless, the null backend draws nothing.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Roster.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"

namespace engine {

class Camera;
class Light;
class Projector;
class Material;
class Mesh;
class ParticleSystem;
class Renderer;
class RenderTexture;
class TrailRenderer;
enum class PrimitiveType;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void DrawFrame(World& world) = 0;
    // Writes the frame just drawn as a PNG of superSize times the screen size. False (with a
    // logged error) when it cannot.
    virtual bool Capture(const std::string& path, int superSize) = 0;
    // Draws source into destination through the material (a plain copy without one).
    virtual void Blit(const RenderTexture* source, RenderTexture* destination, const Material* material) {}
    virtual bool SupportsImageEffects() const { return false; }
};

// Headless: draws nothing and writes no screenshots.
class NullRenderBackend : public RenderBackend {
public:
    void DrawFrame(World&) override {}
    // Logs "Screenshot not written (nothing is drawn headless): <path>".
    bool Capture(const std::string& path, int superSize) override;
};

// What the backend did in the last drawn frame (all zero headless).
struct RenderFrameStats {
    int drawCalls = 0;   // every draw call of the frame: shadows, sky, meshes, sprites, UI
    int instances = 0;   // mesh instances drawn
    int cameras = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int occludedRenderers = 0;  // of the culled, those hidden behind occluder boxes
    int coarserInstances = 0;   // opaque mesh instances drawn with a coarser stand-in of their mesh
    int triangles = 0;          // triangles handed to the vertex stage by the cameras' opaque batches
    int casterTriangles = 0;    // and by the moving shadow casters drawn over the static map
    int localLights = 0;  // point and spot lights lit, over the cameras
    int resolves = 0;     // multisampled camera images resolved (anti-aliasing)
    // Full-screen passes over a camera's image: the resolves, each image effect's and each copy
    // of a camera's own image to where it draws.
    int imagePasses = 0;
    int glObjectsMade = 0;  // GL objects made in the frame: none while the same things are drawn
    int shadowRedraws = 0;  // static shadow maps drawn (other frames draw only the moving casters)
    int movingCasters = 0;  // mesh renderers drawn into the shadow map over its static copy
    int culledCasters = 0;   // moving casters left out: their shadow cannot reach the view
    int shadowRestores = 0;
    int shadowlessInstances = 0;  // lit instances drawn without the shadow lookup: out of the map's reach  // copies from the static shadow map over where the moving casters were
    // Main-thread time of the backend's frame (the GL calls included), and of its own CPU part
    // in it: reading the renderers, culling, batching, sorting and packing instances.
    double drawSeconds = 0;
    double listSeconds = 0;
};

struct DebugShape {
    enum class Kind { Line, WireSphere };
    Kind kind = Kind::Line;
    Vector3 from{0}, to{0};  // a sphere's centre is `from`
    float radius = 0;
    Color color = Color::white();
    double expires = 0;  // game time; shown in at least one drawn frame
    bool depthTest = true;
};

class RenderSystem : public Subsystem {
public:
    RenderSystem();
    ~RenderSystem() override;
    // The current world's.
    static RenderSystem& Get() { return World::Current().Get<RenderSystem>(); }

    void JoinStages(World& w) override {
        w.Join(Stage::Render, *this, &RenderSystem::DrawStage);
        w.Join(Stage::Screenshots, *this, &RenderSystem::FinishFrame);
    }
    // Particles and trails advance, then the backend draws the cameras and the canvases.
    void DrawStage();
    // Screenshot requests are written, debug shapes whose time is up dropped.
    void FinishFrame();
    void OnSceneUnloaded(Scene& s) override;

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }

    RenderSettings renderSettings;
    RenderFrameStats frameStats;
    // Particles alive after the last frame's advance (a screen with some is not still).
    int liveParticles = 0;

    Roster<Camera> cameras;
    Roster<Renderer> renderers;
    Roster<Light> lights;
    Roster<Projector> projectors;
    Roster<ParticleSystem> particleSystems;
    Roster<TrailRenderer> trails;

    // Screenshots are written at the end of the frame, after it was drawn.
    void RequestCapture(std::string path, int superSize);
    std::vector<DebugShape>& debugShapes() { return debugShapes_; }
    struct DebugCounts {
        int lines = 0, rays = 0, wireSpheres = 0;
    };
    DebugCounts debugCounts;

    // Shared by every primitive of this world.
    std::shared_ptr<Material> DefaultMaterial();
    std::shared_ptr<Mesh> BuiltinMesh(PrimitiveType type);

    // Quality state (see QualitySettings).
    int qualityLevel = 6;
    QualityLevel quality;
    bool qualityExpensive = true;

private:
    std::unique_ptr<RenderBackend> backend_;
    ReusedList<ParticleSystem*> particleWalk_;
    ReusedList<TrailRenderer*> trailWalk_;
    struct Capture {
        std::string path;
        int superSize;
    };
    std::vector<Capture> captures_;
    std::vector<DebugShape> debugShapes_;
    std::shared_ptr<Material> defaultMaterial_;
    std::unordered_map<int, std::shared_ptr<Mesh>> meshes_;
};

// Order of an object in its world: scene load order (the persistent scene last), then
// hierarchy order. Compare keys lexicographically.
std::vector<int> SceneOrderKey(const GameObject& go);

}  // namespace engine
