#include "engine/render/Primitives.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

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
    return "Primitive";
}
}  // namespace

Event<GameObject&, PrimitiveType>& Primitives::onCreated() {
    static Event<GameObject&, PrimitiveType> e;
    return e;
}

GameObject* Primitives::Create(PrimitiveType type, std::string name) {
    auto& rs = RenderSystem::Get();
    GameObject* go = GameObject::Create(name.empty() ? TypeName(type) : std::move(name));
    go->AddComponent<MeshFilter>()->SetSharedMesh(rs.BuiltinMesh(type));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(rs.DefaultMaterial());
    onCreated().Invoke(*go, type);
    return go;
}

}  // namespace engine
