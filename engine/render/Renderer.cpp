/*
 * Keeps each renderer's material and mesh slots marked as shared or own, works out world boxes,
 * and enters renderers, lights and projectors in the current world's RenderSystem rosters while
 * they are enabled. The bounds overrides each choose a local box and a space and hand both to
 * WorldBounds; mesh and sprite renderers with nothing to draw fall back to a point at the
 * position. materials_ and own_ run in parallel, so whatever resizes one must resize the other.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

namespace engine {

// ---------------------------------------------------------------- Renderer

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vec3::zero); }

// A rotated box is no longer axis-aligned, so its eight corners are transformed and a new box is
// grown around them. The result can be looser than the shape: a unit cube turned 45 degrees about
// y comes out about 1.41 wide in x and z.
Bounds Renderer::WorldBounds(const Bounds& local, const Transform* space) const {
    Matrix4x4 m = space->localToWorldMatrix();
    // Starts from the transformed centre, which lies inside the result, so the world origin is not
    // drawn into the box.
    Bounds out(Vector3(m * Vector4(local.center, 1)), Vec3::zero);
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z.
        Vector3 corner = local.center + Vector3(i & 1 ? local.extents.x : -local.extents.x,
                                                i & 2 ? local.extents.y : -local.extents.y,
                                                i & 4 ? local.extents.z : -local.extents.z);
        out.Encapsulate(Vector3(m * Vector4(corner, 1)));
    }
    return out;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    // Makes slot 0 on demand, with its flag, so a renderer without materials can take one. Slots
    // past 0 are left alone.
    if (materials_.empty()) {
        materials_.push_back(nullptr);
        own_.push_back(false);
    }
    materials_[0] = std::move(m);
    own_[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    own_.assign(materials_.size(), false);
}

// The slot must exist. The flag set after copying makes later reads return the same object; an
// empty slot stays null and unowned.
std::shared_ptr<Material> Renderer::OwnCopy(std::size_t slot) {
    if (!own_[slot] && materials_[slot]) {
        auto copy = std::make_shared<Material>(*materials_[slot]);
        copy->name += " (Instance)";
        materials_[slot] = std::move(copy);
        own_[slot] = true;
    }
    return materials_[slot];
}

std::shared_ptr<Material> Renderer::material() { return materials_.empty() ? nullptr : OwnCopy(0); }

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    SetSharedMaterial(std::move(m));
    // Has to follow SetSharedMaterial, which makes sure slot 0 exists but also clears its flag.
    own_[0] = true;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) OwnCopy(i);
    // The list is a copy that points at the slots' own materials: editing a material shows on the
    // renderer, replacing a list entry does not.
    return materials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    own_.assign(materials_.size(), true);
}

void Renderer::OnEnable() { RenderSystem::Get().renderers.Add(this); }

void Renderer::OnDisable() {
    // Looks the system up with Find and tests the result, so a world without a RenderSystem leaves
    // nothing to do.
    if (auto* rs = World::Current().Find<RenderSystem>()) rs->renderers.Remove(this);
}

// ---------------------------------------------------------------- meshes

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    own_ = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!own_) {
        // Unlike a material slot, a missing shared mesh becomes a new empty one that callers can
        // fill.
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        if (!mesh_->name.empty()) mesh_->name += " Instance";
        own_ = true;
    }
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    own_ = true;
}

Bounds MeshRenderer::bounds() const {
    auto* f = GetComponent<MeshFilter>();
    if (!f || !f->sharedMesh()) return Renderer::bounds();
    return WorldBounds(f->sharedMesh()->bounds(), transform());
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    // Clearing the mesh keeps the previous localBounds.
    if (mesh_) localBounds = mesh_->bounds();
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Transform* space = rootBone ? rootBone.get() : transform();
    return WorldBounds(localBounds, space);
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite) return Renderer::bounds();
    Bounds local = sprite->bounds();
    // The local origin is the pivot, so a flip mirrors the centre across it and leaves the size
    // alone: a centre at x = 1 moves to -1.
    if (flipX) local.center.x = -local.center.x;
    if (flipY) local.center.y = -local.center.y;
    return WorldBounds(local, transform());
}

// ---------------------------------------------------------------- lights

void Light::OnEnable() { RenderSystem::Get().lights.Add(this); }

void Light::OnDisable() {
    if (auto* rs = World::Current().Find<RenderSystem>()) rs->lights.Remove(this);
}

void Projector::OnEnable() { RenderSystem::Get().projectors.Add(this); }

void Projector::OnDisable() {
    if (auto* rs = World::Current().Find<RenderSystem>()) rs->projectors.Remove(this);
}

Matrix4x4 Projector::projectionMatrix() const {
    // The limits keep the near plane above zero and the far plane beyond it, so the projection
    // does not divide by zero: 0 and 0 become 0.001 and 0.002.
    const float n = std::max(nearClipPlane, 0.001f);
    const float f = std::max(farClipPlane, n + 0.001f);
    const float aspect = aspectRatio > 0 ? aspectRatio : 1.0f;
    if (orthographic) {
        // The size is half the height: 5 with aspect 2 covers 20 by 10 units.
        const float h = std::max(orthographicSize, 0.001f), w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(std::clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad, aspect, n, f);
}

Matrix4x4 Projector::worldToProjectorMatrix() const {
    // Uses a scale of one, so scaling the object does not stretch the projection.
    return projectionMatrix() * Inverse(TRS(transform()->position(), transform()->rotation(), Vec3::one));
}

}  // namespace engine
