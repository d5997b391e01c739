#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>


#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : id_(g_nextMeshId++) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices_(o.vertices_), normals_(o.normals_), uv_(o.uv_), colors_(o.colors_),
      triangles_(o.triangles_), bounds_(o.bounds_), details_(o.details_), id_(g_nextMeshId++) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    uv_ = o.uv_;
    colors_ = o.colors_;
    triangles_ = o.triangles_;
    bounds_ = o.bounds_;
    ++version_;
    details_ = o.details_;
    return *this;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    Changed();
    RecalculateBounds();
}

void Mesh::SetTriangles(std::vector<int> t) {
    if (t.size() % 3 != 0) {
        Debug::LogError("Mesh.SetTriangles: {0} indices is not a multiple of 3", t.size());
        return;
    }
    for (int i : t) {
        if (i < 0 || i >= vertexCount()) {
            Debug::LogError("Mesh.SetTriangles: index {0} is out of bounds ({1} vertices)", i, vertexCount());
            return;
        }
    }
    triangles_ = std::move(t);
    Changed();
    RecalculateBounds();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (auto& v : vertices_) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> acc(vertices_.size(), Vector3(0));
    const int n = vertexCount();
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Vertices may have been replaced by fewer since the triangles were set.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        Vector3 n = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        acc[a] += n;
        acc[b] += n;
        acc[c] += n;
    }
    for (auto& n : acc) n = Vec3::Normalized(n);
    normals_ = std::move(acc);
    Changed();
}

// ---------------------------------------------------------------- primitives

namespace {

struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> t;

    // Adds the triangle wound clockwise as seen from the side `outward` points to; drops
    // degenerate ones (the poles of the sphere).
    void Tri(int a, int b, int c, const Vector3& outward) {
        Vector3 face = Vec3::Cross(v[b] - v[a], v[c] - v[a]);
        if (Vec3::SqrMagnitude(face) < 1e-12f) return;
        if (Vec3::Dot(face, outward) < 0) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }

    std::shared_ptr<Mesh> Make(const char* name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(t));
        return m;
    }
};

// Latitude rings (polar angle, y offset) swept around y: the sphere and the capsule.
std::shared_ptr<Mesh> Revolve(const char* name, const std::vector<std::pair<float, float>>& rings, int slices,
                              float radius) {
    Builder b;
    const int cols = slices + 1;  // the seam column is doubled for its texture coordinates
    for (std::size_t i = 0; i < rings.size(); ++i) {
        auto [theta, yOffset] = rings[i];
        for (int j = 0; j < cols; ++j) {
            float phi = 2.0f * Mathf::PI * j / slices;
            Vector3 dir{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
            b.v.push_back(dir * radius + Vector3(0, yOffset, 0));
            b.n.push_back(dir);
            b.uv.push_back({static_cast<float>(j) / slices, 1.0f - static_cast<float>(i) / (rings.size() - 1)});
        }
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int j = 0; j < slices; ++j) {
            int a = static_cast<int>(i) * cols + j, c = a + cols;
            Vector3 mid = (b.v[a] + b.v[a + 1] + b.v[c] + b.v[c + 1]) * 0.25f;
            b.Tri(a, a + 1, c + 1, mid);
            b.Tri(a, c + 1, c, mid);
        }
    }
    return b.Make(name);
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Cube() {
    Builder b;
    const Vector3 faces[6][2] = {{Vec3::right, Vec3::up},   {Vec3::left, Vec3::up},
                                 {Vec3::up, Vec3::forward}, {Vec3::down, Vec3::back},
                                 {Vec3::forward, Vec3::up}, {Vec3::back, Vec3::up}};
    for (auto& f : faces) {
        Vector3 n = f[0], up = f[1];
        Vector3 right = Vec3::Cross(n, up);  // the viewer's right, looking at the face
        int base = static_cast<int>(b.v.size());
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (auto& c : corners) {
            b.v.push_back(n * 0.5f + right * (0.5f * c[0]) + up * (0.5f * c[1]));
            b.n.push_back(n);
            b.uv.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
        }
        b.Tri(base, base + 1, base + 2, n);
        b.Tri(base, base + 2, base + 3, n);
    }
    return b.Make("Cube");
}

namespace {

// The sphere of `stacks` latitude bands and `slices` meridians, and the capsule of `half` bands
// per hemisphere.
std::shared_ptr<Mesh> RevolvedSphere(int stacks, int slices) {
    std::vector<std::pair<float, float>> rings;
    for (int i = 0; i <= stacks; ++i) rings.emplace_back(Mathf::PI * i / stacks, 0.0f);
    return Revolve("Sphere", rings, slices, 0.5f);
}

std::shared_ptr<Mesh> RevolvedCapsule(int half, int slices) {
    std::vector<std::pair<float, float>> rings;
    for (int i = 0; i <= half; ++i) rings.emplace_back(0.5f * Mathf::PI * i / half, 0.5f);
    for (int i = half; i <= 2 * half; ++i) rings.emplace_back(0.5f * Mathf::PI * i / half, -0.5f);
    return Revolve("Capsule", rings, slices, 0.5f);
}

// How far a revolved surface of radius 0.5 cut into bands of `band` radians and meridians
// `slices` apart lies inside the true one at most: at the centre of a cell's circumcircle, whose
// angular radius is half the cell's diagonal (the flat cylinder between the capsule's halves
// only bends around, which is less).
float RevolvedDeviation(float band, int slices) {
    const float a = Mathf::PI / static_cast<float>(slices), b = 0.5f * band;
    return 0.5f * (1.0f - std::cos(std::sqrt(a * a + b * b)));
}

// Coarser cuts of the two shapes, finest first: (bands of the sphere, meridians). The capsule
// takes half as many bands per hemisphere.
constexpr int kCoarserCuts[][2] = {{12, 16}, {8, 12}, {6, 8}, {4, 6}};

}  // namespace

std::shared_ptr<Mesh> Mesh::Sphere() {
    auto m = RevolvedSphere(16, 24);
    std::vector<MeshDetail> levels;
    for (const auto& [stacks, slices] : kCoarserCuts)
        levels.push_back({RevolvedSphere(stacks, slices), RevolvedDeviation(Mathf::PI / stacks, slices)});
    m->SetDetailLevels(std::move(levels));
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule() {
    auto m = RevolvedCapsule(8, 24);
    std::vector<MeshDetail> levels;
    for (const auto& [stacks, slices] : kCoarserCuts)
        levels.push_back({RevolvedCapsule(stacks / 2, slices), RevolvedDeviation(Mathf::PI / stacks, slices)});
    m->SetDetailLevels(std::move(levels));
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane() {
    Builder b;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            b.v.push_back({x - 5.0f, 0, z - 5.0f});
            b.n.push_back(Vec3::up);
            b.uv.push_back({static_cast<float>(x) / cells, static_cast<float>(z) / cells});
        }
    }
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            int a = z * (cells + 1) + x, c = a + cells + 1;
            b.Tri(a, a + 1, c + 1, Vec3::up);
            b.Tri(a, c + 1, c, Vec3::up);
        }
    }
    return b.Make("Plane");
}

std::shared_ptr<Mesh> Mesh::Quad() {
    Builder b;
    b.v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    b.n.assign(4, Vec3::back);
    b.uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    b.Tri(0, 2, 3, Vec3::back);
    b.Tri(0, 3, 1, Vec3::back);
    return b.Make("Quad");
}

}  // namespace engine
