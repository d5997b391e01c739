/*
 * Assembles a ready-made object from a name, a mesh, a material and a collider, then announces it.
 * Mesh and material come from the render system's caches and are shared between objects, so
 * changing one changes it for all its users. Listeners run inside Create, before the caller gets
 * the pointer.
 */
#include "engine/render/Primitives.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

#include "engine/physics/Collider.h"

namespace engine {

namespace {
const char* TypeName(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    // Reached only by a value outside the enumeration.
    return "Primitive";
}

// Flat shapes collide as their own triangles.
void AddCollider(GameObject& go, PrimitiveType type, const Mesh& mesh) {
    // No sizes are passed to the box, sphere and capsule, so the colliders' defaults have to fit
    // the built-in meshes.
    switch (type) {
        case PrimitiveType::Cube: go.AddComponent<BoxCollider>(); break;
        case PrimitiveType::Sphere: go.AddComponent<SphereCollider>(); break;
        case PrimitiveType::Capsule: go.AddComponent<CapsuleCollider>(); break;
        case PrimitiveType::Plane:
        case PrimitiveType::Quad: go.AddComponent<MeshCollider>()->SetMesh(mesh.vertices(), mesh.triangles()); break;
    }
}
}  // namespace

Event<GameObject&, PrimitiveType>& Primitives::onCreated() {
    // One event for the whole process, built on first use.
    static Event<GameObject&, PrimitiveType> e;
    return e;
}

GameObject* Primitives::Create(PrimitiveType type, std::string name) {
    auto& rs = RenderSystem::Get();
    GameObject* go = GameObject::Create(name.empty() ? TypeName(type) : std::move(name));
    auto mesh = rs.BuiltinMesh(type);
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(rs.DefaultMaterial());
    AddCollider(*go, type, *mesh);
    onCreated().Invoke(*go, type);
    return go;
}

}  // namespace engine
