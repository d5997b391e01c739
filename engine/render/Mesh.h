#pragma once
// Triangle meshes as data. Triangles wind clockwise seen from their front (left-handed world),
// so RecalculateNormals gives outward normals for closed shapes. Setting vertices or triangles
// recalculates the bounds; normals are recalculated only on request.
//
// Primitives, all centred on the origin: Cube (1 x 1 x 1), Sphere (diameter 1), Capsule
// (height 2 along y, radius 0.5), Plane (10 x 10 on x-z, facing +y), Quad (1 x 1 on x-y,
// facing -z, so a default camera looking along +z sees its front). The sphere and the capsule come
// with coarser stand-ins (detailLevels) that a camera draws where they look the same.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class Mesh;

// A coarser stand-in for a mesh, drawn in its place where the difference is too small to see.
struct MeshDetail {
    std::shared_ptr<Mesh> mesh;
    // How far its surface lies at most from the shape the mesh stands for, in the mesh's units.
    float deviation = 0;
};

class Mesh {
public:
    Mesh();
    // A copy is a new mesh (its own id) with the same data.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    // Unique for the run; the drawing backend keys its buffers on it.
    std::uint64_t id() const { return id_; }
    // Grows with every change of the data, so the backend knows to upload again.
    int version() const { return version_; }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n) {
        normals_ = std::move(n);
        Changed();
    }
    void SetUV(std::vector<Vector2> uv) {
        uv_ = std::move(uv);
        Changed();
    }
    void SetColors(std::vector<Color> c) {
        colors_ = std::move(c);
        Changed();
    }
    // Indices must come in threes and name existing vertices; otherwise an error is logged and
    // the triangles stay as they were.
    void SetTriangles(std::vector<int> t);
    void Clear();

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Area-weighted average of the faces around each vertex.
    void RecalculateNormals();

    // Coarser stand-ins, finest first (each with fewer triangles than the one before). A camera
    // draws the coarsest whose deviation it would see as under half a pixel. Any change of the
    // mesh's data drops them: they no longer stand for it.
    const std::vector<MeshDetail>& detailLevels() const { return details_; }
    void SetDetailLevels(std::vector<MeshDetail> levels) { details_ = std::move(levels); }

    static std::shared_ptr<Mesh> Cube();
    static std::shared_ptr<Mesh> Sphere();
    static std::shared_ptr<Mesh> Capsule();
    static std::shared_ptr<Mesh> Plane();
    static std::shared_ptr<Mesh> Quad();

private:
    void Changed() {
        ++version_;
        details_.clear();
    }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    Bounds bounds_;
    std::vector<MeshDetail> details_;
    std::uint64_t id_;
    int version_ = 0;
};

}  // namespace engine
