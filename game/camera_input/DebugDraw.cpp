/*
 * Builds a flat ring mesh and keeps a fixed pool of debug spheres that hide themselves when their
 * timers run out. Ring creation and regeneration share one geometry routine, which refills the
 * mesh in place. A request for a sphere first reuses a hidden one, then fills an empty slot, and
 * with the pool full takes over the sphere with the least time left. Update counts the timers
 * down, and a hidden sphere stays in its slot for the next request.
 */
#include "game/camera_input/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace Game::Kit {

using engine::GameObject;

// --- RingPrimitive ---

namespace {
// Makes a new material on each call, so recolouring one debug object does not tint the others.
std::shared_ptr<engine::Material> VertexLit(engine::Color color) {
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("VertexLit"));
    material->SetColor(color);
    return material;
}
}  // namespace

GameObject* RingPrimitive::Create(float radiusA, float radiusB, float thickness, int segments, engine::Color color) {
    auto* obj = GameObject::Create("DebugRing");
    auto* filter = obj->AddComponent<engine::MeshFilter>();
    auto* renderer = obj->AddComponent<engine::MeshRenderer>();
    renderer->SetMaterial(VertexLit(color));
    if (!filter->sharedMesh()) filter->SetSharedMesh(std::make_shared<engine::Mesh>());
    GenerateGeometry(*filter->sharedMesh(), radiusA, radiusB, thickness, segments);
    // The generated normals point down (0, -1, 0); half a turn about X makes the ring face up.
    obj->transform()->Rotate(Vector3(1, 0, 0), 180, engine::Space::Self);
    return obj;
}

// Reshapes an existing ring without touching its material or rotation; an object that is null or
// has no mesh filter is left alone.
void RingPrimitive::Generate(GameObject* obj, float radiusA, float radiusB, float thickness, int segments) {
    if (!obj) return;
    auto* filter = obj->GetComponent<engine::MeshFilter>();
    if (!filter) return;
    if (!filter->sharedMesh()) filter->SetSharedMesh(std::make_shared<engine::Mesh>());
    GenerateGeometry(*filter->sharedMesh(), radiusA, radiusB, thickness, segments);
}

void RingPrimitive::GenerateGeometry(engine::Mesh& mesh, float radiusA, float radiusB, float thickness, int segments) {
    radiusA = std::clamp(radiusA, 0.0f, 100.0f);
    radiusB = std::clamp(radiusB, 0.0f, 100.0f);
    thickness = std::clamp(thickness, 0.0f, 100.0f);
    // At least 3 segments are needed to enclose an area. The arrays below are sized from the
    // clamped s, not from the argument.
    const int s = std::clamp(segments, 3, 100);
    // Cleared before the refill, so old triangles cannot refer to vertices that a ring with fewer
    // segments no longer has.
    mesh.Clear();
    std::vector<Vector3> vertices(2 * s), normals(2 * s, Vector3(0, -1, 0));
    std::vector<engine::Vector2> uv(2 * s);
    std::vector<int> triangles(6 * s);
    for (int i = 0; i < s; ++i) {
        float a = 2 * engine::Mathf::PI * i / s;
        engine::Vector2 d(std::sin(a), std::cos(a));
        // Even indices hold the outer edge and odd ones the inner edge, so segment i owns vertices
        // 2i and 2i + 1.
        vertices[2 * i] = Vector3(radiusA * d.x, 0, radiusB * d.y);
        vertices[2 * i + 1] = Vector3((radiusA - thickness) * d.x, 0, (radiusB - thickness) * d.y);
        uv[2 * i] = engine::Vector2(0.5f, 0.5f) + (radiusA / radiusB) * 0.5f * d;
        uv[2 * i + 1] = engine::Vector2(0.5f, 0.5f) + 0.5f * d;
    }
    for (int i = 0; i < s; ++i) {
        int v = 2 * i;
        bool last = i == s - 1;
        // The last segment joins back to vertices 0 and 1. With s = 3 and i = 2, v is 4, and v + 2
        // would be 6, past the last vertex, 5.
        int nextOuter = last ? 0 : v + 2, nextInner = last ? 1 : v + 3;
        int* t = &triangles[6 * i];
        t[0] = v + 1, t[1] = v, t[2] = nextInner;
        t[3] = v, t[4] = nextOuter, t[5] = nextInner;
    }
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateBounds();
}

// --- DebugDraw ---

void DebugDraw::Awake() {
    instance.Register(this);
    debugRoot = gameObject();
    dbgObjects = {};
}

void DebugDraw::Update() {
    if (GameObject* root = debugRoot.get()) root->SetActive(Enabled);
    for (auto& record : dbgObjects) {
        GameObject* sphere = record.obj.get();
        if (!sphere) continue;
        // The timer is lowered before the test: a timer of 2 goes to 1, 0 and then -1, so the
        // third Update hides the sphere.
        if (--record.timer < 0) sphere->SetActive(false);
    }
}

// The record must hold a live sphere, as its pointer is used unchecked; Sphere calls this only for
// such records.
void DebugDraw::Show(DbgObject& record, const Vector3& pos, float scale, engine::Color color, int time) {
    GameObject* sphere = record.obj.get();
    sphere->SetActive(true);
    sphere->transform()->SetPosition(pos);
    sphere->transform()->SetLocalScale(Vector3(scale));
    record.timer = time;
    if (auto* r = sphere->GetComponent<engine::MeshRenderer>())
        if (auto m = r->material()) m->SetColor(color);
}

void DebugDraw::Sphere(const Vector3& pos, float scale, engine::Color color, int time) {
    DebugDraw* d = Instance();
    auto& records = d->dbgObjects;
    for (auto& record : records) {
        GameObject* obj = record.obj.get();
        if (obj && !obj->activeSelf()) {
            d->Show(record, pos, scale, color, time);
            return;
        }
    }
    DbgObject* empty = nullptr;
    // Without a break the last empty slot wins, so a fresh pool fills from index 19 down to 0.
    for (auto& record : records)
        if (!record.obj.get()) empty = &record;
    if (empty) {
        GameObject* sphere = engine::Primitives::Create(engine::PrimitiveType::Sphere);
        // The marker is only for display, so its collider is removed to keep it out of physics.
        if (auto* c = sphere->GetComponent<engine::Collider>()) engine::DestroyImmediate(c);
        sphere->transform()->SetPosition(pos);
        sphere->transform()->SetParent(d->debugRoot.get() ? d->debugRoot->transform() : nullptr, true);
        if (auto* r = sphere->GetComponent<engine::MeshRenderer>()) r->SetMaterial(VertexLit(color));
        empty->obj = sphere;
        empty->timer = time;
        return;
    }
    // Here every slot holds an active sphere, so the lowest timer marks the one nearest to hiding.
    // The sort reorders the records themselves, so a slot index does not identify a sphere for
    // long.
    std::stable_sort(records.begin(), records.end(),
                     [](const DbgObject& a, const DbgObject& b) { return a.timer < b.timer; });
    d->Show(records.front(), pos, scale, color, time);
}

}  // namespace Game::Kit
