#pragma once
// The camera kit's debug display: the ring mesh of the dead zone and timed debug spheres.

#include <array>

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/camera_input/CameraInstance.h"

namespace engine {
class Mesh;
}

namespace Game::Kit {

using engine::Vector3;

// The ring of the camera dead zone's debug display.
class RingPrimitive {
public:
    static engine::GameObject* Create(float radiusA, float radiusB, float thickness, int segments, engine::Color color);
    static void Generate(engine::GameObject* obj, float radiusA, float radiusB, float thickness, int segments);
    static void GenerateGeometry(engine::Mesh& mesh, float radiusA, float radiusB, float thickness, int segments);
};

// Timed debug spheres, 20 at most.
class DebugDraw : public engine::Behaviour {
public:
    static constexpr int MaxObjects = 20;
    struct DbgObject {
        engine::Ptr<engine::GameObject> obj;
        int timer = 0;
    };
    static inline bool Enabled = true;

    // The registered one, else one under the rig root, else made under it as "DebugDraw".
    static DebugDraw* Instance() { return instance.Get(); }
    // A sphere of diameter `scale` at `pos` for `time` frames.
    static void Sphere(const Vector3& pos, float scale, engine::Color color, int time);

    const std::array<DbgObject, MaxObjects>& objects() const { return dbgObjects; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Show(DbgObject& record, const Vector3& pos, float scale, engine::Color color, int time);
    static inline engine::SceneSingleton<DebugDraw> instance{{.missing = engine::WhenMissing::Create,
                                                               .objectName = "DebugDraw",
                                                               .parentRoot = CameraInstance::RootName}};
    engine::Ptr<engine::GameObject> debugRoot;
    std::array<DbgObject, MaxObjects> dbgObjects;
};

}  // namespace Game::Kit
