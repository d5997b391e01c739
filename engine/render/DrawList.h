#pragma once
// What each camera draws in a frame, worked out from the render state without any drawing API, so
// the rules (culling, batching, the transparent order, the lights a draw gets) run and are tested
// headless. The drawing backend turns these lists into draw calls.
//
//  - A frame is prepared once (PrepareFrame): every enabled mesh renderer on an active object with
//    its world matrix, world bounds, layer, mesh and the look of each material slot. Materials are
//    read once per frame however many renderers share them.
//  - Per camera (BuildCameraDrawList): renderers on a layer the camera's culling mask leaves out
//    or whose bounds lie outside its frustum are dropped. Opaque draws are grouped into batches of
//    one mesh, pipeline and texture whatever their colours (colour and texture offset travel per
//    instance), so a city of thousands of boxes in a few materials is a few instanced draws.
//    Transparent draws (a material in the transparent queue, or a lit or unlit material whose
//    colour alpha is below 1, so faded scenery shows; it sorts in the transparent queue) and
//    everything built per frame (sprites,
//    lines, trails, particles, world text) are sorted: by render queue, then sorting order, then
//    back to front along the camera's forward axis.
//  - A perspective camera leaves out the mesh renderers wholly hidden behind the occluder boxes
//    of the opaque renderers it draws (Occlusion.h); shadow casters are chosen without it.
//  - A mesh with coarser stand-ins (Mesh::detailLevels) is drawn opaque as the coarsest whose
//    deviation, through the renderer's scale, covers under half a pixel where its box comes
//    nearest the camera: its outline moves less than a pixel against the whole mesh's.
//  - Lights: the brightest enabled directional light is the main light (the one that casts the
//    shadow map); of point and spot lights the MaxLocalLights with the most light at the camera
//    shade, forward, the batches whose box (all their instances' boxes) their range reaches.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Occlusion.h"

namespace engine {

class Camera;
class Light;
class Material;
class Mesh;
class ParticleSystem;
class Projector;
class RenderSystem;
class Renderer;
class Texture;
struct OccluderBox;

enum class DrawPipeline : std::uint8_t {
    Lit = 0,    // ambient, main and local lights, shadows, fog
    Unlit = 1,  // colour x texture, fog
};

// How a material draws.
struct MaterialLook {
    DrawPipeline pipeline = DrawPipeline::Lit;
    bool transparent = false;
    int queue = 2000;
    std::shared_ptr<Texture> texture;  // "_MainTex"; none: white
    Color color = Color::white();      // "_Color" (white where the shader has none)
    Vector4 uvST{1, 1, 0, 0};          // "_MainTex" scale (xy) and offset (zw)
};
MaterialLook LookOf(const Material* material);

struct MeshInstance {
    Matrix4x4 model{1.0f};
    Color color = Color::white();
    Vector4 uvST{1, 1, 0, 0};
    float receiveShadows = 1;
};

struct MeshBatch {
    std::shared_ptr<Mesh> mesh;
    DrawPipeline pipeline = DrawPipeline::Lit;
    std::shared_ptr<Texture> texture;
    std::vector<MeshInstance> instances;
    Bounds bounds;  // the instances' world boxes together (what local lights are tested against)
};

// One mesh renderer as the frame sees it.
struct PreparedMesh {
    Renderer* renderer = nullptr;
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 model{1.0f};
    Bounds bounds;
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    bool shadowsOnly = false;
    int sortingOrder = 0;
    bool skinned = false;  // its pose may reach past the mesh's box
    const std::vector<OccluderBox>* occluders = nullptr;  // the renderer's solid boxes, if any
    std::vector<const MaterialLook*> looks;  // per material slot (null: no material)
};

// Everything else a camera may draw, drawn from its own state by the backend.
struct PreparedOther {
    enum class Kind { Sprite, Line, Trail, Particles, Text };
    Kind kind = Kind::Sprite;
    Renderer* renderer = nullptr;          // all kinds but particles without a renderer
    ParticleSystem* particles = nullptr;   // Particles
    Bounds bounds;
    int layer = 0;
    int sortingOrder = 0;
    const MaterialLook* look = nullptr;  // the renderer's material, if any
};

struct PreparedFrame {
    std::vector<PreparedMesh> meshes;
    std::vector<PreparedOther> others;
    // Looks by material, valid for this frame (each read on its first use in the frame).
    struct Look {
        MaterialLook look;
        std::uint64_t frame = 0;
    };
    std::unordered_map<const Material*, Look> looks;
    std::uint64_t frameNo = 0;
};

void PrepareFrame(RenderSystem& rs, PreparedFrame& out);

// A transparent or per-frame draw in its place in the sorted list.
struct SortedDraw {
    enum class Kind { Mesh, Other, Canvas };
    Kind kind = Kind::Mesh;
    int queue = 3000;
    int sortingOrder = 0;
    float depth = 0;  // along the camera's forward axis
    const PreparedMesh* mesh = nullptr;  // Mesh
    int slot = 0;                        // Mesh: the material slot
    const PreparedOther* other = nullptr;  // Other
    const void* canvas = nullptr;          // Canvas: a world- or camera-space canvas (the UI's)
};

// How large a camera draws a length at a point, for choosing a mesh's stand-in (see DrawnMesh).
struct DetailView {
    bool on = false;  // false: every mesh whole
    bool perspective = true;
    Vector3 eye{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    float pixelsPerUnit = 0;  // at depth 1 along forward (perspective) or anywhere (orthographic)
    float tanX = 0, tanY = 0;  // the frustum's half-angles' tangents (perspective)
    float nearDepth = 0;
};
DetailView DetailViewOf(const Camera& camera);
// The mesh the renderer is drawn with for the view: its mesh, or the coarsest stand-in whose
// deviation the view shows under half a pixel anywhere in the renderer's box.
const std::shared_ptr<Mesh>& DrawnMesh(const PreparedMesh& p, const DetailView& view);
// Whether cameras draw the meshes' coarser stand-ins (on by default; off draws every mesh whole,
// for comparing).
void SetMeshDetailLevels(bool on);
bool MeshDetailLevels();

struct CameraDrawList {
    std::vector<MeshBatch> opaque;
    std::vector<SortedDraw> sorted;
    int coarserInstances = 0;  // opaque instances drawn with a stand-in of their mesh
    int visibleRenderers = 0;
    int culledRenderers = 0;     // out of the frustum, hidden or left out as a body around the eye
    int occludedRenderers = 0;   // of those, hidden behind the occluders
    // The grid the camera's occluders were drawn into (inactive without occluders in view).
    OcclusionBuffer occlusion;
    std::vector<std::uint8_t> state;  // scratch: per prepared mesh
    struct WorldOccluder {
        Bounds box;
        std::uint8_t faces = 63;
        float distance = 0;  // squared, from the eye
    };
    std::vector<WorldOccluder> occluders;  // scratch: the occluders in view, nearest first
};

// Whether cameras skip the mesh renderers that renderers' occluder boxes hide (on by default;
// off draws everything in the frustum, for comparing).
void SetOcclusionCulling(bool on);
bool OcclusionCulling();

// Clears out and fills it for the camera; `canvases` (world- and camera-space canvases of the UI
// with their depth) join the sorted list. A body (the renderers under a rigidbody) one of whose
// parts' boxes holds the camera's eye is left out whole. A perspective camera also leaves out the
// mesh renderers wholly hidden behind the occluder boxes of the opaque renderers it draws
// (engine/render/Occlusion.h; what is hidden still casts its shadow).
void BuildCameraDrawList(const Camera& camera, const PreparedFrame& frame, CameraDrawList& out,
                         const std::vector<std::pair<const void*, float>>& canvases = {});

// Opaque batches of the mesh renderers that cast shadows and lie (at least partly) inside the
// planes (the main light's shadow volume).
void BuildShadowCasters(const std::array<Plane, 6>& volume, const PreparedFrame& frame, std::vector<MeshBatch>& out);
// Whether the mesh renderer casts into the volume (what BuildShadowCasters keeps).
bool CastsInto(const std::array<Plane, 6>& volume, const PreparedMesh& p);
// The casters among frame.meshes whose mark (one per mesh, in their order) is `mark`, batched.
// Each with the mesh `view` draws it with (see DrawnMesh; a shadow map's view is orthographic at
// its texels per unit).
void BatchMarked(const PreparedFrame& frame, const std::vector<std::uint8_t>& marks, std::uint8_t mark,
                 std::vector<MeshBatch>& out, const DetailView& view = {});

// Opaque batches a projector casts onto for a camera: the mesh renderers the camera's culling
// mask shows, on a layer the projector does not ignore, whose boxes lie (at least partly) in the
// projector's frustum. Batched by mesh alone (the mesh the camera's view draws, so the depths
// match): the projector's material gives the look.
void BuildProjectorReceivers(const Projector& projector, std::uint32_t cullingMask, const PreparedFrame& frame,
                             std::vector<MeshBatch>& out, const DetailView& view = {});

struct FrameLights {
    static constexpr int MaxLocalLights = 8;
    const Light* main = nullptr;
    std::vector<const Light*> local;
    Color ambient;
};
FrameLights SelectLights(const Camera& camera, RenderSystem& rs);

// Cameras in draw order: those with a target texture first, then by depth, then scene order.
std::vector<Camera*> CamerasInDrawOrder(RenderSystem& rs);

}  // namespace engine
