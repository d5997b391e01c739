#pragma once
// The UI's part of the GL backend: canvases turned into triangles (UIGeometry.h) and drawn
// through the sprite program, in the UI's own draw order, batched while the texture and the
// clip rectangle stay the same. Overlay canvases draw over everything in screen pixels; camera-
// space canvases sit planeDistance in front of their camera; world-space canvases are drawn by
// every camera whose culling mask holds their layer, sorted with the scene's transparent draws.
// Masks and rect masks clip what is inside them to their screen rectangle (world-space canvases
// are not clipped).

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/UIGeometry.h"

namespace engine {
class Camera;
class Canvas;
struct RenderFrameStats;
}  // namespace engine

namespace engine::render_internal {

class Assets;
class Program;

struct SpriteVertex {
    float position[3];
    float uv[2];
    std::uint8_t color[4];
};

// A canvas the cameras draw.
struct SceneCanvas {
    Canvas* canvas = nullptr;
    const Camera* camera = nullptr;  // screen-space camera canvases: their camera
    float planeDistance = 100;
    Vector3 position{0};
    int layer = 0;
};

class UiDrawer {
public:
    virtual ~UiDrawer() = default;
    // The pending vertex list for this texture (flushing what was pending for another).
    virtual std::vector<SpriteVertex>& Begin(GLuint texture, int coverage) = 0;
    virtual void Flush() = 0;
    // The sprite stage's view and fog mode (0 none) and clip rectangle in the target's pixels
    // (x0, y0, x1, y1; x0 > x1 for none) for what is drawn next; with scissorClip the clip is
    // drawn as the scissor rectangle (it leaves the scissor test off when switched off).
    virtual void SpriteView(const Matrix4x4& viewProj, const Matrix4x4& view, int fog) = 0;
    virtual void SpriteClip(const Vector4& clip) = 0;
    virtual void SpriteScissorClip(bool on) = 0;
    virtual Assets& GpuAssets() = 0;
    virtual RenderFrameStats& Stats() = 0;

    void CollectSceneCanvases(std::vector<SceneCanvas>& out);
    void DrawSceneCanvas(const SceneCanvas& canvas, const Camera& camera, float scale);
    void DrawOverlay(int width, int height, float scale);
    // Whether an overlay graphic joins an earlier run of its texture and clip over graphics drawn
    // between that do not overlap it (the default), or only the run just before it.
    void SetBatchedOverlay(bool batched) { batchOverlay_ = batched; }

private:
    struct OverlayItem {
        GLuint texture = 0;
        int coverage = 0;
        Vector4 clip{1, 1, 0, 0};
        Vector4 box{0};  // x0, y0, x1, y1 of its vertices
        std::size_t first = 0, count = 0;
    };
    struct OverlayRun {
        std::vector<std::size_t> items;
        Vector4 box{0};
    };
    std::vector<OverlayItem> overlayItems_;
    std::vector<SpriteVertex> overlayVertices_;
    std::vector<OverlayRun> overlayRuns_;
    bool batchOverlay_ = true;

    GLuint Resolve(const UITextureRef& t, int& coverage);
    void SetClip(const Vector4& clip);
    UIMesh mesh_;
    Vector4 clip_{1, 1, 0, 0};
};

}  // namespace engine::render_internal
