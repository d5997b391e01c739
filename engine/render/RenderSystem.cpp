/*
 * Runs the frame's render work and holds the state behind the static settings, capture, blit and
 * debug-drawing calls, which reach it through RenderSystem::Get(). DrawStage advances particles
 * and trails and then lets the backend draw. FinishFrame has to follow it, because it hands queued
 * captures to the backend and drops expired debug shapes, among them those meant for a single
 * frame.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"

namespace engine {

// ---------------------------------------------------------------- backend

bool NullRenderBackend::Capture(const std::string& path, int) {
    Debug::LogError("Screenshot not written (nothing is drawn headless): {0}", path);
    return false;
}

// ---------------------------------------------------------------- subsystem

RenderSystem::RenderSystem() : backend_(std::make_unique<NullRenderBackend>()) {
    // A copy, so live changes to the current values never reach the authored table.
    quality = QualitySettings::Level(qualityLevel);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Null installs the do-nothing backend, so backend_ always points to something and is used
    // without a check.
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::DrawStage() {
    float dt = Time::deltaTime();
    // Copies: a step may switch objects and so change the rosters.
    {
        auto list = particleWalk_.Borrow();
        particleSystems.SnapshotTo(*list);
        // While the change count stands still, each pointer in the snapshot is still registered.
        // After a change, Contains has to confirm it before it is followed, since an earlier step
        // may have removed that system. Systems added during the walk wait for the next frame.
        const std::uint64_t seen = particleSystems.changes();
        liveParticles = 0;
        for (ParticleSystem* p : *list)
            if (particleSystems.changes() == seen || particleSystems.Contains(p)) {
                p->Advance(dt);
                // Counted after the step, so new particles are in and expired ones are out.
                liveParticles += p->particleCount();
            }
    }
    double now = Time::timeAsDouble();
    auto list = trailWalk_.Borrow();
    trails.SnapshotTo(*list);
    const std::uint64_t seen = trails.changes();
    // Trails are guarded like the particle systems, but take the absolute time instead of a step.
    for (TrailRenderer* t : *list)
        if (trails.changes() == seen || trails.Contains(t)) t->Advance(now);

    frameStats = RenderFrameStats();
    backend_->DrawFrame(World::Current());
}

void RenderSystem::FinishFrame() {
    // Moved out first, so a request made during a capture joins the next batch instead of changing
    // the list being walked. A failed capture is not tried again.
    auto captures = std::move(captures_);
    captures_.clear();
    for (auto& c : captures) backend_->Capture(c.path, c.superSize);

    double now = Time::timeAsDouble();
    // A shape of no duration expires at the very time it was added, so it lasts until the first
    // call here and no longer.
    std::erase_if(debugShapes_, [now](const DebugShape& s) { return s.expires <= now; });
}

void RenderSystem::OnSceneUnloaded(Scene& s) {
    // The look belongs to the active scene; the next scene's builder sets its own.
    if (World::Current().activeScene() == &s) renderSettings = RenderSettings();
}

void RenderSystem::RequestCapture(std::string path, int superSize) {
    if (path.empty()) {
        Debug::LogError("Screenshot not written: no file name given");
        return;
    }
    // Only queued here; FinishFrame passes it to the backend. Factors below 1 become 1.
    captures_.push_back({std::move(path), std::max(1, superSize)});
}

std::shared_ptr<Material> RenderSystem::DefaultMaterial() {
    // Built on first use and then shared, so editing the returned material alters every object
    // that uses it.
    if (!defaultMaterial_) {
        defaultMaterial_ = std::make_shared<Material>(Shader::Find("Standard"));
        defaultMaterial_->name = "Default-Material";
    }
    return defaultMaterial_;
}

std::shared_ptr<Mesh> RenderSystem::BuiltinMesh(PrimitiveType type) {
    // A reference to the cache slot, so the assignments below fill the cache. The enum value is
    // the index, so a new primitive type needs a slot as well as a case.
    auto& m = meshes_[static_cast<int>(type)];
    if (!m) {
        switch (type) {
            case PrimitiveType::Cube: m = Mesh::Cube(); break;
            case PrimitiveType::Sphere: m = Mesh::Sphere(); break;
            case PrimitiveType::Capsule: m = Mesh::Capsule(); break;
            case PrimitiveType::Plane: m = Mesh::Plane(); break;
            case PrimitiveType::Quad: m = Mesh::Quad(); break;
        }
    }
    return m;
}

// Gives the scene's index followed by the sibling indices from the root down to the object.
// Compared element by element, these keys follow hierarchy order with parents before children: the
// third child of the first root in scene 1 has {1, 0, 2}, its parent {1, 0}.
std::vector<int> SceneOrderKey(const GameObject& go) {
    std::vector<int> path;
    for (const Transform* t = go.transform(); t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    const auto& scenes = World::Current().scenes();
    int sceneIndex = static_cast<int>(scenes.size());  // the persistent scene comes last
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].get() == go.scene()) sceneIndex = static_cast<int>(i);
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
    return path;
}

// ---------------------------------------------------------------- settings

RenderSettings& RenderSettings::Current() { return RenderSystem::Get().renderSettings; }

namespace {
const std::vector<QualityLevel>& Levels() {
    using S = ShadowQuality;
    // Built once and never changed, so references returned by Level stay valid. The position in
    // the list is the level's index, so the order matters.
    static const std::vector<QualityLevel> levels = {
        {"Fastest", 15, 0, 0, 0.3f, S::Disable, 512},  {"Fast", 20, 0, 0, 0.4f, S::Disable, 512},
        {"Simple", 40, 1, 0, 0.7f, S::HardOnly, 512},  {"Good", 70, 2, 0, 1.0f, S::All, 1024},
        {"Beautiful", 150, 3, 2, 1.5f, S::All, 2048},  {"Fantastic", 150, 4, 2, 2.0f, S::All, 4096},
        {"Low", 20, 1, 0, 0.7f, S::Disable, 512},      {"Medium", 40, 2, 0, 1.0f, S::HardOnly, 1024},
        {"High", 70, 3, 2, 1.5f, S::All, 2048},        {"Ultra", 120, 4, 4, 2.0f, S::All, 4096},
    };
    return levels;
}
}  // namespace

int QualitySettings::levelCount() { return static_cast<int>(Levels().size()); }

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (auto& l : Levels()) out.push_back(l.name);
    return out;
}

const QualityLevel& QualitySettings::Level(int index) {
    return Levels()[index >= 0 && index < levelCount() ? index : 0];
}

int QualitySettings::GetQualityLevel() { return RenderSystem::Get().qualityLevel; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    if (index < 0 || index >= levelCount()) {
        Debug::LogError("QualitySettings: level {0} does not exist (0..{1})", index, levelCount() - 1);
        return;
    }
    auto& rs = RenderSystem::Get();
    rs.qualityLevel = index;
    // Overwrites every live value, so earlier changes such as a custom shadow distance are lost
    // even when the same level is set again.
    rs.quality = Levels()[index];
    rs.qualityExpensive = applyExpensiveChanges;
}

bool QualitySettings::lastChangeWasExpensive() { return RenderSystem::Get().qualityExpensive; }

QualityLevel& QualitySettings::Current() { return RenderSystem::Get().quality; }

// ---------------------------------------------------------------- drawing-side requests

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    RenderSystem::Get().RequestCapture(path, superSize);
}

void Graphics::Blit(const RenderTexture* source, RenderTexture* destination, const Material* material) {
    RenderSystem::Get().backend().Blit(source, destination, material);
}

bool SystemInfo::supportsImageEffects() { return RenderSystem::Get().backend().SupportsImageEffects(); }

// ---------------------------------------------------------------- debug shapes

namespace DebugDraw {
namespace {
void Keep(DebugShape s, float duration) {
    // Expiry is in game time, the clock FinishFrame compares with. The callers' 0 for it is
    // replaced here, and a negative duration counts as none.
    s.expires = Time::timeAsDouble() + std::max(0.0f, duration);
    RenderSystem::Get().debugShapes().push_back(s);
}
}  // namespace

void Line(const Vector3& from, const Vector3& to, const Color& color, float duration, bool depthTest) {
    // Counts calls, not living shapes: expiry does not lower it.
    RenderSystem::Get().debugCounts.lines++;
    Keep({DebugShape::Kind::Line, from, to, 0, color, 0, depthTest}, duration);
}

void Ray(const Vector3& start, const Vector3& direction, const Color& color, float duration, bool depthTest) {
    RenderSystem::Get().debugCounts.rays++;
    // Kept as a line whose end is start plus direction, so the direction's length is the length
    // drawn. Only the counter tells rays from lines.
    Keep({DebugShape::Kind::Line, start, start + direction, 0, color, 0, depthTest}, duration);
}

void WireSphere(const Vector3& center, float radius, const Color& color, float duration) {
    RenderSystem::Get().debugCounts.wireSpheres++;
    // A sphere needs one point, so the centre fills both; it is always depth tested.
    Keep({DebugShape::Kind::WireSphere, center, center, radius, color, 0, true}, duration);
}

int lineCount() { return RenderSystem::Get().debugCounts.lines; }
int rayCount() { return RenderSystem::Get().debugCounts.rays; }
int wireSphereCount() { return RenderSystem::Get().debugCounts.wireSpheres; }
}  // namespace DebugDraw

}  // namespace engine
