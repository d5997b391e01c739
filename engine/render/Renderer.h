#pragma once
// Renderers: what draws an object, with which materials.
//
// Shared versus own materials: sharedMaterial() is the asset as assigned, possibly used by many
// renderers; writing to it changes all of them. material() gives this renderer its own copy
// (named "<name> (Instance)") the first time it is read, puts it in the slot and returns the same
// copy afterwards; from then on changes to the shared asset no longer reach this renderer.
// SetMaterial() puts a material in the slot as this renderer's own (it is not copied again);
// SetSharedMaterial() puts one in as shared.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Material;
class Mesh;
class Sprite;

// A box (in the object's space) that what its renderer draws fills solid, with the faces the
// renderer draws (bits: 1 +x, 2 -x, 4 +y, 8 -y, 16 +z, 32 -z).
struct OccluderBox {
    Bounds box;
    std::uint8_t faces = 63;
};

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
// How a renderer contributes to a motion-vector pass: by the camera's motion only, by its own
// motion too, or not at all.
enum class MotionVectorGenerationMode { Camera = 0, Object = 1, ForceNoMotion = 2 };
// Whether a renderer is lit by baked light probes or reflected by reflection probes.
enum class LightProbeUsage { Off = 0, BlendProbes = 1 };
enum class ReflectionProbeUsage { Off = 0, BlendProbes = 1 };

class Renderer : public Behaviour {
public:
    // World-space box around what is drawn.
    virtual Bounds bounds() const;
    // Enabled on an active object (no culling is known headless).
    bool isVisible() const { return isActiveAndEnabled(); }

    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    // Null when the renderer has no material.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m);
    // Own copies of every slot.
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> m);

    // Stored for the backend and the authoring tools.
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    // Solid boxes this renderer draws, which hide what lies behind them from a perspective
    // camera while the renderer draws opaque in its view (mesh renderers only). A box counts from
    // where every face turned to the eye is drawn (by this renderer, or by others in view that
    // give the same box with the faces they draw), and while the object's transform keeps it
    // axis-aligned (no rotation).
    std::shared_ptr<const std::vector<OccluderBox>> occluders;
    // Stored only: the backend draws no motion vectors and bakes no probes.
    MotionVectorGenerationMode motionVectorGenerationMode = MotionVectorGenerationMode::Object;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // A local box through the object's transform.
    Bounds WorldBounds(const Bounds& local, const Transform* space) const;

private:
    std::shared_ptr<Material> OwnCopy(std::size_t slot);
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> own_;  // per slot: the material is this renderer's own
};

// Holds the mesh a MeshRenderer draws. mesh() makes an own copy on first read, as material()
// does for materials.
class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m);
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m);

private:
    std::shared_ptr<Mesh> mesh_;
    bool own_ = false;
};

class MeshRenderer : public Renderer {
public:
    // The mesh of the MeshFilter on the same object; a point at the position without one.
    Bounds bounds() const override;
};

class SkinnedMeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    // Also takes the mesh's bounds as localBounds.
    void SetSharedMesh(std::shared_ptr<Mesh> m);
    std::vector<Ptr<Transform>> bones;
    Ptr<Transform> rootBone;
    // In the space of rootBone (or of this object without one).
    Bounds localBounds;
    Bounds bounds() const override;

private:
    std::shared_ptr<Mesh> mesh_;
};

// Draws a sprite on the object's x-y plane; drawn with the default sprite material when it has
// none of its own.
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();  // unclamped
    bool flipX = false;
    bool flipY = false;
    Bounds bounds() const override;
};

}  // namespace engine
