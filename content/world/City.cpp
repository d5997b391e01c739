#include "content/world/City.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "content/Assets.h"
#include "content/MeshBuilder.h"
#include "content/PlayerSmallParts.h"
#include "content/Tables.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PseudoDynamicObject.h"

namespace content::city {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float GroundDepth = 6;     // the ground slab reaches below the basin floor
constexpr float WallHeight = 8;
// The scenery's tiles: small enough that the nearest preset's view (50 m) and shadows (20 m)
// leave most of the city out, large enough to keep the draws few at the farthest (650 m).
// bench/WindowBench compares other sizes.
float sceneryTileSize = DefaultSceneryTileSize;

// One solid box of the city: a collider (unless navOnly) and a navigation source.
struct Solid {
    Vector3 center{0};
    Vector3 size{0};
    Quaternion rotation{1, 0, 0, 0};
    int layer = Layers::Terrain;
    int area = Areas::Walkable;
    bool navOnly = false;
};

Solid Box(const Vector3& c, const Vector3& s, int layer, int area) { return {c, s, Quaternion(1, 0, 0, 0), layer, area, false}; }

// Top of a rectangle as a slab from y0 to y1.
Solid Slab(const Rect& r, float y0, float y1, int layer, int area) {
    return Box(r.center((y0 + y1) / 2), {r.width(), y1 - y0, r.depth()}, layer, area);
}

// A ramp's box: `position` is the low end of its top surface, it rises toward its yaw.
Solid RampSolid(const Prop& p) {
    const Quaternion q = engine::Quat::Euler(0, p.yaw, 0) * engine::Quat::Euler(-p.pitch, 0, 0);
    const Vector3 center = p.position - q * Vector3(0, p.size.y / 2, -p.size.z / 2);
    return {center, p.size, q, Layers::SimpleStaticObject, Areas::Walkable, false};
}

// The collider box of a prop (standing on its position), yaw applied by its object.
struct PropShape {
    Vector3 size;
    int area;
};
PropShape ShapeOf(const Prop& p) {
    switch (p.kind) {
        case PropKind::StreetLamp: return {{0.3f, 6, 0.3f}, Areas::NotWalkable};
        case PropKind::TrafficLightPost: return {{0.3f, 4.2f, 0.3f}, Areas::NotWalkable};
        case PropKind::Bench: return {{1.8f, 0.9f, 0.6f}, Areas::NotWalkable};
        case PropKind::Bin: return {{0.6f, 1.0f, 0.6f}, Areas::NotWalkable};
        case PropKind::Hydrant: return {{0.35f, 0.8f, 0.35f}, Areas::NotWalkable};
        case PropKind::Tree: return {{0.5f, 3.5f, 0.5f}, Areas::NotWalkable};
        case PropKind::Kiosk:
        case PropKind::MetroEntrance:
        case PropKind::RoofHut: return {p.size, Areas::Walkable};
        case PropKind::Ramp: return {p.size, Areas::Walkable};
    }
    return {{1, 1, 1}, Areas::NotWalkable};
}

const char* PropName(PropKind k) {
    switch (k) {
        case PropKind::StreetLamp: return "StreetLamp";
        case PropKind::TrafficLightPost: return "TrafficLightPost";
        case PropKind::Bench: return "Bench";
        case PropKind::Bin: return "Bin";
        case PropKind::Hydrant: return "Hydrant";
        case PropKind::Tree: return "Tree";
        case PropKind::Kiosk: return "Kiosk";
        case PropKind::RoofHut: return "RoofHut";
        case PropKind::Ramp: return "Ramp";
        case PropKind::MetroEntrance: return "MetroEntrance";
    }
    return "Prop";
}

// A metro stairwell's sign post stands beside its near end.
Vector3 StairwellPostLocal() { return {StairwellWidth / 2 + 0.35f, 0, -StairwellLength / 2}; }

Solid PropSolid(const Prop& p) {
    if (p.kind == PropKind::Ramp) return RampSolid(p);
    if (p.kind == PropKind::MetroEntrance)
        return {p.position + engine::Quat::Euler(0, p.yaw, 0) * (StairwellPostLocal() + Vector3(0, 1.5f, 0)), {0.25f, 3, 0.25f},
                engine::Quat::Euler(0, p.yaw, 0), Layers::ComplexStaticObject, Areas::NotWalkable, false};
    const PropShape s = ShapeOf(p);
    return {p.position + Vector3(0, s.size.y / 2, 0), s.size, engine::Quat::Euler(0, p.yaw, 0), Layers::ComplexStaticObject, s.area, false};
}

// ---------------------------------------------------------------- metro stairwells

// A stairwell's opening on the ground (its yaw is a multiple of 90 degrees, as the streets').
Rect StairwellOpening(const Prop& p) {
    const bool across = std::fmod(std::fabs(p.yaw) + 45.0f, 180.0f) > 90.0f;  // along x
    const float hx = (across ? p.size.z : p.size.x) / 2, hz = (across ? p.size.x : p.size.z) / 2;
    return {p.position.x - hx, p.position.z - hz, p.position.x + hx, p.position.z + hz};
}

std::vector<Rect> StairwellOpenings(const Layout& l) {
    std::vector<Rect> out;
    for (const Prop& p : l.props)
        if (p.kind == PropKind::MetroEntrance) out.push_back(StairwellOpening(p));
    return out;
}

// r without the holes, as rectangles (each hole splits what it meets into up to four).
std::vector<Rect> CutRect(const Rect& r, const std::vector<Rect>& holes) {
    std::vector<Rect> pieces{r};
    for (const Rect& h : holes) {
        std::vector<Rect> next;
        for (const Rect& q : pieces) {
            if (h.minX >= q.maxX || h.maxX <= q.minX || h.minZ >= q.maxZ || h.maxZ <= q.minZ) {
                next.push_back(q);
                continue;
            }
            const float x0 = std::max(q.minX, h.minX), x1 = std::min(q.maxX, h.maxX);
            if (q.minZ < h.minZ) next.push_back({q.minX, q.minZ, q.maxX, h.minZ});
            if (h.maxZ < q.maxZ) next.push_back({q.minX, h.maxZ, q.maxX, q.maxZ});
            const float z0 = std::max(q.minZ, h.minZ), z1 = std::min(q.maxZ, h.maxZ);
            if (q.minX < x0) next.push_back({q.minX, z0, x0, z1});
            if (x1 < q.maxX) next.push_back({x1, z0, q.maxX, z1});
        }
        pieces = std::move(next);
    }
    return pieces;
}

void AddSlabs(std::vector<Solid>& out, const Rect& r, float y0, float y1, int layer, int area, const std::vector<Rect>& holes) {
    for (const Rect& piece : CutRect(r, holes)) out.push_back(Slab(piece, y0, y1, layer, area));
}

// A box in the stairwell's own frame (x across, z along toward its landing), as a world box.
Solid StairwellBox(const Prop& p, const Vector3& localCenter, const Vector3& localSize, int layer, int area) {
    const Quaternion q = engine::Quat::Euler(0, p.yaw, 0);
    const Vector3 c = p.position + q * localCenter;
    const bool across = std::fmod(std::fabs(p.yaw) + 45.0f, 180.0f) > 90.0f;
    const Vector3 size = across ? Vector3(localSize.z, localSize.y, localSize.x) : localSize;
    return Box(c, size, layer, area);
}

// The landing's floor under the opening and the railings along its sides and far end.
void StairwellSolids(const Prop& p, std::vector<Solid>& out) {
    const float floorY = KerbHeight - StairwellDepth;
    const float w = StairwellWidth, len = StairwellLength, h = 1.0f, t = 0.1f;
    out.push_back(Slab(StairwellOpening(p), -GroundDepth, floorY, Layers::Terrain, Areas::Walkable));
    for (float side : {-1.0f, 1.0f})
        out.push_back(StairwellBox(p, {side * (w / 2 + t / 2), h / 2, 0}, {t, h, len}, Layers::SimpleStaticObject, Areas::NotWalkable));
    out.push_back(StairwellBox(p, {0, h / 2, len / 2 + t / 2}, {w + 2 * t, h, t}, Layers::SimpleStaticObject, Areas::NotWalkable));
}

// The edge wall `r` (running along z when alongZ, else along x), cut where the streets end at it
// when `open`: one piece between each two street ends.
std::vector<Rect> WallPieces(const Rect& r, bool alongZ, bool open) {
    if (!open) return {r};
    std::vector<Rect> pieces;
    float from = alongZ ? r.minZ : r.minX;
    const float to = alongZ ? r.maxZ : r.maxX;
    auto piece = [&](float a, float b) {
        if (b - a <= 0.01f) return;
        pieces.push_back(alongZ ? Rect{r.minX, a, r.maxX, b} : Rect{a, r.minZ, b, r.maxZ});
    };
    for (int k = 0; k < LineCount; ++k) {
        const float c = LineCoord(k);
        piece(from, c - RoadHalfWidth);
        from = c + RoadHalfWidth;
    }
    piece(from, to);
    return pieces;
}

// The west, east and north edge walls (on x, z).
std::vector<std::pair<Rect, bool>> EdgeWalls() {
    const float t = 1;
    return {{{-HalfSize - t, -HalfSize, -HalfSize, HalfSize}, true},
            {{HalfSize, -HalfSize, HalfSize + t, HalfSize}, true},
            {{-HalfSize - t, HalfSize, HalfSize + t, HalfSize + t}, false}};
}

// Ground, basin, quay and the city's edge walls. With open edges the walls have gaps at the
// street ends and the sea wall is left out, so the city opens onto the land and sea around it.
void GroundSolids(const Layout& l, std::vector<Solid>& out, bool openEdges = false) {
    const Rect land{-HalfSize, QuayEdgeZ, HalfSize, HalfSize};
    AddSlabs(out, land, -GroundDepth, 0, Layers::Terrain, Areas::Road, StairwellOpenings(l));
    for (const Prop& p : l.props)
        if (p.kind == PropKind::MetroEntrance) StairwellSolids(p, out);
    out.push_back(Slab(l.water, -GroundDepth, WaterFloorY, Layers::Terrain, Areas::Walkable));
    const float t = 1;
    auto wall = [&](const Rect& r, float y0, float y1) { out.push_back(Slab(r, y0, y1, Layers::SimpleStaticObject, Areas::NotWalkable)); };
    for (const auto& [r, alongZ] : EdgeWalls())
        for (const Rect& piece : WallPieces(r, alongZ, openEdges)) wall(piece, alongZ ? WaterFloorY : 0, WallHeight);
    if (!openEdges) wall({-HalfSize - t, -HalfSize - t, HalfSize + t, -HalfSize}, WaterFloorY, 1.0f);
}

void BlockSolids(const Block& b, const std::vector<Rect>& stairwells, std::vector<Solid>& out) {
    const int area = b.kind == BlockKind::Park ? Areas::Grass : Areas::Sidewalk;
    AddSlabs(out, b.plinth, -0.5f, KerbHeight, Layers::Terrain, area, stairwells);
    if (b.kind == BlockKind::Park) {
        // The sidewalk ring and the two paths are sidewalk, drawn over the grass.
        const Rect& p = b.plinth;
        const float w = SidewalkWidth;
        const Rect strips[] = {{p.minX, p.minZ, p.maxX, p.minZ + w},
                               {p.minX, p.maxZ - w, p.maxX, p.maxZ},
                               {p.minX, p.minZ, p.minX + w, p.maxZ},
                               {p.maxX - w, p.minZ, p.maxX, p.maxZ},
                               {p.center().x - 2, p.minZ, p.center().x + 2, p.maxZ},
                               {p.minX, p.center().z - 2, p.maxX, p.center().z + 2}};
        for (const Rect& r : strips) {
            Solid s = Slab(r, -0.5f, KerbHeight, Layers::Terrain, Areas::Sidewalk);
            s.navOnly = true;
            out.push_back(s);
        }
    }
}

// Visual scenery: one builder per material.
class Scenery {
public:
    MeshBuilder& operator()(const std::string& material, float uvScale = 1) {
        auto it = parts_.find(material);
        if (it == parts_.end()) it = parts_.emplace(material, MeshBuilder(uvScale)).first;
        return it->second;
    }
    const std::map<std::string, MeshBuilder>& parts() const { return parts_; }

private:
    std::map<std::string, MeshBuilder> parts_;
};

// The triangles of `mesh` by the square tile (of `size` metres, on x and z) their centre lies
// in, each tile a mesh of its own with the vertices it uses.
std::map<std::pair<int, int>, std::shared_ptr<engine::Mesh>> SplitIntoTiles(const engine::Mesh& mesh, float size) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& c = mesh.colors();
    const auto& t = mesh.triangles();
    struct Part {
        std::vector<Vector3> v, n;
        std::vector<engine::Vector2> uv;
        std::vector<Color> c;
        std::vector<int> t;
        std::unordered_map<int, int> index;
    };
    std::map<std::pair<int, int>, Part> parts;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 centre = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
        Part& part = parts[{static_cast<int>(std::floor(centre.x / size)), static_cast<int>(std::floor(centre.z / size))}];
        for (std::size_t k = 0; k < 3; ++k) {
            const int from = t[i + k];
            auto [it, added] = part.index.emplace(from, static_cast<int>(part.v.size()));
            if (added) {
                part.v.push_back(v[from]);
                if (n.size() == v.size()) part.n.push_back(n[from]);
                if (uv.size() == v.size()) part.uv.push_back(uv[from]);
                if (c.size() == v.size()) part.c.push_back(c[from]);
            }
            part.t.push_back(it->second);
        }
    }
    std::map<std::pair<int, int>, std::shared_ptr<engine::Mesh>> out;
    for (auto& [tile, part] : parts) {
        auto m = std::make_shared<engine::Mesh>();
        m->name = mesh.name + "_" + std::to_string(tile.first) + "_" + std::to_string(tile.second);
        m->SetVertices(std::move(part.v));
        if (!part.n.empty()) m->SetNormals(std::move(part.n));
        if (!part.uv.empty()) m->SetUV(std::move(part.uv));
        if (!part.c.empty()) m->SetColors(std::move(part.c));
        m->SetTriangles(std::move(part.t));
        out.emplace(tile, std::move(m));
    }
    return out;
}

std::shared_ptr<engine::Material> SceneryMaterial(const std::string& name) {
    static const std::map<std::string, Color> plain = {
        {"RoadMarks", {0.95f, 0.95f, 0.92f, 1}}, {"Kerb", {0.62f, 0.62f, 0.6f, 1}},   {"Concrete", {0.55f, 0.55f, 0.52f, 1}},
        {"Metal", {0.2f, 0.21f, 0.23f, 1}},      {"LampGlow", {1, 0.95f, 0.7f, 1}},    {"SignalRed", {0.9f, 0.1f, 0.08f, 1}},
        {"SignalAmber", {0.95f, 0.65f, 0.1f, 1}}, {"SignalGreen", {0.1f, 0.8f, 0.3f, 1}}, {"Wood", {0.5f, 0.33f, 0.18f, 1}},
        {"BinGreen", {0.15f, 0.4f, 0.2f, 1}},    {"HydrantRed", {0.8f, 0.12f, 0.1f, 1}}, {"Trunk", {0.38f, 0.26f, 0.15f, 1}},
        {"Leaves", {0.2f, 0.5f, 0.2f, 1}},       {"KioskWall", {0.9f, 0.8f, 0.55f, 1}}, {"KioskRoof", {0.7f, 0.2f, 0.15f, 1}},
        {"MetroSign", {0.1f, 0.3f, 0.8f, 1}},    {"QuayWall", {0.45f, 0.43f, 0.4f, 1}},   {"Ramp", {0.85f, 0.55f, 0.15f, 1}},
    };
    static const Color facades[6] = {{0.85f, 0.78f, 0.68f, 1}, {0.7f, 0.75f, 0.82f, 1}, {0.82f, 0.6f, 0.5f, 1},
                                     {0.6f, 0.66f, 0.6f, 1},   {0.9f, 0.88f, 0.8f, 1},  {0.55f, 0.55f, 0.6f, 1}};
    if (auto it = plain.find(name); it != plain.end()) return assets::Material(name, it->second);
    if (name.rfind("Facade", 0) == 0) return assets::TexturedMaterial(name, "Windows", facades[(name.back() - '0') % 6]);
    return assets::TexturedMaterial(name, name);  // Asphalt, Sidewalk, Grass, Water, Roof
}

void StreetScenery(const Layout& l, Scenery& s) {
    auto& asphalt = s("Asphalt", 4);
    for (float x = -HalfSize; x < HalfSize; x += 100)
        for (float z = QuayEdgeZ; z < HalfSize; z += 100) {
            const float z1 = std::min(z + 100, HalfSize);
            for (const Rect& piece : CutRect({x, z, x + 100, z1}, StairwellOpenings(l)))
                asphalt.AddFlat(piece.center(0), piece.width(), piece.depth());
        }
    auto& marks = s("RoadMarks");
    const float y = 0.01f;
    for (const auto& seg : l.segments) {
        const Rect r = l.SegmentRoad(seg);
        const float from = (seg.alongX ? r.minX : r.minZ) + CrossingWidth + 1.5f;
        const float to = (seg.alongX ? r.maxX : r.maxZ) - CrossingWidth - 1.5f;
        const float mid = seg.alongX ? r.center().z : r.center().x;
        auto line = [&](float offset, float a, float b, float width) {
            const float c = (a + b) / 2, len = b - a;
            if (seg.alongX) marks.AddFlat({c, y, mid + offset}, len, width);
            else marks.AddFlat({mid + offset, y, c}, width, len);
        };
        line(-0.15f, from, to, 0.12f);  // the double centre line
        line(0.15f, from, to, 0.12f);
        for (float side : {-1.0f, 1.0f})
            for (float a = from; a + 3 <= to; a += 9) line(side * LaneWidth, a, a + 3, 0.12f);  // lane dashes
        // Stop lines before each crossing, on the lanes that approach it (traffic keeps right:
        // heading +x that is -z, heading +z it is +x).
        const float approachB = seg.alongX ? -LaneWidth : LaneWidth;
        line(approachB, to, to + 0.4f, LaneWidth * 2);
        line(-approachB, from - 0.4f, from, LaneWidth * 2);
    }
    for (const Rect& c : l.crossings) {
        const bool stripesAlongX = c.width() < c.depth();  // the crossing spans the road along z
        const float len = stripesAlongX ? c.depth() : c.width();
        for (float t = 0.4f; t + 0.5f <= len; t += 1.0f) {
            if (stripesAlongX) marks.AddFlat({c.center().x, y, c.minZ + t + 0.25f}, c.width(), 0.5f);
            else marks.AddFlat({c.minX + t + 0.25f, y, c.center().z}, 0.5f, c.depth());
        }
    }
}

void BlockScenery(const Block& b, const std::vector<Rect>& stairwells, Scenery& s) {
    const Rect& p = b.plinth;
    for (const Rect& piece : CutRect(p, stairwells))
        s(b.kind == BlockKind::Park ? "Grass" : "Sidewalk", 4).AddFlat(piece.center(KerbHeight), piece.width(), piece.depth());
    // The kerb: the plinth's sides down to the road (the side facing the water is the quay wall).
    s("Kerb").AddBox(p.center(KerbHeight / 2), {p.width(), KerbHeight, p.depth()}, 0, 4 | 8 | (b.kind == BlockKind::Waterfront ? 32 : 0));
    if (b.kind == BlockKind::Park) {
        auto& walk = s("Sidewalk", 4);
        const float w = SidewalkWidth, yy = KerbHeight + 0.005f;
        walk.AddFlat({p.center().x, yy, p.minZ + w / 2}, p.width(), w);
        walk.AddFlat({p.center().x, yy, p.maxZ - w / 2}, p.width(), w);
        walk.AddFlat({p.minX + w / 2, yy, p.center().z}, w, p.depth() - 2 * w);
        walk.AddFlat({p.maxX - w / 2, yy, p.center().z}, w, p.depth() - 2 * w);
        walk.AddFlat({p.center().x, yy + 0.002f, p.center().z}, 4, p.depth() - 2 * w);
        walk.AddFlat({p.center().x, yy + 0.002f, p.center().z}, p.width() - 2 * w, 4);
    }
    for (const auto& bd : b.buildings) {
        s("Facade" + std::to_string(bd.style), StoreyHeight * 4).AddBox(bd.center, bd.size, 0, 4 | 8);
        s("Roof", 4).AddFlat(bd.center + Vector3(0, bd.size.y / 2, 0), bd.size.x, bd.size.z);
    }
}

void PropScenery(const Prop& p, Scenery& s) {
    const Vector3 at = p.position;
    const Quaternion q = engine::Quat::Euler(0, p.yaw, 0);
    auto local = [&](const Vector3& v) { return at + q * v; };
    switch (p.kind) {
        case PropKind::StreetLamp:
            s("Metal").AddCylinder(at, 0.12f, 6);
            s("Metal").AddBox(local({0, 6, 0.6f}), {0.12f, 0.12f, 1.4f}, p.yaw);
            s("LampGlow").AddBox(local({0, 5.85f, 1.2f}), {0.35f, 0.15f, 0.5f}, p.yaw);
            break;
        case PropKind::TrafficLightPost:
            s("Metal").AddCylinder(at, 0.12f, 3.2f);
            s("Metal").AddBox(local({0, 3.6f, 0}), {0.35f, 1.0f, 0.3f}, p.yaw);
            s("SignalRed").AddBox(local({0, 3.95f, 0.16f}), {0.2f, 0.2f, 0.04f}, p.yaw);
            s("SignalAmber").AddBox(local({0, 3.65f, 0.16f}), {0.2f, 0.2f, 0.04f}, p.yaw);
            s("SignalGreen").AddBox(local({0, 3.35f, 0.16f}), {0.2f, 0.2f, 0.04f}, p.yaw);
            break;
        case PropKind::Bench:
            s("Wood").AddBox(local({0, 0.45f, 0}), {1.8f, 0.08f, 0.5f}, p.yaw);
            s("Wood").AddBox(local({0, 0.75f, -0.25f}), {1.8f, 0.5f, 0.06f}, p.yaw);
            s("Metal").AddBox(local({-0.8f, 0.22f, 0}), {0.06f, 0.45f, 0.45f}, p.yaw);
            s("Metal").AddBox(local({0.8f, 0.22f, 0}), {0.06f, 0.45f, 0.45f}, p.yaw);
            break;
        case PropKind::Bin: s("BinGreen").AddCylinder(at, 0.3f, 1.0f); break;
        case PropKind::Hydrant:
            s("HydrantRed").AddCylinder(at, 0.15f, 0.7f);
            s("HydrantRed").AddBox(at + Vector3(0, 0.5f, 0), {0.45f, 0.12f, 0.12f}, p.yaw);
            break;
        case PropKind::Tree:
            s("Trunk").AddCylinder(at, 0.22f, 3.2f, 6);
            s("Leaves").AddBox(at + Vector3(0, 4.2f, 0), {3.2f, 2.6f, 3.2f}, p.yaw);
            s("Leaves").AddBox(at + Vector3(0, 4.6f, 0), {2.6f, 2.8f, 2.6f}, p.yaw + 45);
            break;
        case PropKind::Kiosk:
            s("KioskWall").AddBox(at + Vector3(0, p.size.y / 2, 0), p.size, p.yaw, 8);
            s("KioskRoof").AddBox(at + Vector3(0, p.size.y + 0.1f, 0), p.size + Vector3(0.6f, 0.2f - p.size.y, 0.6f), p.yaw, 8);
            break;
        case PropKind::MetroEntrance: {
            // The well's walls and landing, its railings, and the sign on its post.
            const float w = StairwellWidth, len = StairwellLength, d = StairwellDepth, t = 0.1f;
            for (float side : {-1.0f, 1.0f}) {
                s("Concrete").AddBox(local({side * (w / 2 - 0.01f), -d / 2, 0}), {0.02f, d, len}, p.yaw);
                s("Metal").AddBox(local({side * (w / 2 + t / 2), 0.5f, 0}), {t, 1, len}, p.yaw);
            }
            s("Concrete").AddBox(local({0, -d / 2, len / 2 - 0.01f}), {w, d, 0.02f}, p.yaw);
            s("Concrete").AddBox(local({0, -d / 2, -len / 2 + 0.01f}), {w, d, 0.02f}, p.yaw);
            s("Concrete").AddFlat(local({0, -d + 0.01f, len / 2 - StairwellLanding / 2}), w, StairwellLanding, p.yaw);
            s("Metal").AddBox(local({0, 0.5f, len / 2 + t / 2}), {w + 2 * t, 1, t}, p.yaw);
            s("Metal").AddBox(local(StairwellPostLocal() + Vector3(0, 1.5f, 0)), {0.25f, 3, 0.25f}, p.yaw);
            s("MetroSign").AddBox(local(StairwellPostLocal() + Vector3(0, 3.3f, 0)), {0.8f, 0.8f, 0.8f}, p.yaw);
            break;
        }
        case PropKind::RoofHut: s("Concrete").AddBox(at + Vector3(0, p.size.y / 2, 0), p.size, 0, 8); break;
        case PropKind::Ramp: break;  // drawn from its solid
    }
}

// Small props give way when hit hard or pushed: they draw with their own renderers (outside the
// merged scenery, so they can move) and carry a PseudoDynamicObject.
bool Movable(PropKind k) {
    switch (k) {
        case PropKind::StreetLamp:
        case PropKind::TrafficLightPost:
        case PropKind::Bench:
        case PropKind::Bin:
        case PropKind::Hydrant: return true;
        default: return false;
    }
}

int PropMass(PropKind k) {
    switch (k) {
        case PropKind::StreetLamp: return 150;
        case PropKind::TrafficLightPost: return 200;
        case PropKind::Bench: return 60;
        case PropKind::Bin: return 20;
        case PropKind::Hydrant: return 80;
        default: return 100;
    }
}

// The look of a movable prop as children of its object, which stands at the collider's centre
// (height h) turned by the prop's yaw: the same pieces PropScenery merges.
void PropVisuals(const Prop& p, GameObject& go, float h) {
    using assets::Shape;
    const Vector3 base(0, -h / 2, 0);
    auto box = [&](const char* material, const Vector3& at, const Vector3& size) {
        assets::AddVisual(go, material, Shape::Cube, SceneryMaterial(material), base + at, size);
    };
    auto cylinder = [&](const char* material, float radius, float height) {
        assets::AddVisual(go, material, Shape::Cylinder, SceneryMaterial(material), base + Vector3(0, height / 2, 0),
                          {2 * radius, height, 2 * radius});
    };
    switch (p.kind) {
        case PropKind::StreetLamp:
            cylinder("Metal", 0.12f, 6);
            box("Metal", {0, 6, 0.6f}, {0.12f, 0.12f, 1.4f});
            box("LampGlow", {0, 5.85f, 1.2f}, {0.35f, 0.15f, 0.5f});
            break;
        case PropKind::TrafficLightPost:
            cylinder("Metal", 0.12f, 3.2f);
            box("Metal", {0, 3.6f, 0}, {0.35f, 1.0f, 0.3f});
            box("SignalRed", {0, 3.95f, 0.16f}, {0.2f, 0.2f, 0.04f});
            box("SignalAmber", {0, 3.65f, 0.16f}, {0.2f, 0.2f, 0.04f});
            box("SignalGreen", {0, 3.35f, 0.16f}, {0.2f, 0.2f, 0.04f});
            break;
        case PropKind::Bench:
            box("Wood", {0, 0.45f, 0}, {1.8f, 0.08f, 0.5f});
            box("Wood", {0, 0.75f, -0.25f}, {1.8f, 0.5f, 0.06f});
            box("Metal", {-0.8f, 0.22f, 0}, {0.06f, 0.45f, 0.45f});
            box("Metal", {0.8f, 0.22f, 0}, {0.06f, 0.45f, 0.45f});
            break;
        case PropKind::Bin: cylinder("BinGreen", 0.3f, 1.0f); break;
        case PropKind::Hydrant:
            cylinder("HydrantRed", 0.15f, 0.7f);
            box("HydrantRed", {0, 0.5f, 0}, {0.45f, 0.12f, 0.12f});
            break;
        default: break;
    }
}

// Adds the solid's box collider to an object standing at the solid's centre.
engine::BoxCollider* AddCollider(GameObject& go, const Vector3& center, const Vector3& size) {
    auto* c = go.AddComponent<engine::BoxCollider>();
    c->SetCenter(center);
    c->SetSize(size);
    return c;
}

GameObject* Child(GameObject* parent, std::string name, int layer = Layers::Default) {
    auto* go = GameObject::Create(std::move(name), parent ? parent->transform() : nullptr);
    go->SetLayer(layer);
    return go;
}

engine::NavMeshBuildSettings AgentSettings(int agentType) {
    return agentType == Agents::Car ? Agents::CarSettings() : Agents::HumanoidSettings();
}

const char* BakePath(int agentType) { return agentType == Agents::Car ? "Navigation/CityCar" : "Navigation/CityHumanoid"; }

// What a bake was made from: every source and the agent's settings, hashed (FNV-1a, 64 bits).
std::string BakeKey(const std::vector<engine::NavMeshBuildSource>& sources, const engine::NavMeshBuildSettings& s) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<const unsigned char*>(p)[i];
            h *= 1099511628211ull;
        }
    };
    auto f = [&](float v) { mix(&v, sizeof v); };
    for (const auto& src : sources) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) f(src.transform[c][r]);
        f(src.size.x);
        f(src.size.y);
        f(src.size.z);
        mix(&src.area, sizeof src.area);
    }
    for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.voxelSize, s.voxelHeight}) f(v);
    for (int v : {s.agentTypeID, s.tileSize, s.defaultArea, s.maxObstacles}) mix(&v, sizeof v);
    const std::uint32_t mask = s.layerMask.value;
    mix(&mask, sizeof mask);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

void BuildNavigation(const Layout& layout, engine::Scene* scene, BuiltCity& built) {
    std::shared_ptr<engine::NavMeshData> human = BakedNavigation(layout, Agents::Humanoid);
    std::shared_ptr<engine::NavMeshData> car = BakedNavigation(layout, Agents::Car);
    built.navigationBaked = human && car;
    if (!human || !car) {
        const auto sources = NavigationSources(layout);
        const auto bounds = NavigationBounds();
        // The two meshes build side by side; each build also spreads its tiles over the cores.
        std::thread carThread([&] {
            if (!car) car = engine::NavMeshBuilder::Build(Agents::CarSettings(), sources, bounds);
        });
        if (!human) human = engine::NavMeshBuilder::Build(Agents::HumanoidSettings(), sources, bounds);
        carThread.join();
    }
    engine::NavMesh::AddNavMeshData(human, scene);
    engine::NavMesh::AddNavMeshData(car, scene);
}

}  // namespace

std::string NavigationBake(const Layout& layout, int agentType) {
    const auto sources = NavigationSources(layout);
    const auto settings = AgentSettings(agentType);
    auto data = engine::NavMeshBuilder::Build(settings, sources, NavigationBounds());
    if (!data) return "";
    return BakeKey(sources, settings) + "\n" + engine::NavMeshBuilder::Save(*data);
}

std::shared_ptr<engine::NavMeshData> BakedNavigation(const Layout& layout, int agentType) {
    const auto text = engine::Resources::LoadText(BakePath(agentType));
    if (!text) return nullptr;
    const std::string key = BakeKey(NavigationSources(layout), AgentSettings(agentType));
    if (text->size() <= key.size() || text->compare(0, key.size(), key) != 0 || (*text)[key.size()] != '\n') {
        engine::Debug::LogWarning("City: the navigation bake \"{0}\" was made from another city; building the mesh "
                                  "instead", BakePath(agentType));
        return nullptr;
    }
    return engine::NavMeshBuilder::Load(std::string_view(*text).substr(key.size() + 1));
}

const char* NavigationBakePath(int agentType) { return BakePath(agentType); }

engine::Bounds NavigationBounds() {
    engine::Bounds b;
    b.SetMinMax({-HalfSize - 2, WaterFloorY - 1, -HalfSize - 2}, {HalfSize + 2, 80, HalfSize + 2});
    return b;
}

std::vector<engine::NavMeshBuildSource> NavigationSources(const Layout& layout) {
    const std::vector<Rect> stairwells = StairwellOpenings(layout);
    std::vector<Solid> solids;
    GroundSolids(layout, solids);
    for (const auto& b : layout.blocks) {
        BlockSolids(b, stairwells, solids);
        for (const auto& bd : b.buildings) solids.push_back(Box(bd.center, bd.size, Layers::SimpleStaticObject, Areas::Walkable));
    }
    for (const auto& p : layout.props) solids.push_back(PropSolid(p));
    std::vector<engine::NavMeshBuildSource> out;
    out.reserve(solids.size() + layout.crossings.size() + 1);
    for (const auto& s : solids) out.push_back(engine::NavMeshBuildSource::Box(s.center, s.rotation, s.size, s.area));
    // Crossings are marks on the road: thin boxes whose top is the road's.
    for (const Rect& c : layout.crossings)
        out.push_back(engine::NavMeshBuildSource::Box(c.center(-0.05f), engine::Quat::Identity(), {c.width(), 0.1f, c.depth()}, Areas::Crossing));
    const float depth = WaterSurfaceY - WaterFloorY;
    out.push_back(engine::NavMeshBuildSource::Box(layout.water.center(WaterSurfaceY - depth / 2), engine::Quat::Identity(),
                                                  {layout.water.width(), depth, layout.water.depth()}, Areas::Water));
    return out;
}

// Structures the camera passes through and fades while they stand between it and the hero: a
// bus shelter's roof by the start, awnings on the facades around it, a footbridge over the
// start's street and the park's pavilion. Each is one object with its colliders and one mesh
// renderer (the fade reports the collider's object and fades its renderer's material), tagged
// "CameraTransparent", outside the merged scenery and with a material of its own, since a fade
// changes every user of a material. All stand clear of the walkways, so navigation is as before.
void CameraTransparentStructures(const Layout& layout, GameObject* root, BuiltCity& built) {
    struct Part {
        Vector3 center, size;
    };
    auto* group = Child(root, "Structures");
    int n = 0;
    auto add = [&](const std::string& name, const Vector3& at, const std::vector<Part>& parts, const Color& color) {
        auto* go = Child(group, name + std::to_string(++n), Layers::SimpleStaticObject);
        go->SetTag(std::string(Tags::CameraTransparent));
        go->transform()->SetPosition(at);
        MeshBuilder mesh;
        for (const Part& part : parts) {
            AddCollider(*go, part.center, part.size);
            ++built.colliderCount;
            mesh.AddBox(part.center, part.size);
        }
        auto material = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
        material->name = go->name();
        material->SetColor(color);
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.Build(go->name()));
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    };
    const float walk = RoadHalfWidth + SidewalkWidth / 2;
    // The shelter's roof over the start's sidewalk, a few steps ahead of the start.
    add("BusShelter", {-walk, KerbHeight, 50}, {{{0, 2.7f, 0}, {SidewalkWidth - 0.6f, 0.15f, 5}}}, {0.35f, 0.55f, 0.6f, 1});
    // The footbridge across the start's street, from roof edge to roof edge above the sidewalks.
    add("Footbridge", {0, 0, 70}, {{{0, 7.2f, 0}, {2 * StreetHalfWidth, 0.4f, 3}}, {{0, 8.0f, -1.45f}, {2 * StreetHalfWidth, 1.2f, 0.1f}},
                                    {{0, 8.0f, 1.45f}, {2 * StreetHalfWidth, 1.2f, 0.1f}}}, {0.6f, 0.6f, 0.65f, 1});
    // Awnings over the sidewalks, on the street faces of the buildings near the start.
    int awnings = 0;
    for (const Block& b : layout.blocks) {
        if (b.kind != BlockKind::Buildings || engine::Vec3::Magnitude(b.lot.center(0)) > 160) continue;
        for (const auto& bd : b.buildings) {
            if (awnings >= 12) break;
            const float length = std::min(bd.size.z - 2, 8.0f);
            if (length < 3 || bd.size.y < 4) continue;
            for (float side : {1.0f, -1.0f}) {
                const float face = bd.center.x + side * bd.size.x / 2;
                if (std::fabs(face - (side > 0 ? b.lot.maxX : b.lot.minX)) > 0.5f) continue;
                add("Awning", {face + side * 1.25f, KerbHeight, bd.center.z}, {{{0, 3.0f, 0}, {2.5f, 0.12f, length}}},
                    awnings % 2 ? Color(0.75f, 0.2f, 0.15f, 1) : Color(0.2f, 0.45f, 0.3f, 1));
                ++awnings;
            }
        }
    }
    // The pavilion where the park's paths cross: a roof on four posts that stand on the grass.
    for (const Block& b : layout.blocks) {
        if (b.kind != BlockKind::Park) continue;
        std::vector<Part> parts = {{{0, 4.2f, 0}, {16, 0.3f, 16}}};
        for (float x : {-7.0f, 7.0f})
            for (float z : {-7.0f, 7.0f}) parts.push_back({{x, 2.05f, z}, {0.3f, 4.0f, 0.3f}});
        add("Pavilion", b.lot.center(KerbHeight), parts, {0.85f, 0.82f, 0.74f, 1});
    }
}

void SetSceneryTileSize(float metres) { sceneryTileSize = metres > 0 ? metres : DefaultSceneryTileSize; }

BuiltCity BuildCity(const Layout& layout, engine::Scene* scene, bool navigation, bool openEdges) {
    BuiltCity built;
    const std::vector<Rect> stairwells = StairwellOpenings(layout);
    auto* root = Child(nullptr, "RootCity");
    built.root = root;

    // Ground and walls: one object each, a box collider per piece.
    std::vector<Solid> ground;
    GroundSolids(layout, ground, openEdges);
    auto* groundObject = Child(root, "Ground", Layers::Terrain);
    auto* walls = Child(root, "Walls", Layers::SimpleStaticObject);
    for (const auto& s : ground) {
        AddCollider(s.layer == Layers::Terrain ? *groundObject : *walls, s.center, s.size);
        ++built.colliderCount;
    }

    Scenery scenery;
    StreetScenery(layout, scenery);
    for (std::size_t bi = 0; bi < layout.blocks.size(); ++bi) {
        const Block& b = layout.blocks[bi];
        const Vector3 c = b.plinth.center();
        const int sx = static_cast<int>(std::floor((c.x + HalfSize) / LinePitch));
        const int sz = static_cast<int>(std::floor((c.z + HalfSize) / LinePitch));
        const char* kind = b.kind == BlockKind::Park ? "Park" : b.kind == BlockKind::Plaza ? "Plaza"
                           : b.kind == BlockKind::Waterfront ? "Waterfront" : b.kind == BlockKind::Sidewalk ? "StreetEnd" : "Block";
        auto* block = Child(root, std::string(kind) + "_" + std::to_string(sx) + "_" + std::to_string(sz), Layers::Terrain);
        std::vector<Solid> plinth;
        BlockSolids(b, stairwells, plinth);
        for (const auto& s : plinth)
            if (!s.navOnly) {
                AddCollider(*block, s.center, s.size);
                ++built.colliderCount;
            }
        int n = 0;
        for (const auto& bd : b.buildings) {
            auto* go = Child(block, "Building" + std::to_string(++n), Layers::SimpleStaticObject);
            go->transform()->SetLocalPosition(bd.center);
            AddCollider(*go, {0, 0, 0}, bd.size);
            ++built.colliderCount;
            AddBuildingExit(*go, bd.size);
        }
        BlockScenery(b, stairwells, scenery);
    }

    auto* props = Child(root, "Props");
    for (const auto& p : layout.props) {
        const Solid s = PropSolid(p);
        auto* go = Child(props, PropName(p.kind), s.layer);
        go->transform()->SetPositionAndRotation(s.center, s.rotation);
        AddCollider(*go, {0, 0, 0}, s.size);
        ++built.colliderCount;
        if (p.kind == PropKind::Ramp) {
            assets::AddVisual(*go, "RampGeo", assets::Shape::Cube, SceneryMaterial("Ramp"), {0, 0, 0}, s.size);
        }
        if (Movable(p.kind)) {
            PropVisuals(p, *go, s.size.y);
            go->AddComponent<Game::PseudoDynamicObject>()->BodyMass = PropMass(p.kind);
            continue;
        }
        PropScenery(p, scenery);
    }

    CameraTransparentStructures(layout, root, built);

    // The water: a trigger whose origin is the surface (sensors read the height from it), an
    // area for the navigation build, and its surface drawn.
    const float depth = WaterSurfaceY - WaterFloorY;
    auto* water = Child(root, "Water", Layers::Water);
    water->transform()->SetPosition(layout.water.center(WaterSurfaceY));
    auto* trigger = AddCollider(*water, {0, -depth / 2, 0}, {layout.water.width(), depth, layout.water.depth()});
    trigger->SetIsTrigger(true);
    ++built.colliderCount;
    auto* modifier = water->AddComponent<engine::NavMeshModifier>();
    modifier->overrideArea = true;
    modifier->area = Areas::Water;
    scenery("Water", 8).AddFlat(layout.water.center(WaterSurfaceY), layout.water.width(), layout.water.depth());
    scenery("QuayWall").AddBox({0, (WaterFloorY + KerbHeight) / 2, QuayEdgeZ - 0.01f}, {2 * HalfSize, KerbHeight - WaterFloorY, 0.02f}, 0, 1 | 2 | 4 | 8 | 16);
    if (!openEdges) {
        scenery("Concrete").AddBox({-HalfSize - 0.5f, WallHeight / 2, 0}, {1, WallHeight, 2 * HalfSize}, 0, 2 | 8);
        scenery("Concrete").AddBox({HalfSize + 0.5f, WallHeight / 2, 0}, {1, WallHeight, 2 * HalfSize}, 0, 1 | 8);
        scenery("Concrete").AddBox({0, WallHeight / 2, HalfSize + 0.5f}, {2 * HalfSize, WallHeight, 1}, 0, 16 | 8);
    } else {
        // Seen from outside too, with the ends of each piece at the gaps.
        for (const auto& [r, alongZ] : EdgeWalls())
            for (const Rect& piece : WallPieces(r, alongZ, true))
                scenery("Concrete").AddBox(piece.center(WallHeight / 2), {piece.width(), WallHeight, piece.depth()}, 0, 8);
    }

    // Scenery: one object per material, its mesh cut into square tiles so that the view
    // distance and the shadow distance leave the far tiles out.
    // The buildings' boxes are solid and hide what stands behind them: each tile's facades carry
    // the boxes of the buildings wholly inside the tile with their four sides, its roofs the same
    // boxes with their tops.
    std::map<std::pair<std::string, std::pair<int, int>>, std::vector<engine::OccluderBox>> occluders;
    for (const Block& b : layout.blocks)
        for (const auto& bd : b.buildings) {
            const Vector3 lo = bd.center - bd.size * 0.5f, hi = bd.center + bd.size * 0.5f;
            const int tx = static_cast<int>(std::floor(lo.x / sceneryTileSize)), tz = static_cast<int>(std::floor(lo.z / sceneryTileSize));
            if (tx != static_cast<int>(std::floor(hi.x / sceneryTileSize)) || tz != static_cast<int>(std::floor(hi.z / sceneryTileSize))) continue;
            occluders[{"Facade" + std::to_string(bd.style), {tx, tz}}].push_back({engine::Bounds(bd.center, bd.size), 1 | 2 | 16 | 32});
            occluders[{"Roof", {tx, tz}}].push_back({engine::Bounds(bd.center, bd.size), 4});
        }
    auto* sceneryRoot = Child(root, "Scenery");
    for (const auto& [name, builder] : scenery.parts()) {
        if (builder.empty()) continue;
        auto* go = Child(sceneryRoot, name);
        const auto material = SceneryMaterial(name);
        for (auto& [tile, mesh] : SplitIntoTiles(*builder.Build(name), sceneryTileSize)) {
            auto* part = Child(go, "Tile_" + std::to_string(tile.first) + "_" + std::to_string(tile.second));
            part->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
            auto* renderer = part->AddComponent<engine::MeshRenderer>();
            renderer->SetSharedMaterial(material);
            auto boxes = occluders.find({name, tile});
            if (boxes != occluders.end())
                renderer->occluders = std::make_shared<const std::vector<engine::OccluderBox>>(std::move(boxes->second));
        }
    }

    // Daylight: a sun from the south-west, a sky-coloured ambient and haze toward the city's edge.
    auto* sun = Child(nullptr, "Sun");
    sun->transform()->SetRotation(engine::Quat::Euler(50, 35, 0));
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->color = {1, 0.96f, 0.88f, 1};
    light->intensity = 1.0f;
    light->shadows = engine::LightShadows::Soft;
    auto& look = engine::RenderSettings::Current();
    look.ambientLight = {0.4f, 0.44f, 0.52f, 1};
    look.fog = true;
    look.fogMode = engine::FogMode::Linear;
    look.fogColor = {0.62f, 0.72f, 0.85f, 1};
    look.fogStartDistance = 250;
    look.fogEndDistance = 1200;
    // A sky in the haze's colour, so the city's far edge melts into it.
    auto sky = std::make_shared<engine::Material>(engine::Shader::Find("Skybox/6 Sided"));
    sky->name = "CitySky";
    sky->SetColor("_Tint", {0.5f, 0.58f, 0.7f, 1});
    sky->SetFloat("_Exposure", 1.0f);
    look.skybox = sky;

    // Anchors: named empty objects, grouped.
    auto* anchors = Child(nullptr, "Anchors");
    built.anchors = anchors;
    std::map<std::string, GameObject*> groups;
    for (const auto& a : layout.anchors) {
        GameObject* parent = anchors;
        if (!a.group.empty()) {
            auto& g = groups[a.group];
            if (!g) g = Child(anchors, a.group);
            parent = g;
        }
        auto* go = Child(parent, a.name);
        go->transform()->SetPositionAndRotation(a.position, engine::Quat::Euler(0, a.yaw, 0));
    }

    if (navigation) BuildNavigation(layout, scene, built);
    return built;
}

const Layout& DefaultLayout() {
    static const Layout layout = Generate(DefaultSeed);
    return layout;
}

}  // namespace content::city
