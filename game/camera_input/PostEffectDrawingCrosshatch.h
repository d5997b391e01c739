#pragma once
// A full-screen cross-hatch drawing filter on the game camera, drawn through the shader
// "PostEffect/Drawing_Crosshatch" (its parameters "_TimeX", "_Distortion", "_ScreenResolution").
// It switches itself off where the device draws no image effects (headless among them).

#include <memory>

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace Game {

class PostEffectDrawingCrosshatch : public engine::ImageEffect {
public:
    static constexpr const char* ShaderName = "PostEffect/Drawing_Crosshatch";

    const engine::Shader* ScShader = nullptr;
    float timeX = 1.0f;
    float Width = 2.0f;
    // The line width every filter takes each frame.
    static inline float ChangeWidth = 2.0f;

    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
    const engine::Material* Material() const { return scMaterial.get(); }

protected:
    void Start() override;
    void Update() override { Width = ChangeWidth; }
    void OnDisable() override { scMaterial.reset(); }

private:
    std::shared_ptr<engine::Material> scMaterial;
};

}  // namespace Game
