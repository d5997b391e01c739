#include "game/camera_input/PostEffectDrawingCrosshatch.h"

#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace Game {

void PostEffectDrawingCrosshatch::Start() {
    ChangeWidth = Width;
    ScShader = engine::Shader::Find(ShaderName);
    if (!engine::SystemInfo::supportsImageEffects()) SetEnabled(false);
}

void PostEffectDrawingCrosshatch::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    if (!ScShader) {
        engine::Graphics::Blit(&source, &destination);
        return;
    }
    timeX += engine::Time::deltaTime();
    if (timeX > 100) timeX = 0;
    if (!scMaterial) scMaterial = std::make_shared<engine::Material>(ScShader);
    scMaterial->SetFloat("_TimeX", timeX);
    scMaterial->SetFloat("_Distortion", Width);
    scMaterial->SetVector("_ScreenResolution", engine::Vector4(static_cast<float>(source.width()),
                                                               static_cast<float>(source.height()), 0, 0));
    // The filter reads the picture at each pixel's centre, where its nearest texel is what a
    // filtered read gives: the cheaper read, the filter mode given back after.
    const engine::FilterMode filter = source.filterMode;
    source.filterMode = engine::FilterMode::Point;
    engine::Graphics::Blit(&source, &destination, scMaterial.get());
    source.filterMode = filter;
}

}  // namespace Game
