/*
 * Collects boxes, flat rectangles and cylinders into one set of vertex, normal, texture and index
 * arrays and turns them into a mesh. The shapes are cut into calls of Quad, apart from the
 * cylinder's cap, which adds its triangles itself. Faces share no vertices, so each keeps its own
 * normal and edges stay hard. The vertex, normal and texture arrays must grow by the same amount
 * every time, since one index addresses all three.
 */
#include "content/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"

namespace content {

using engine::Vector2;
using engine::Vector3;

// The corners go round the edge, with a to b along the height and b to c along the width. With
// uvScale_ 2, a face 4 wide and 2 high gets c at (2, 1), so uvScale_ is the length covered by one
// texture repeat and can't be zero.
void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal,
                       float width, float height) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), {a, b, c, d});
    normals_.insert(normals_.end(), {normal, normal, normal, normal});
    const float u = width / uvScale_, v = height / uvScale_;
    uv_.insert(uv_.end(), {Vector2(0, 0), Vector2(0, v), Vector2(u, v), Vector2(u, 0)});
    // Keep the winding clockwise seen from the normal's side whatever order the caller used.
    const Vector3 face = engine::Vec3::Cross(b - a, c - a);
    if (engine::Vec3::Dot(face, normal) >= 0)
        triangles_.insert(triangles_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        triangles_.insert(triangles_.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// The size is the full extent, and the yaw turns the box about its centre. Each bit of skip leaves
// out one face, named in the box's own axes before the turn: 1 is +x, 2 is -x, 4 the top, 8 the
// bottom, 16 is +z and 32 is -z. A value of 12 leaves just the four walls.
void MeshBuilder::AddBox(const Vector3& center, const Vector3& size, float yawDegrees, int skip) {
    const engine::Quaternion q = engine::Quat::Euler(0, yawDegrees, 0);
    const Vector3 h = size * 0.5f;
    auto P = [&](float x, float y, float z) { return center + q * Vector3(x * h.x, y * h.y, z * h.z); };
    auto N = [&](const Vector3& n) { return q * n; };
    // The face's first edge runs up its height so texture v follows the wall.
    if (!(skip & 1)) Quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), N({1, 0, 0}), size.z, size.y);
    if (!(skip & 2)) Quad(P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), N({-1, 0, 0}), size.z, size.y);
    if (!(skip & 4)) Quad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), N({0, 1, 0}), size.x, size.z);
    if (!(skip & 8)) Quad(P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), N({0, -1, 0}), size.x, size.z);
    if (!(skip & 16)) Quad(P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), N({0, 0, 1}), size.x, size.y);
    if (!(skip & 32)) Quad(P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), N({0, 0, -1}), size.x, size.y);
}

void MeshBuilder::AddFlat(const Vector3& center, float sizeX, float sizeZ, float yawDegrees) {
    const engine::Quaternion q = engine::Quat::Euler(0, yawDegrees, 0);
    // Large rectangles are cut into tiles of at most 50 m, so no triangle spans a whole district.
    const int nx = std::max(1, static_cast<int>(std::ceil(sizeX / 50))), nz = std::max(1, static_cast<int>(std::ceil(sizeZ / 50)));
    // A 120 by 50 rectangle becomes three tiles of 40 by 50. The minimum of one tile keeps this
    // division valid for a size of zero.
    const float tx = sizeX / static_cast<float>(nx), tz = sizeZ / static_cast<float>(nz);
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz < nz; ++iz) {
            const float x0 = -sizeX / 2 + tx * static_cast<float>(ix), z0 = -sizeZ / 2 + tz * static_cast<float>(iz);
            auto P = [&](float x, float z) { return center + q * Vector3(x, 0, z); };
            // Taken before Quad appends, so it points at the tile's four new vertices, whose
            // coordinates are shifted below. In the 120-wide example the second tile starts 40 /
            // uvScale_ along u.
            const int base = static_cast<int>(vertices_.size());
            Quad(P(x0, z0), P(x0, z0 + tz), P(x0 + tx, z0 + tz), P(x0 + tx, z0), {0, 1, 0}, tx, tz);
            // Texture coordinates run on across the tiles.
            for (int k = 0; k < 4; ++k) uv_[static_cast<std::size_t>(base + k)] += Vector2(x0 + sizeX / 2, z0 + sizeZ / 2) / uvScale_;
        }
}

// The base is the centre of the bottom circle; walls and a top cap are made, but no bottom. The
// edge is the straight chord of one side: radius 1 with 6 sides gives 1. Each wall's normal points
// along its middle angle.
void MeshBuilder::AddCylinder(const Vector3& base, float radius, float height, int sides) {
    const float step = 2.0f * 3.14159265f / static_cast<float>(sides);
    const float edge = 2.0f * radius * std::sin(step / 2);
    for (int i = 0; i < sides; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1), am = (a0 + a1) / 2;
        const Vector3 p0 = base + Vector3(std::cos(a0) * radius, 0, std::sin(a0) * radius);
        const Vector3 p1 = base + Vector3(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        const Vector3 up(0, height, 0);
        Quad(p0, p0 + up, p1 + up, p1, {std::cos(am), 0, std::sin(am)}, edge, height);
        // The cap as a fan of triangles through the centre.
        const int c = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), {base + up, p0 + up, p1 + up});
        normals_.insert(normals_.end(), 3, Vector3(0, 1, 0));
        uv_.insert(uv_.end(), 3, Vector2(0, 0));
        // Measured on the bottom circle, which gives the same direction as the cap, since the cap
        // is only shifted upwards.
        const Vector3 face = engine::Vec3::Cross(p0 - base, p1 - base);
        if (face.y >= 0)
            triangles_.insert(triangles_.end(), {c, c + 1, c + 2});
        else
            triangles_.insert(triangles_.end(), {c, c + 2, c + 1});
    }
}

// Leaves the collected arrays untouched, so more shapes can be added and built again; the next
// mesh then contains the earlier ones too.
std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name) const {
    auto m = std::make_shared<engine::Mesh>();
    m->name = std::move(name);
    m->SetVertices(vertices_);
    m->SetNormals(normals_);
    m->SetUV(uv_);
    m->SetTriangles(triangles_);
    return m;
}

}  // namespace content
