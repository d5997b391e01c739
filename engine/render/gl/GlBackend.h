#pragma once
// The OpenGL 3.3 drawing backend: draws the render state as it is, with nothing game-specific in
// it. Needs a current OpenGL 3.3 core context (the window's). Per frame:
//
//  1. every enabled camera, those with a target texture first, then by depth: its viewport
//     rect, clear flags (the procedural sky for Skybox when the scene has a sky material, else
//     the background colour), culling mask, clip planes and projection;
//  2. for each camera the main directional light's shadow map when the light has shadows and
//     the quality level allows them (hard or soft, its resolution and distance from the level);
//  3. opaque mesh batches instanced (DrawList.h), lit by the ambient light, the main light and up
//     to eight point and spot lights, fogged per scene; then the sorted list back to front with
//     blending: transparent meshes, sprites, lines, trails, particles as camera-facing quads,
//     world text, and world- and camera-space canvases;
//  4. debug lines and spheres;
//  5. the screen-space overlay canvases in sorting order: images of every type and fill,
//     raw images, text from the glyph atlas, clipped by masks and rect masks.
// The immediate-mode GUI draws over this in the GUI stage (through ImGui's own backend).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"

namespace engine {

class Texture;

// What the GL backends hold on the GPU side: their live GL objects by kind, and the bytes the
// storage of their images (mipmaps and samples counted) and buffers takes.
struct GpuMemory {
    int textures = 0, buffers = 0, framebuffers = 0, renderbuffers = 0, vertexArrays = 0;
    std::int64_t bytes = 0;
    bool operator==(const GpuMemory&) const = default;
};

class GlRenderBackend : public RenderBackend {
public:
    GlRenderBackend();
    ~GlRenderBackend() override;

    void DrawFrame(World& world) override;
    // Reads the frame just drawn (the window's back buffer); superSize > 1 draws the scene and
    // the canvases again at that many times the screen size (without the immediate-mode GUI).
    // The folders of the path are made as needed. False, with a logged error, when the file
    // cannot be written.
    bool Capture(const std::string& path, int superSize) override;
    // Into destination (the window without one), through the material's image shader.
    void Blit(const RenderTexture* source, RenderTexture* destination, const Material* material) override;
    bool SupportsImageEffects() const override;

    // RGBA bytes of the frame just drawn, rows from the bottom.
    std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height) const;
    // The shaders built (false: nothing is drawn, the errors were logged).
    bool ready() const;
    // The GL texture name of an engine texture (uploaded if need be), for the GUI's images.
    unsigned int TextureName(const Texture* texture);
    // The cheapest frame the rasteriser could be given for the same draw calls: meshes drawn
    // flat in one colour without the shadow pass, images copied without their effects' shaders.
    // For measuring (bench/WindowBench) what the drawing itself costs.
    void SetPlainShading(bool plain);
    // Whether full-screen passes over a camera's image that can be one are drawn as one (the
    // default); off, each is drawn on its own, the picture the same within rounding. For
    // comparing the two.
    void SetMergedImagePasses(bool merged);
    // Whether draws take fragment stages built for their case (the default): the fog mode, and for
    // sprites and the UI the texture (none, colour or glyph coverage) and the clip, an overlay's
    // clip drawn as the scissor rectangle. Off, the general stages branch on them per fragment,
    // which software GL pays for in full; the picture the same within rounding. For comparing.
    void SetFixedPrograms(bool fixed);
    // Whether clears whose pixels are all drawn over are left out (the default): the screen's under
    // a camera that covers it and clears, a camera's colour under its sky. Off, everything is
    // cleared first; the picture the same. For comparing.
    void SetSkippedHiddenClears(bool skip);
    // Whether an overlay graphic joins an earlier draw call of its texture and clip rectangle when
    // nothing drawn between the two overlaps it (the default), so a HUD of panels and labels is a
    // few draw calls; off, only a run of graphics one after the other shares one. The picture the
    // same. For comparing.
    void SetBatchedOverlay(bool batched);
    // Whether soft shadows take their filter's nine lookups a texel apart (off: the same weights
    // from four filtered lookups, the default; the picture the same within rounding). For
    // comparing the two.
    void SetNineLookupSoftShadows(bool nine);
    // Whether moving shadow casters whose shadow cannot fall on anything the camera sees are left
    // out of its shadow map (the default; the picture the same). For comparing the two.
    void SetShadowCasterCulling(bool cull);
    // Whether lit instances that cannot be in the shadow map's area (or receive no shadows) draw
    // with the variant that reads no map (the default; the picture the same). For comparing.
    void SetShadowReadCulling(bool cull);
    // Whether the heap's freed pages go back to the system once the backend has let go of a lot
    // of images (a level that draws fewer shadows or samples, a smaller view: on by default). The
    // software renderer keeps its images in the process's heap, which otherwise holds on to them.
    void SetTrimAfterDrops(bool trim);
    // The GL objects and bytes held now (the process has one GL context: every backend's).
    static GpuMemory gpuMemory();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
