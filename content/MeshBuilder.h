#pragma once
// Builds one mesh out of many boxes and quads, for static scenery merged per sector and
// material (one draw instead of hundreds). Faces wind clockwise seen from outside, with normals
// and texture coordinates in metres divided by uvScale, so a tiling texture keeps its size on
// faces of every size.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {
class Mesh;
}

namespace content {

class MeshBuilder {
public:
    explicit MeshBuilder(float uvScale = 1.0f) : uvScale_(uvScale) {}

    // An axis-aligned box, or one turned about y by yawDegrees around its centre. Faces listed
    // in `skip` (bits: 1 +x, 2 -x, 4 +y, 8 -y, 16 +z, 32 -z) are left out.
    void AddBox(const engine::Vector3& center, const engine::Vector3& size, float yawDegrees = 0, int skip = 0);
    // A flat rectangle facing +y, centred at `center`, size x by z, turned about y (as tiles of at
    // most 50 m).
    void AddFlat(const engine::Vector3& center, float sizeX, float sizeZ, float yawDegrees = 0);
    // A vertical cylinder (8 sides) standing on `base`.
    void AddCylinder(const engine::Vector3& base, float radius, float height, int sides = 8);

    bool empty() const { return triangles_.empty(); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    std::shared_ptr<engine::Mesh> Build(std::string name) const;

private:
    // One quad: corners in order around the face, clockwise seen from where `normal` points.
    void Quad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c, const engine::Vector3& d,
              const engine::Vector3& normal, float width, float height);

    float uvScale_;
    std::vector<engine::Vector3> vertices_, normals_;
    std::vector<engine::Vector2> uv_;
    std::vector<int> triangles_;
};

}  // namespace content
