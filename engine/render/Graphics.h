#pragma once
// What game code asks of the drawing side beyond state: screenshots, full-screen image filters
// and device facts. All of it goes through the current world's render backend; headless
// nothing is drawn or written.

#include <string>

#include "engine/scene/Component.h"

namespace engine {

class Material;
class RenderTexture;

class ScreenCapture {
public:
    // Written after the next drawn frame at superSize times the screen size (below 1 counts
    // as 1). Headless the backend logs an error and writes no file.
    static void CaptureScreenshot(const std::string& path, int superSize = 1);
};

class Graphics {
public:
    // Draws source into destination through the material (a plain copy without one).
    static void Blit(const RenderTexture* source, RenderTexture* destination, const Material* material = nullptr);
};

class SystemInfo {
public:
    // False headless: image filters switch themselves off.
    static bool supportsImageEffects();
};

// A full-screen image filter on a camera's object: the backend hands it each drawn image of that
// camera (source) to draw into destination, usually with Graphics::Blit.
class ImageEffect : public Behaviour {
public:
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;
};

}  // namespace engine
