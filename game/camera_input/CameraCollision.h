#pragma once
// Keeping the camera out of walls. The rig's one CameraCollision answers two questions for the
// current camera mode each physics step: how far the aim point must be pulled toward the head so
// that the line between them is free, and how far behind the aim point the camera may stand. One
// of three algorithms answers the second (a ray, a sphere sweep, a bundle of four rays), picked by
// the config's "CollisionAlgorithm". Every cast sees all layers and triggers, nearest hit first:
// triggers, ignored colliders (IgnoreCollision, the "Player" tag) are skipped, the first solid
// hit decides, and each transparent one met (TransparentCollision, the "CameraTransparent" tag) is
// handed to the TransparencyManager, which fades it while it blocks the view.
//
// On top of the smoothed answers, the modes never place the camera past the nearest solid hit on
// the line from the aim point (less NearPlaneMargin): a camera that trails behind a wall as the
// hero walks toward it would otherwise show the wall's inside for several steps.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraInstance.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Config.h"

namespace Game {

// The solver's parameter set (one set, "Default").
class CollisionConfig : public Config {
public:
    // What the modes use while the rig has no solver.
    static constexpr float DefaultReturnSpeed = 0.4f;
    static constexpr float DefaultClipSpeed = 0.05f;
    static constexpr float DefaultTargetClipSpeed = 0.1f;
    static constexpr float DefaultReturnTargetSpeed = 0.1f;
    static constexpr float DefaultHeadOffset = 1.6f;

    void LoadDefault() override;
};

// Exempts its object from blocking the camera: always when NeededCameraMods is empty, else only
// while the current camera mode is of one of those kinds.
class IgnoreCollision : public engine::Behaviour {
public:
    std::vector<Modes::Type> NeededCameraMods;
    bool WorksFor(const CameraMode* current) const;
};

// Its object is faded instead of blocking.
class TransparentCollision : public engine::Behaviour {};

// Base of the three algorithms.
class ViewCollision {
public:
    enum class CollisionClass : int { Collision = 0, Trigger = 1, Ignore = 2, IgnoreTransparent = 3 };

    explicit ViewCollision(CollisionConfig* config) : config(config) {}
    virtual ~ViewCollision() = default;
    // The allowed camera distance behind cameraTarget along -dir.
    virtual float Process(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) = 0;

    static CollisionClass GetCollisionClass(const engine::Collider* collider, std::string_view ignoreTag,
                                            std::string_view transparentTag);
    static void UpdateTransparency(const engine::Collider* collider);

protected:
    // Hits in order: transparent ones reported, the nearest solid one's distance (or -1).
    float Decide(std::vector<engine::RaycastHit>& hits) const;
    engine::Ptr<CollisionConfig> config;
};

class SimpleCollision final : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) override;

private:
    std::vector<engine::RaycastHit> hits;
};

class SphericalCollision final : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) override;

private:
    std::vector<engine::RaycastHit> hits;
};

class VolumetricCollision final : public ViewCollision {
public:
    explicit VolumetricCollision(CollisionConfig* config) : ViewCollision(config) { hits.reserve(16); }
    float Process(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) override;

    engine::Vector2 coneRadius{0, 0};  // nothing changes it: all four rays start at the aim point

private:
    std::vector<engine::RaycastHit> hits;
    engine::Ray rays[4];
    engine::RaycastHit currentHits[10];
};

// How far toward the head the aim point must be pulled.
class TargetCollision {
public:
    explicit TargetCollision(CollisionConfig* config) : config(config) {}
    // 1 keeps the aim point, 0 puts it at the head.
    float CalculateTarget(const engine::Vector3& head, const engine::Vector3& cameraTarget);

private:
    std::vector<engine::RaycastHit> hits;
    engine::Ptr<CollisionConfig> config;
    engine::RaycastHit currentHits[10];
};

class CameraCollision : public engine::Behaviour {
public:
    // Kept between the camera and the nearest solid surface behind it, metres.
    static constexpr float NearPlaneMargin = 0.1f;

    bool Enabled = true;
    engine::Ptr<engine::Camera> viewCamera;
    engine::Ptr<CollisionConfig> config;

    static CameraCollision* Instance() { return instance.Get(); }
    void Enable(bool status) { Enabled = status; }

    void ProcessCollision(const engine::Vector3& cameraTarget, const engine::Vector3& targetHead,
                          const engine::Vector3& dir, float distance, float& collisionTarget, float& collisionDistance);
    // The farthest the camera may stand behind cameraTarget along -dir, up to distance: the
    // nearest solid hit less NearPlaneMargin (never below 0). Transparent hits are not reported.
    float FreeDistance(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) const;

    float GetRaycastTolerance() const { return Float("RaycastTolerance", 0.5f); }
    float GetClipSpeed() const { return Float("ClipSpeed", CollisionConfig::DefaultClipSpeed); }
    float GetTargetClipSpeed() const { return Float("TargetClipSpeed", CollisionConfig::DefaultTargetClipSpeed); }
    float GetReturnSpeed() const { return Float("ReturnSpeed", CollisionConfig::DefaultReturnSpeed); }
    float GetReturnTargetSpeed() const { return Float("ReturnTargetSpeed", CollisionConfig::DefaultReturnTargetSpeed); }
    float GetHeadOffset() const { return Float("HeadOffset", CollisionConfig::DefaultHeadOffset); }

    ViewCollision::CollisionClass GetCollisionClass(const engine::Collider* coll) const;
    // "Simple", "Spherical", "Volumetric"; none for any other text.
    ViewCollision* GetCollisionAlgorithm(const std::string& algorithm);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    float Float(const char* key, float fallback) const;

    static inline engine::SceneSingleton<CameraCollision> instance{{engine::WhenMissing::ReturnNull}};
    std::unique_ptr<TargetCollision> targetCollision;
    std::unique_ptr<SimpleCollision> simpleCollision;
    std::unique_ptr<VolumetricCollision> volumetricCollision;
    std::unique_ptr<SphericalCollision> sphericalCollision;
};

// Fades the objects that block the view and brings them back once they stop.
class TransparencyManager : public engine::Behaviour {
public:
    struct TransObject {
        float originalAlpha = 1;
        bool fadeIn = true;
        float fadeoutTimer = 0;
        engine::Ptr<engine::GameObject> object;
        std::shared_ptr<engine::Material> material;  // null when the object has nothing to fade
    };

    // A fading-back alpha this close to the stored one counts as restored.
    static constexpr float RestoredWithin = 0.001f;

    float TransparencyMax = 0.5f;
    float TransparencyFadeOut = 0.2f;
    float TransparencyFadeIn = 0.1f;

    // The scene's, else a new one made as the child "TransparencyManager" of the camera rig.
    static TransparencyManager* Instance() { return instance.Get(); }
    static TransparencyManager* Registered() { return instance.Registered(); }

    // obj blocks the view in this step.
    void UpdateObject(engine::GameObject* obj);
    // One frame of fading (the frame hook; tests call it with their own step).
    void FadeStep(float dt);

    const std::vector<TransObject>& Tracked() const { return objects; }
    bool IsTracked(const engine::GameObject* obj) const;
    // The alpha a material had before it first faded; -1 when it is not faded now.
    float StoredAlpha(const engine::Material* material) const;
    float fadeVelocity = 0;

protected:
    void Awake() override { instance.Register(this); }
    void Update() override { FadeStep(engine::Time::deltaTime()); }
    void OnApplicationQuit() override { RestoreAll(); }
    // A material left faded when the scene goes would stay faded in the next.
    void OnDestroy() override;

private:
    static float AlphaOf(const engine::Material* m) { return m ? m->color().a : 1.0f; }
    static void SetAlpha(engine::Material* m, float a);
    void RestoreAll();
    // Stops tracking objects[i]; its material gets its alpha back unless another tracked object
    // still uses it.
    void Untrack(std::size_t i);

    static inline engine::SceneSingleton<TransparencyManager> instance{
        {.missing = engine::WhenMissing::Create, .parentRoot = Kit::CameraInstance::RootName}};
    // Tracked objects in the order they were first reported.
    std::vector<TransObject> objects;
    // One alpha per material, taken before the material first faded: every object on it restores
    // the same value, whenever it was first reported.
    std::map<const engine::Material*, float> originalAlphas;
};

}  // namespace Game
