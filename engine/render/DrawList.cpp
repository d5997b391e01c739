#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>
#include <typeinfo>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool Unlit(std::string_view shader) {
    return StartsWith(shader, "Unlit/") || StartsWith(shader, "Sprites/") || StartsWith(shader, "Particles/") ||
           StartsWith(shader, "UI/") || StartsWith(shader, "Skybox/");
}

bool InMask(std::uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u); }

// A material's look, read anew on its first use in a frame. The entries stay from frame to frame
// (those no renderer used go at the frame's end), so a frame makes and frees no map nodes.
const MaterialLook* LookFor(PreparedFrame& frame, const Material* m) {
    if (!m) return nullptr;
    auto [it, added] = frame.looks.try_emplace(m);
    PreparedFrame::Look& entry = it->second;
    if (added || entry.frame != frame.frameNo) {
        entry.look = LookOf(m);
        entry.frame = frame.frameNo;
    }
    return &entry.look;
}

// Exactly a MeshRenderer or a SkinnedMeshRenderer (none is derived from): a type check cheaper
// than a cast, taken for every renderer every frame.
template <class T>
T* ExactlyA(Renderer* r) {
    return typeid(*r) == typeid(T) ? static_cast<T*>(r) : dynamic_cast<T*>(r);
}

}  // namespace

MaterialLook LookOf(const Material* m) {
    MaterialLook look;
    if (!m) return look;
    const std::string& shader = m->shader()->name();
    look.pipeline = Unlit(shader) ? DrawPipeline::Unlit : DrawPipeline::Lit;
    look.queue = m->renderQueue();
    look.texture = m->mainTexture();
    look.color = m->HasProperty("_Color") ? m->color() : Color::white();
    Vector2 scale = m->mainTextureScale(), offset = m->mainTextureOffset();
    look.uvST = {scale.x, scale.y, offset.x, offset.y};
    // A faded opaque material blends, so scenery that fades out shows through; it sorts among the
    // transparent surfaces, back to front with them.
    look.transparent = look.queue > 2500 || look.color.a < 1.0f;
    if (look.transparent && look.queue <= 2500) look.queue = RenderQueue::Transparent;
    return look;
}

void PrepareFrame(RenderSystem& rs, PreparedFrame& out) {
    // The entries of the frame before are written over, not made anew: each keeps its list of
    // looks, so a frame allocates nothing for the thousands of renderers that stay.
    std::size_t used = 0;
    out.others.clear();
    ++out.frameNo;
    for (Renderer* r : rs.renderers) {
        if (!r->isActiveAndEnabled()) continue;
        GameObject* go = r->gameObject();
        const int layer = go->layer();
        std::shared_ptr<Mesh> mesh;
        SkinnedMeshRenderer* sk = nullptr;
        if (auto* mr = ExactlyA<MeshRenderer>(r)) {
            auto* filter = go->GetComponent<MeshFilter>();
            if (filter) mesh = filter->sharedMesh();
            if (!mesh) {
                if (go->GetComponent<TextMesh>()) {
                    PreparedOther o;
                    o.kind = PreparedOther::Kind::Text;
                    o.renderer = r;
                    o.bounds = Bounds(r->transform()->position(), Vec3::one);
                    o.layer = layer;
                    o.sortingOrder = r->sortingOrder;
                    o.look = LookFor(out, r->sharedMaterial().get());
                    out.others.push_back(o);
                }
                continue;
            }
            (void)mr;
        } else if ((sk = ExactlyA<SkinnedMeshRenderer>(r))) {
            mesh = sk->sharedMesh();
            if (!mesh) continue;
        } else {
            PreparedOther o;
            o.renderer = r;
            o.layer = layer;
            o.sortingOrder = r->sortingOrder;
            o.look = LookFor(out, r->sharedMaterial().get());
            if (dynamic_cast<SpriteRenderer*>(r)) {
                if (!static_cast<SpriteRenderer*>(r)->sprite) continue;
                o.kind = PreparedOther::Kind::Sprite;
            } else if (dynamic_cast<LineRenderer*>(r)) {
                if (static_cast<LineRenderer*>(r)->positionCount() < 2) continue;
                o.kind = PreparedOther::Kind::Line;
            } else if (dynamic_cast<TrailRenderer*>(r)) {
                if (static_cast<TrailRenderer*>(r)->positionCount() < 1) continue;
                o.kind = PreparedOther::Kind::Trail;
            } else if (dynamic_cast<ParticleSystemRenderer*>(r)) {
                o.particles = go->GetComponent<ParticleSystem>();
                if (!o.particles || o.particles->particleCount() == 0) continue;
                o.kind = PreparedOther::Kind::Particles;
                o.bounds = o.particles->particleBounds();
                out.others.push_back(o);
                continue;
            } else {
                continue;
            }
            o.bounds = r->bounds();
            out.others.push_back(o);
            continue;
        }
        if (used == out.meshes.size()) out.meshes.emplace_back();
        PreparedMesh& p = out.meshes[used++];
        p.renderer = r;
        p.mesh = std::move(mesh);
        p.model = r->transform()->localToWorldMatrix();
        p.bounds = p.mesh->bounds();
        {
            // World box of the local box through the matrix.
            const Bounds& lb = p.mesh->bounds();
            Vector3 c = Vector3(p.model * Vector4(lb.center, 1));
            Vector3 e(0);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) e[i] += std::abs(p.model[j][i]) * lb.extents[j];
            p.bounds.center = c;
            p.bounds.extents = e;
        }
        p.layer = layer;
        p.castShadows = r->shadowCastingMode != ShadowCastingMode::Off;
        p.shadowsOnly = r->shadowCastingMode == ShadowCastingMode::ShadowsOnly;
        p.receiveShadows = r->receiveShadows;
        p.sortingOrder = r->sortingOrder;
        p.skinned = sk != nullptr;
        p.occluders = !p.skinned && r->occluders && !r->occluders->empty() ? r->occluders.get() : nullptr;
        p.looks.clear();
        for (const auto& m : r->sharedMaterials()) p.looks.push_back(LookFor(out, m.get()));
        if (p.looks.empty()) p.looks.push_back(nullptr);
    }
    out.meshes.erase(out.meshes.begin() + static_cast<std::ptrdiff_t>(used), out.meshes.end());
    // Particle systems without a renderer of their own draw with the default particle look.
    for (ParticleSystem* ps : rs.particleSystems) {
        if (ps->particleCount() == 0 || ps->GetComponent<ParticleSystemRenderer>()) continue;
        PreparedOther o;
        o.kind = PreparedOther::Kind::Particles;
        o.particles = ps;
        o.layer = ps->gameObject()->layer();
        o.bounds = ps->particleBounds();
        out.others.push_back(o);
    }
    // Materials no renderer drew with this frame are forgotten (they may be gone).
    std::erase_if(out.looks, [&](const auto& e) { return e.second.frame != out.frameNo; });
}

namespace {

struct BatchKey {
    std::uint64_t mesh;
    const Texture* texture;
    DrawPipeline pipeline;
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const {
        std::size_t h = std::hash<std::uint64_t>()(k.mesh);
        h ^= std::hash<const void*>()(k.texture) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h ^ static_cast<std::size_t>(k.pipeline);
    }
};

MeshInstance InstanceOf(const PreparedMesh& p, const MaterialLook* look) {
    MeshInstance inst;
    inst.model = p.model;
    if (look) {
        inst.color = look->color;
        inst.uvST = look->uvST;
    }
    inst.receiveShadows = p.receiveShadows ? 1.0f : 0.0f;
    return inst;
}

void AddToBatch(std::vector<MeshBatch>& batches, std::unordered_map<BatchKey, std::size_t, BatchKeyHash>& index,
                const PreparedMesh& p, const MaterialLook* look, bool byLook, const std::shared_ptr<Mesh>& mesh) {
    BatchKey key{mesh->id(), byLook && look ? look->texture.get() : nullptr,
                 byLook && look ? look->pipeline : DrawPipeline::Lit};
    auto it = index.find(key);
    if (it == index.end()) {
        it = index.emplace(key, batches.size()).first;
        MeshBatch b;
        b.mesh = mesh;
        if (byLook && look) {
            b.pipeline = look->pipeline;
            b.texture = look->texture;
        }
        batches.push_back(std::move(b));
    }
    MeshBatch& b = batches[it->second];
    if (b.instances.empty()) b.bounds = p.bounds;
    else b.bounds.Encapsulate(p.bounds);
    b.instances.push_back(InstanceOf(p, look));
}

void AddToBatch(std::vector<MeshBatch>& batches, std::unordered_map<BatchKey, std::size_t, BatchKeyHash>& index,
                const PreparedMesh& p, const MaterialLook* look, bool byLook) {
    AddToBatch(batches, index, p, look, byLook, p.mesh);
}

bool meshDetailLevels = true;

// What a stand-in may move an outline by, in pixels: under half a pixel, a pixel centre changes
// sides only next to the outline both draw.
constexpr float kDetailPixels = 0.5f;

}  // namespace

void SetMeshDetailLevels(bool on) { meshDetailLevels = on; }
bool MeshDetailLevels() { return meshDetailLevels; }

DetailView DetailViewOf(const Camera& camera) {
    DetailView v;
    const float height = static_cast<float>(camera.pixelHeight());
    if (!meshDetailLevels || height <= 0) return v;
    v.on = true;
    v.perspective = !camera.orthographic;
    const Transform* t = camera.transform();
    v.eye = t->position();
    v.right = t->right();
    v.up = t->up();
    v.forward = t->forward();
    v.nearDepth = camera.Near();
    if (v.perspective) {
        v.tanY = std::tan(0.5f * std::clamp(camera.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad);
        v.tanX = v.tanY * camera.aspect();
        v.pixelsPerUnit = 0.5f * height / v.tanY;
    } else {
        v.pixelsPerUnit = 0.5f * height / std::max(camera.orthographicSize, 1e-6f);
    }
    return v;
}

const std::shared_ptr<Mesh>& DrawnMesh(const PreparedMesh& p, const DetailView& view) {
    const std::vector<MeshDetail>& levels = p.mesh->detailLevels();
    if (!view.on || levels.empty() || p.skinned) return p.mesh;
    // A deviation of d in the mesh is at most d times the matrix's longest axis in the world.
    float scale = 0;
    for (int c = 0; c < 3; ++c) scale = std::max(scale, Vec3::Magnitude(Vector3(p.model[c])));
    float pixels = view.pixelsPerUnit * scale;
    if (view.perspective) {
        // Where the box comes nearest the eye along the view; a length there is drawn at most
        // f / z times as long, and a depth-wise one off the axis by the tangent of its angle, so
        // a deviation at most sqrt(1 + tx^2 + ty^2) f / z (tx, ty at most the frustum's).
        const Vector3 c = p.bounds.center - view.eye, e = p.bounds.extents;
        auto along = [&](const Vector3& axis) { return std::abs(axis.x) * e.x + std::abs(axis.y) * e.y + std::abs(axis.z) * e.z; };
        const float z = Vec3::Dot(c, view.forward) - along(view.forward);
        if (z <= view.nearDepth) return p.mesh;
        const float tx = std::min((std::abs(Vec3::Dot(c, view.right)) + along(view.right)) / z, view.tanX);
        const float ty = std::min((std::abs(Vec3::Dot(c, view.up)) + along(view.up)) / z, view.tanY);
        pixels *= std::sqrt(1 + tx * tx + ty * ty) / z;
    }
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (it->mesh && it->deviation * pixels < kDetailPixels) return it->mesh;
    return p.mesh;
}

namespace {

bool occlusionCulling = true;

// The renderer's occluder boxes in the world, with their distance from the eye; none while a
// slot draws transparent or the object's transform turns them.
void CollectOccluders(const PreparedMesh& p, const Vector3& eye, std::vector<CameraDrawList::WorldOccluder>& out) {
    for (const MaterialLook* look : p.looks)
        if (look && look->transparent) return;
    const Matrix4x4& m = p.model;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (c != r && m[c][r] != 0) return;
    const Vector3 scale(std::abs(m[0][0]), std::abs(m[1][1]), std::abs(m[2][2]));
    for (const OccluderBox& o : *p.occluders) {
        CameraDrawList::WorldOccluder w;
        w.box.center = Vector3(m * Vector4(o.box.center, 1));
        w.box.extents = o.box.extents * scale;
        // A mirrored axis swaps which of its faces is which.
        w.faces = o.faces;
        for (int k = 0; k < 3; ++k)
            if (m[k][k] < 0) {
                const unsigned pos = (w.faces >> (2 * k)) & 1u, neg = (w.faces >> (2 * k + 1)) & 1u;
                w.faces = static_cast<std::uint8_t>((w.faces & ~(3u << (2 * k))) | (neg << (2 * k)) | (pos << (2 * k + 1)));
            }
        w.distance = w.box.SqrDistance(eye);
        out.push_back(w);
    }
}

}  // namespace

void SetOcclusionCulling(bool on) { occlusionCulling = on; }
bool OcclusionCulling() { return occlusionCulling; }

void BuildCameraDrawList(const Camera& camera, const PreparedFrame& frame, CameraDrawList& out,
                         const std::vector<std::pair<const void*, float>>& canvases) {
    out.opaque.clear();
    out.sorted.clear();
    out.visibleRenderers = 0;
    out.culledRenderers = 0;
    out.occludedRenderers = 0;
    out.occlusion.Clear();
    const auto planes = GeometryUtility::CalculateFrustumPlanes(camera);
    const Vector3 eye = camera.transform()->position();
    const Vector3 forward = camera.transform()->forward();
    const DetailView detail = DetailViewOf(camera);
    out.coarserInstances = 0;
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index;

    // Bodies (what moves under a rigidbody: people, cars) with a part the eye is in. The camera
    // collision lets the camera through some of them, and their inside is not modelled: the
    // camera draws none of such a body (its shadow stays). Scenery has no rigidbody.
    std::vector<const Transform*> bodiesAround;
    {
        const float margin = 2 * camera.Near();
        for (const PreparedMesh& p : frame.meshes) {
            const Vector3 d = glm::abs(eye - p.bounds.center);
            const Vector3 e = p.bounds.extents + Vector3(margin);
            if (d.x > e.x || d.y > e.y || d.z > e.z) continue;
            if (const Rigidbody* body = p.renderer->GetComponentInParent<Rigidbody>())
                if (std::find(bodiesAround.begin(), bodiesAround.end(), body->transform()) == bodiesAround.end())
                    bodiesAround.push_back(body->transform());
        }
    }
    auto inBodyAround = [&](const PreparedMesh& p) {
        for (const Transform* body : bodiesAround)
            if (p.renderer->transform()->IsChildOf(body)) return true;
        return false;
    };

    // What the frustum keeps (1), drops (2) or never considers (0); the occluders of the kept.
    enum : std::uint8_t { Skip = 0, Keep = 1, Cull = 2 };
    out.state.assign(frame.meshes.size(), Skip);
    bool anyOccluder = false;
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        const PreparedMesh& p = frame.meshes[i];
        if (p.shadowsOnly || !InMask(camera.cullingMask, p.layer)) continue;
        const bool kept = !(!bodiesAround.empty() && inBodyAround(p)) && GeometryUtility::TestPlanesAABB(planes, p.bounds);
        out.state[i] = kept ? Keep : Cull;
        anyOccluder = anyOccluder || (kept && p.occluders);
    }
    if (occlusionCulling && anyOccluder && out.occlusion.Begin(camera)) {
        // Nearest first, so that the boxes the near ones already hide cost only their test.
        out.occluders.clear();
        for (std::size_t i = 0; i < frame.meshes.size(); ++i)
            if (out.state[i] == Keep && frame.meshes[i].occluders) CollectOccluders(frame.meshes[i], eye, out.occluders);
        auto key = [](const CameraDrawList::WorldOccluder& o) {
            return std::make_tuple(o.distance, o.box.center.x, o.box.center.y, o.box.center.z, o.box.extents.x,
                                   o.box.extents.y, o.box.extents.z);
        };
        std::sort(out.occluders.begin(), out.occluders.end(), [&](auto& a, auto& b) { return key(a) < key(b); });
        // One box given by several renderers (walls by one, the roof by another) has the faces
        // they draw together.
        for (std::size_t i = 0; i < out.occluders.size();) {
            CameraDrawList::WorldOccluder o = out.occluders[i];
            std::size_t j = i + 1;
            for (; j < out.occluders.size() && key(out.occluders[j]) == key(o); ++j) o.faces |= out.occluders[j].faces;
            i = j;
            if (!out.occlusion.Hidden(o.box)) out.occlusion.AddOccluder(o.box, o.faces);
        }
    }
    const bool occlusion = out.occlusion.active() && out.occlusion.occluders() > 0;

    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        const PreparedMesh& p = frame.meshes[i];
        if (out.state[i] == Skip) continue;
        if (out.state[i] == Cull) {
            ++out.culledRenderers;
            continue;
        }
        if (occlusion) {
            Bounds box = p.bounds;
            // A skinned pose may reach a little past its mesh's box.
            if (p.skinned) box.extents += Vector3(0.5f * std::max({box.extents.x, box.extents.y, box.extents.z}));
            if (out.occlusion.Hidden(box)) {
                ++out.culledRenderers;
                ++out.occludedRenderers;
                continue;
            }
        }
        ++out.visibleRenderers;
        for (std::size_t slot = 0; slot < p.looks.size(); ++slot) {
            const MaterialLook* look = p.looks[slot];
            if (look && look->transparent) {
                SortedDraw d;
                d.kind = SortedDraw::Kind::Mesh;
                d.queue = look->queue;
                d.sortingOrder = p.sortingOrder;
                d.depth = Vec3::Dot(p.bounds.center - eye, forward);
                d.mesh = &p;
                d.slot = static_cast<int>(slot);
                out.sorted.push_back(d);
            } else {
                const std::shared_ptr<Mesh>& mesh = DrawnMesh(p, detail);
                if (mesh != p.mesh) ++out.coarserInstances;
                AddToBatch(out.opaque, index, p, look, true, mesh);
            }
        }
    }
    // Near first, within each batch and between batches: the depth test then rejects most of
    // what lies behind before it is shaded.
    std::vector<std::pair<float, std::size_t>> order;
    std::vector<MeshInstance> sorted;
    std::vector<std::pair<float, std::size_t>> batchOrder;
    for (std::size_t bi = 0; bi < out.opaque.size(); ++bi) {
        auto& inst = out.opaque[bi].instances;
        order.clear();
        for (std::size_t i = 0; i < inst.size(); ++i)
            order.emplace_back(Vec3::Dot(Vector3(inst[i].model[3]) - eye, forward), i);
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        sorted.clear();
        for (auto& o : order) sorted.push_back(inst[o.second]);
        inst.swap(sorted);
        batchOrder.emplace_back(order.empty() ? 0.0f : order.front().first, bi);
    }
    std::stable_sort(batchOrder.begin(), batchOrder.end(), [](auto& a, auto& b) { return a.first < b.first; });
    {
        std::vector<MeshBatch> byDepth;
        byDepth.reserve(out.opaque.size());
        for (auto& b : batchOrder) byDepth.push_back(std::move(out.opaque[b.second]));
        out.opaque.swap(byDepth);
    }

    for (const PreparedOther& o : frame.others) {
        if (!InMask(camera.cullingMask, o.layer)) continue;
        if (!GeometryUtility::TestPlanesAABB(planes, o.bounds)) {
            ++out.culledRenderers;
            continue;
        }
        ++out.visibleRenderers;
        SortedDraw d;
        d.kind = SortedDraw::Kind::Other;
        d.queue = o.look ? std::max(o.look->queue, 2501) : 3000;
        d.sortingOrder = o.sortingOrder;
        d.depth = Vec3::Dot(o.bounds.center - eye, forward);
        d.other = &o;
        out.sorted.push_back(d);
    }
    for (const auto& [canvas, depth] : canvases) {
        SortedDraw d;
        d.kind = SortedDraw::Kind::Canvas;
        d.queue = 3000;
        d.depth = depth;
        d.canvas = canvas;
        out.sorted.push_back(d);
    }
    std::stable_sort(out.sorted.begin(), out.sorted.end(), [](const SortedDraw& a, const SortedDraw& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.depth > b.depth;
    });
}

bool CastsInto(const std::array<Plane, 6>& volume, const PreparedMesh& p) {
    if (!p.castShadows) return false;
    // Only opaque slots cast: a faded wall lets the light through with the view.
    bool opaque = false;
    for (const MaterialLook* look : p.looks) opaque = opaque || !look || !look->transparent;
    return opaque && GeometryUtility::TestPlanesAABB(volume, p.bounds);
}

void BuildShadowCasters(const std::array<Plane, 6>& volume, const PreparedFrame& frame, std::vector<MeshBatch>& out) {
    out.clear();
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index;
    for (const PreparedMesh& p : frame.meshes)
        if (CastsInto(volume, p)) AddToBatch(out, index, p, nullptr, false);
}

void BatchMarked(const PreparedFrame& frame, const std::vector<std::uint8_t>& marks, std::uint8_t mark,
                 std::vector<MeshBatch>& out, const DetailView& view) {
    out.clear();
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index;
    for (std::size_t i = 0; i < frame.meshes.size() && i < marks.size(); ++i)
        if (marks[i] == mark) AddToBatch(out, index, frame.meshes[i], nullptr, false, DrawnMesh(frame.meshes[i], view));
}

void BuildProjectorReceivers(const Projector& projector, std::uint32_t cullingMask, const PreparedFrame& frame,
                             std::vector<MeshBatch>& out, const DetailView& view) {
    out.clear();
    const std::array<Plane, 6> volume = GeometryUtility::CalculateFrustumPlanes(projector.worldToProjectorMatrix());
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index;
    for (const PreparedMesh& p : frame.meshes) {
        if (p.shadowsOnly || !InMask(cullingMask, p.layer) || InMask(projector.ignoreLayers, p.layer)) continue;
        bool opaque = false;
        for (const MaterialLook* look : p.looks) opaque = opaque || !look || !look->transparent;
        if (!opaque || !GeometryUtility::TestPlanesAABB(volume, p.bounds)) continue;
        AddToBatch(out, index, p, nullptr, false, DrawnMesh(p, view));
    }
}

FrameLights SelectLights(const Camera& camera, RenderSystem& rs) {
    FrameLights fl;
    const RenderSettings& settings = rs.renderSettings;
    fl.ambient = settings.ambientLight * settings.ambientIntensity;
    const Vector3 eye = camera.transform()->position();
    std::vector<std::pair<float, const Light*>> local;
    for (const Light* l : rs.lights) {
        if (!l->isActiveAndEnabled() || l->intensity <= 0) continue;
        if (l->type == LightType::Directional) {
            if (!fl.main || l->intensity > fl.main->intensity) fl.main = l;
        } else if (l->type == LightType::Point || l->type == LightType::Spot) {
            float d = Vec3::Distance(l->transform()->position(), eye);
            float reach = std::max(l->range, 0.001f);
            // The light at the camera: full inside its range, falling off beyond it.
            float score = l->intensity / (1.0f + std::max(0.0f, d - reach) / reach);
            local.emplace_back(score, l);
        }
    }
    std::stable_sort(local.begin(), local.end(), [](auto& a, auto& b) { return a.first > b.first; });
    // The quality level caps the per-pixel local lights; the strongest stay.
    const std::size_t cap = std::min<std::size_t>(FrameLights::MaxLocalLights, static_cast<std::size_t>(std::max(0, rs.quality.pixelLightCount)));
    for (std::size_t i = 0; i < local.size() && i < cap; ++i) fl.local.push_back(local[i].second);
    return fl;
}

std::vector<Camera*> CamerasInDrawOrder(RenderSystem& rs) {
    std::vector<std::pair<std::vector<int>, Camera*>> keyed;
    for (Camera* c : rs.cameras)
        if (c->isActiveAndEnabled()) keyed.emplace_back(SceneOrderKey(*c->gameObject()), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) {
        bool ta = a.second->targetTexture != nullptr, tb = b.second->targetTexture != nullptr;
        if (ta != tb) return ta;
        if (a.second->depth != b.second->depth) return a.second->depth < b.second->depth;
        return a.first < b.first;
    });
    std::vector<Camera*> out;
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

}  // namespace engine
