/*
 * Turns scene colliders and explicit shapes into one flat list of build sources. CollectScene
 * walks the loaded scenes, filters each collider, lets the nearest modifier choose its area or
 * drop it, and describes the shape as a box or a triangle mesh. Results are appended, so explicit
 * and collected sources mix freely until the list is cleared.
 */
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshModifier.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {

void NavSourceCollector::Add(NavMeshBuildSource source) { sources_.push_back(std::move(source)); }

void NavSourceCollector::AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& size, int area) {
    sources_.push_back(NavMeshBuildSource::Box(center, rotation, size, area));
}

// The first source seeds the box, since growing the default one could pull in space no source
// covers.
Bounds NavSourceCollector::bounds() const {
    Bounds b;
    bool first = true;
    for (const auto& s : sources_) {
        Bounds sb = s.WorldBounds();
        if (first) {
            b = sb;
            first = false;
        } else {
            b.Encapsulate(sb);
        }
    }
    return b;
}

namespace {

// The nearest modifier up the hierarchy (enabled ones only).
const NavMeshModifier* ModifierOf(const GameObject& go) {
    // The search starts at the object itself and stops at the first enabled modifier, even one
    // that overrides nothing. A child with such a modifier under a water parent therefore gets the
    // default area.
    for (Transform* t = go.transform(); t; t = t->parent())
        for (auto* m : t->gameObject()->GetComponents<NavMeshModifier>())
            if (m->enabled()) return m;
    return nullptr;
}

}  // namespace

int NavSourceCollector::CollectScene(LayerMask layers, int defaultArea) {
    const std::size_t before = sources_.size();
    for (GameObject* root : scene_detail::AllRootObjects()) {
        for (Collider* c : root->GetComponentsInChildren<Collider>(false)) {
            GameObject* go = c->gameObject();
            if (!c->enabled() || !layers.Contains(go->layer()) || c->attachedRigidbody()) continue;
            const NavMeshModifier* mod = ModifierOf(*go);
            if (mod && mod->ignoreFromBuild) continue;
            const bool areaSet = mod && mod->overrideArea;
            if (c->isTrigger() && !areaSet) continue;
            const int area = areaSet ? mod->area : defaultArea;
            const Matrix4x4 world = go->transform()->localToWorldMatrix();
            NavMeshBuildSource src;
            src.area = area;
            switch (c->shapeType()) {
                case Collider::Shape::Box: {
                    auto* b = static_cast<BoxCollider*>(c);
                    // The collider's centre is applied in local space before the object's matrix,
                    // so scale and rotation act on the offset as well as on the size.
                    src.transform = world * TRS(b->center(), Quat::Identity(), Vec3::one);
                    src.size = b->size();
                    break;
                }
                case Collider::Shape::Sphere: {
                    auto* sp = static_cast<SphereCollider*>(c);
                    src.transform = world * TRS(sp->center(), Quat::Identity(), Vec3::one);
                    // A sphere is built as the cube around it: radius 0.5 gives sides of 1.
                    src.size = Vector3(2 * sp->radius());
                    break;
                }
                case Collider::Shape::Capsule: {
                    // The box around it: good enough for posts and trunks.
                    auto* cap = static_cast<CapsuleCollider*>(c);
                    Vector3 size(2 * cap->radius());
                    // The long axis is never shorter than the diameter: radius 0.5 with height 0.6
                    // still gives 1.0.
                    size[std::clamp(cap->direction(), 0, 2)] = std::max(cap->height(), 2 * cap->radius());
                    src.transform = world * TRS(cap->center(), Quat::Identity(), Vec3::one);
                    src.size = size;
                    break;
                }
                case Collider::Shape::Mesh: {
                    auto* m = static_cast<MeshCollider*>(c);
                    const auto& mesh = m->sharedMesh();
                    // This continue belongs to the collider loop, so nothing is added for an empty
                    // mesh.
                    if (!mesh || mesh->triangles.empty()) continue;
                    src.shape = NavMeshBuildSourceShape::Mesh;
                    src.transform = world;
                    // These pointers share ownership of the whole mesh while pointing at its
                    // arrays: nothing is copied, and the arrays live as long as the source does.
                    src.vertices = std::shared_ptr<const std::vector<Vector3>>(mesh, &mesh->vertices);
                    src.indices = std::shared_ptr<const std::vector<int>>(mesh, &mesh->triangles);
                    // Collision meshes carry no facing.
                    src.doubleSided = true;
                    break;
                }
                default:
                    continue;  // wheels are never static ground
            }
            sources_.push_back(std::move(src));
        }
    }
    return static_cast<int>(sources_.size() - before);
}

}  // namespace engine
