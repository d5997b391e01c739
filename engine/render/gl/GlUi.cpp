/*
 * Turns UI graphics into triangles for the sprite batch, each with its texture and the clip its
 * masks leave. Canvases in the scene are gathered by CollectSceneCanvases and drawn one at a time
 * by DrawSceneCanvas; the rest go through DrawOverlay, which collects all triangles first and then
 * merges them into few draw calls. Both paths share the current clip and a scratch mesh, so a
 * graphic's mesh must be used up before the next is built.
 */
#include "engine/render/internal/GlUi.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/internal/GlAssets.h"
#include "engine/render/internal/GlProgram.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine::render_internal {

namespace {

// Rounds to nearest: 0.5 becomes 128, and an alpha of 0.001 becomes 0, which Invisible counts as
// not drawn.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Null for a missing or inactive camera. CollectSceneCanvases and DrawOverlay both ask this, so a
// ScreenSpaceCamera canvas is drawn by exactly one of them.
const Camera* LiveCamera(const Canvas& c) {
    const Camera* cam = c.worldCamera.get();
    return cam && cam->isActiveAndEnabled() ? cam : nullptr;
}

// The screen rectangle (x0, y0, x1, y1) the masks above a graphic leave it, or an empty one
// (x0 > x1) for none. `toScreen` takes a world point to screen pixels.
template <class ToScreen>
Vector4 ClipOf(const Graphic& g, Canvas* root, ToScreen toScreen) {
    Vector4 clip(1, 1, 0, 0);
    bool any = false;
    // Starts at the parent, so a mask on the graphic itself does not clip it.
    for (Transform* t = g.transform()->parent(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        bool clips = false;
        if (auto* m = go->GetComponent<RectMask2D>(); m && m->enabled()) clips = true;
        if (auto* m = go->GetComponent<Mask>(); m && m->enabled()) clips = true;
        if (clips) {
            if (auto* rt = dynamic_cast<RectTransform*>(t)) {
                Vector2 lo(1e30f), hi(-1e30f);
                // The clip is the upright box around the four corners, whatever the mask's
                // rotation.
                for (const Vector3& c : rt->GetWorldCorners()) {
                    Vector2 p = toScreen(c);
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                if (!any) {
                    clip = Vector4(lo.x, lo.y, hi.x, hi.y);
                    any = true;
                } else {
                    // Nested masks intersect: (0, 0, 100, 50) with (80, 10, 200, 90) leaves (80,
                    // 10, 100, 50).
                    clip = Vector4(std::max(clip.x, lo.x), std::max(clip.y, lo.y), std::min(clip.z, hi.x), std::min(clip.w, hi.y));
                }
            }
        }
        // Tested after the masks, so one on the root canvas still counts.
        if (root && go == root->gameObject()) break;
    }
    // Masks apart, such as (0, 0, 10, 10) and (20, 0, 30, 10), intersect to (20, 0, 10, 10), whose
    // x0 > x1 would read as no clip at all. The zero rectangle keeps the two cases distinct, and
    // callers skip a graphic that gets it.
    if (any && (clip.x >= clip.z || clip.y >= clip.w)) return Vector4(0, 0, 0, 0);  // nothing left: all clipped
    return clip;
}

// Every vertex drawn without alpha: blended over what is there, such a graphic changes no pixel
// (a see-through panel, a faded-out group), yet the rasteriser would still shade all it covers.
bool Invisible(const UIMesh& mesh) {
    for (const UIVertex& v : mesh.vertices)
        if (Byte(v.color.a) != 0) return false;
    return true;
}

}  // namespace

// The coverage flag is 1 only for the font atlas and must reach Begin together with the texture.
GLuint UiDrawer::Resolve(const UITextureRef& t, int& coverage) {
    coverage = 0;
    switch (t.kind) {
        case UITextureRef::Kind::White: return GpuAssets().White();
        case UITextureRef::Kind::SpritePath: return GpuAssets().TextureForPath(t.path);
        case UITextureRef::Kind::Object: return GpuAssets().TextureFor(t.object.get());
        case UITextureRef::Kind::FontAtlas: coverage = 1; return GpuAssets().FontAtlas();
    }
    return GpuAssets().White();
}

void UiDrawer::SetClip(const Vector4& clip) {
    if (clip == clip_) return;
    // Vertices already batched belong to the old clip, so they go out before it changes.
    Flush();
    clip_ = clip;
    SpriteClip(clip);
}

void UiDrawer::CollectSceneCanvases(std::vector<SceneCanvas>& out) {
    out.clear();
    UISystem* ui = World::Current().Find<UISystem>();
    if (!ui) return;
    for (Canvas* c : ui->SortingRoots()) {
        // The outermost canvas decides the render mode, camera and plane distance, while layer and
        // position come from the sorting root itself.
        Canvas* top = c->rootCanvas() ? c->rootCanvas() : c;
        SceneCanvas sc;
        sc.canvas = c;
        sc.layer = c->gameObject()->layer();
        sc.position = c->transform()->position();
        if (top->renderMode() == RenderMode::WorldSpace) {
            out.push_back(sc);
        } else if (top->renderMode() == RenderMode::ScreenSpaceCamera) {
            if (const Camera* cam = LiveCamera(*top)) {
                sc.camera = cam;
                sc.planeDistance = top->planeDistance;
                out.push_back(sc);
            }
        }
    }
}

void UiDrawer::DrawSceneCanvas(const SceneCanvas& sc, const Camera& cam, float scale) {
    std::vector<Graphic*> graphics;
    UISystem::CollectGraphics(sc.canvas, graphics);
    // Equal to no clip passed in here, so the next SetClip cannot return early and sends its clip
    // even if it was the last one set.
    clip_ = Vector4(-1, -1, -1, -1);
    SetClip(Vector4(1, 1, 0, 0));
    for (Graphic* g : graphics) {
        BuildGraphicMesh(*g, mesh_, sc.camera ? g->transform()->lossyScale().x * scale : 1.0f);
        if (mesh_.indices.empty() || Invisible(mesh_)) continue;
        if (sc.camera) {
            Vector4 clip = ClipOf(*g, sc.canvas, [](const Vector3& p) { return Vector2(p.x, p.y); });
            if (clip.x <= clip.z && (clip.x == clip.z || clip.y == clip.w)) continue;
            // Mask rectangles are in layout pixels and scale up to the drawn size; the no-clip
            // value passes unscaled.
            SetClip(clip.x <= clip.z ? clip * scale : clip);
        }
        int coverage = 0;
        GLuint tex = Resolve(mesh_.texture, coverage);
        const Matrix4x4 m = g->rectTransform()->localToWorldMatrix();
        auto& out = Begin(tex, coverage);
        for (std::uint32_t i : mesh_.indices) {
            const UIVertex& vtx = mesh_.vertices[i];
            Vector3 p = Vector3(m * Vector4(vtx.position, 1));
            // Camera canvases are laid out in screen pixels: put them on the plane.
            if (sc.camera) p = cam.ScreenToWorldPoint(Vector3(p.x, p.y, sc.planeDistance));
            out.push_back({{p.x, p.y, p.z}, {vtx.uv.x, vtx.uv.y},
                           {Byte(vtx.color.r), Byte(vtx.color.g), Byte(vtx.color.b), Byte(vtx.color.a)}});
        }
    }
    Flush();
    SetClip(Vector4(1, 1, 0, 0));
}

void UiDrawer::DrawOverlay(int width, int height, float scale) {
    UISystem* ui = World::Current().Find<UISystem>();
    if (!ui) return;
    // The layout keeps its screen size when drawn larger: 3840x2160 at scale 2 is projected as
    // 1920x1080 units.
    const float w = width / scale, h = height / scale;
    SpriteView(glm::ortho(0.0f, w, 0.0f, h, -100000.0f, 100000.0f), Matrix4x4(1.0f), 0);
    SpriteScissorClip(true);
    clip_ = Vector4(-1, -1, -1, -1);
    SetClip(Vector4(1, 1, 0, 0));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so the target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1, where
    // the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The graphics' triangles first, each with what it draws through and the box it covers.
    overlayItems_.clear();
    overlayVertices_.clear();
    std::vector<Graphic*> graphics;
    for (Canvas* root : ui->SortingRoots()) {
        Canvas* top = root->rootCanvas() ? root->rootCanvas() : root;
        if (top->renderMode() == RenderMode::WorldSpace) continue;
        if (top->renderMode() == RenderMode::ScreenSpaceCamera && LiveCamera(*top)) continue;
        graphics.clear();
        UISystem::CollectGraphics(root, graphics);
        for (Graphic* g : graphics) {
            Vector4 clip = ClipOf(*g, root, [](const Vector3& v) { return Vector2(v.x, v.y); });
            if (clip.x <= clip.z && (clip.x == clip.z || clip.y == clip.w)) continue;  // wholly clipped
            BuildGraphicMesh(*g, mesh_, std::max(1e-3f, g->transform()->lossyScale().x) * scale);
            if (mesh_.indices.empty() || Invisible(mesh_)) continue;
            OverlayItem item;
            item.clip = clip.x <= clip.z ? clip * scale : clip;
            item.texture = Resolve(mesh_.texture, item.coverage);
            item.first = overlayVertices_.size();
            const Matrix4x4 m = g->rectTransform()->localToWorldMatrix();
            // Inside out, so the first vertex sets all four sides.
            item.box = Vector4(1e30f, 1e30f, -1e30f, -1e30f);
            for (std::uint32_t i : mesh_.indices) {
                const UIVertex& vtx = mesh_.vertices[i];
                Vector3 pos = Vector3(m * Vector4(vtx.position, 1));
                item.box = Vector4(std::min(item.box.x, pos.x), std::min(item.box.y, pos.y), std::max(item.box.z, pos.x),
                                   std::max(item.box.w, pos.y));
                overlayVertices_.push_back({{pos.x, pos.y, 0}, {vtx.uv.x, vtx.uv.y},
                                            {Byte(vtx.color.r), Byte(vtx.color.g), Byte(vtx.color.b), Byte(vtx.color.a)}});
            }
            item.count = overlayVertices_.size() - item.first;
            overlayItems_.push_back(item);
        }
    }
    // Runs of the same texture and clip, a draw call each. A graphic joins an earlier run of its
    // kind when nothing drawn between the two overlaps it: blending over different pixels, the
    // order does not matter, so the picture is the same (a pixel's margin is left around each box).
    overlayRuns_.clear();
    for (std::size_t i = 0; i < overlayItems_.size(); ++i) {
        const OverlayItem& item = overlayItems_[i];
        auto same = [&](const OverlayRun& r) {
            // Comparing with the first item is enough, since a run only takes items of its own
            // kind.
            const OverlayItem& o = overlayItems_[r.items.front()];
            return o.texture == item.texture && o.coverage == item.coverage && o.clip == item.clip;
        };
        auto overlaps = [&](const OverlayRun& r) {
            const Vector4& b = item.box;
            // Boxes count as apart from one whole pixel on: with one ending at 10, a neighbour
            // starting at 10.5 still overlaps, at 11 it does not.
            auto apart = [&](const Vector4& a) { return a.x >= b.z + 1 || b.x >= a.z + 1 || a.y >= b.w + 1 || b.y >= a.w + 1; };
            if (apart(r.box)) return false;
            for (std::size_t k : r.items)
                if (!apart(overlayItems_[k].box)) return true;
            return false;
        };
        OverlayRun* join = nullptr;
        // Searches from the latest run back. For a panel, a label and a second panel, the last
        // steps over the label's run if it overlaps nothing there and joins the first panel,
        // giving two draws instead of three. An overlap ends the search and a new run starts. The
        // kind is tested first because joining appends, which keeps the order within a run.
        for (std::size_t r = overlayRuns_.size(); r-- > 0;) {
            if (same(overlayRuns_[r])) {
                join = &overlayRuns_[r];
                break;
            }
            if (!batchOverlay_ || overlaps(overlayRuns_[r])) break;
        }
        if (!join) {
            overlayRuns_.emplace_back();
            join = &overlayRuns_.back();
            // Starts from the item's own box, so the union below takes in nothing else.
            join->box = item.box;
        }
        join->items.push_back(i);
        join->box = Vector4(std::min(join->box.x, item.box.x), std::min(join->box.y, item.box.y),
                            std::max(join->box.z, item.box.z), std::max(join->box.w, item.box.w));
    }
    for (const OverlayRun& run : overlayRuns_) {
        const OverlayItem& head = overlayItems_[run.items.front()];
        SetClip(head.clip);
        auto& out = Begin(head.texture, head.coverage);
        for (std::size_t i : run.items)
            out.insert(out.end(), overlayVertices_.begin() + static_cast<std::ptrdiff_t>(overlayItems_[i].first),
                       overlayVertices_.begin() + static_cast<std::ptrdiff_t>(overlayItems_[i].first + overlayItems_[i].count));
    }
    // The last run must go out while its clip and the scissor mode are still set.
    Flush();
    SetClip(Vector4(1, 1, 0, 0));
    SpriteScissorClip(false);
    // Depth writes have to come back on, as glClear leaves the depth buffer alone while they are
    // masked.
    glDepthMask(GL_TRUE);
}

}  // namespace engine::render_internal
