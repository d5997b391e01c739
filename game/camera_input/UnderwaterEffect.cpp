/*
 * Switches the scene's fog and the camera's clearing between two looks by comparing the reported
 * surface height with the camera's height each frame. Update decides, and Enable and Disable act
 * only on a change, with effectEnabled as the latch between them. Enable keeps the fog settings it
 * overwrites in above, so that Disable can put them back.
 */
#include "game/camera_input/UnderwaterEffect.h"

#include "engine/render/RenderSettings.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/QualityManager.h"

namespace Game {

void UnderwaterEffect::Awake() {
    instance.Register(this);
    noramalColor = engine::RenderSettings::Current().fogColor;
}

void UnderwaterEffect::Start() {
    if (CameraManager* cameras = CameraManager::Instance()) gameCamera = cameras->ViewCamera.get();
}

void UnderwaterEffect::Update() {
    engine::Camera* camera = gameCamera.get();
    const float height = camera ? camera->transform()->position().y : 0;
    // The surface must stand at least 0.1 above the camera: with depth 5, a camera at 4.5 turns
    // the look on (5 >= 4.6), one at 4.95 does not.
    if (camera && depth >= height + 0.1f) {
        Enable();
    } else {
        Disable();
        depth = -1000;
    }
}

void UnderwaterEffect::Enable() {
    // A second pass would save the underwater fog as the world's own.
    if (effectEnabled) return;
    effectEnabled = true;
    auto& settings = engine::RenderSettings::Current();
    above = {settings.fog, settings.fogMode, settings.fogStartDistance, settings.fogEndDistance};
    // Linear fog, switched on: without it the look would be no more than the clear colour.
    settings.fog = true;
    settings.fogMode = engine::FogMode::Linear;
    settings.fogEndDistance = FogStartDistance;
    // With the default distance of 20, fog begins at 5 and is full at 20.
    settings.fogStartDistance = 0.25f * FogStartDistance;
    settings.fogColor = FogColor;
    if (engine::Camera* camera = gameCamera.get()) {
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = FogColor;
    }
}

void UnderwaterEffect::Disable() {
    if (!effectEnabled) return;
    effectEnabled = false;
    auto& settings = engine::RenderSettings::Current();
    settings.fogColor = noramalColor;
    // The fog of the world above water: the quality preset's where one rules the scene, else
    // as it was.
    if (QualityManager::Exists()) {
        QualityManager::ChangeFog(false);
    } else {
        settings.fog = above.fog;
        settings.fogMode = above.mode;
        settings.fogStartDistance = above.start;
        settings.fogEndDistance = above.end;
    }
    if (engine::Camera* camera = gameCamera.get()) camera->clearFlags = engine::CameraClearFlags::Skybox;
}

}  // namespace Game
