#pragma once
// The look under water: close fog in the water's colour and a camera that clears to it, while
// the water surface reported for this frame stands above the camera. The player's surface sensor
// reports the surface height every physics step it is over or in water (SetDepth); without a
// report the depth falls back to -1000, so the look ends as soon as the reports stop.

#include "engine/base/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

class UnderwaterEffect : public engine::Behaviour {
public:
    engine::Color FogColor{0.1f, 0.3f, 0.4f, 1};
    float FogStartDistance = 20;
    engine::Color noramalColor;
    engine::Ptr<engine::Camera> gameCamera;
    float depth = -1000;
    bool effectEnabled = false;

    // The registered one, else the first in the scene.
    static UnderwaterEffect* Instance() { return instance.Get(); }
    void SetDepth(float d) { depth = d; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Enable();
    void Disable();
    struct Fog {
        bool fog = false;
        engine::FogMode mode = engine::FogMode::Linear;
        float start = 0, end = 0;
    } above;
    static inline engine::SceneSingleton<UnderwaterEffect> instance{{engine::WhenMissing::FindInScene}};
};

}  // namespace Game
