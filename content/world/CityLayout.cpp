/*
 * Generates the whole city as plain data from one seed: a street grid, the blocks between the
 * streets, their buildings and props, and named anchor points. Generator fills a single Layout in
 * four passes, and each later pass reads what earlier ones stored, so their order matters. The
 * random choices come from one shared stream, so an added, removed or reordered draw changes
 * everything drawn after it. The Layout queries at the end work on the finished segments,
 * junctions and anchors. Positions are metres on x and z, with y = 0 at road level and KerbHeight
 * on the blocks.
 */
#include "content/world/CityLayout.h"

#include <algorithm>
#include <cmath>

#include "content/Tables.h"
#include "engine/base/Random.h"

namespace content::city {

using engine::Vector3;

namespace {

constexpr float AlleyWidth = 6;
// Degrees to radians when multiplied; the pitch calculations divide by it to turn asin and atan2
// results into degrees.
constexpr float Deg = 3.14159265f / 180.0f;

// Cells of the 10 x 10 grid that the park and the plaza take.
bool IsParkCell(int bx, int bz) { return (bx == 3 || bx == 4) && (bz == 5 || bz == 6); }
bool IsPlazaCell(int bx, int bz) { return bx == 6 && bz == 3; }

// Plinth span of cell c along one axis: from the sidewalk edge of the street before it to that
// of the street after it; the city's edge where there is no street.
float CellLo(int c) { return c == 0 ? -HalfSize : LineCoord(c - 1) + RoadHalfWidth; }
float CellHi(int c) { return c == 9 ? HalfSize : LineCoord(c) - RoadHalfWidth; }

// Builds one Layout and gives it away. The passes append to out_ and draw from rng_, so an
// instance serves for one run.
class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) { out_.seed = seed; }

    // Streets come first because StreetProps and Anchors place things along the segments. Blocks
    // must precede Anchors, which needs the park's lot and the finished roofs. Streets and Anchors
    // draw no random numbers, so changes there leave buildings, trees and street furniture as they
    // were. The result is moved out, leaving out_ spent.
    Layout Run() {
        Streets();
        Blocks();
        StreetProps();
        Anchors();
        return std::move(out_);
    }

private:
    void Streets() {
        for (int j = 0; j < LineCount; ++j)
            for (int i = 0; i < LineCount; ++i)
                out_.junctions.push_back({i, j, Vector3(LineCoord(i), 0, LineCoord(j)), true});
        // Matches the push order above, where i runs fastest: junction (i, j) sits at i +
        // LineCount * j. Segments store these indices, so both loops must change together.
        auto index = [](int i, int j) { return i + LineCount * j; };
        // The streets inside the park are left out.
        auto inPark = [](int i0, int j0, int i1, int j1) {
            return (i0 == 3 && i1 == 3 && (j0 == 4 || j0 == 5) && j1 == j0 + 1) ||
                   (j0 == 5 && j1 == 5 && (i0 == 2 || i0 == 3) && i1 == i0 + 1);
        };
        // Each junction adds only the streets toward its higher i and j neighbours, so no street
        // appears twice and a is the lower end. OnSegment, SegmentRoad and OnRoad rely on that
        // direction.
        for (int j = 0; j < LineCount; ++j)
            for (int i = 0; i < LineCount; ++i) {
                if (i + 1 < LineCount && !inPark(i, j, i + 1, j)) out_.segments.push_back({index(i, j), index(i + 1, j), true});
                if (j + 1 < LineCount && !inPark(i, j, i, j + 1)) out_.segments.push_back({index(i, j), index(i, j + 1), false});
            }
        // Has to wait until all segments exist, since Degree counts them. Dead junctions stay in
        // the list so that the indices held by segments remain valid.
        for (std::size_t k = 0; k < out_.junctions.size(); ++k) out_.junctions[k].alive = out_.Degree(static_cast<int>(k)) > 0;
        // Zebra crossings on each street end, in line with the sidewalks of the cross street.
        const float inner = RoadHalfWidth + 0.5f, outer = inner + CrossingWidth;
        // The band at a starts half a metre past the junction's road square, and the one at b
        // mirrors it by subtracting the same offsets, with outer first so that min stays below
        // max. Both span the full road width.
        for (const auto& s : out_.segments) {
            const Vector3 a = out_.junctions[static_cast<std::size_t>(s.a)].position;
            const Vector3 b = out_.junctions[static_cast<std::size_t>(s.b)].position;
            if (s.alongX) {
                out_.crossings.push_back({a.x + inner, a.z - RoadHalfWidth, a.x + outer, a.z + RoadHalfWidth});
                out_.crossings.push_back({b.x - outer, b.z - RoadHalfWidth, b.x - inner, b.z + RoadHalfWidth});
            } else {
                out_.crossings.push_back({a.x - RoadHalfWidth, a.z + inner, a.x + RoadHalfWidth, a.z + outer});
                out_.crossings.push_back({b.x - RoadHalfWidth, b.z - outer, b.x + RoadHalfWidth, b.z - inner});
            }
        }
    }

    void Blocks() {
        out_.water = {-HalfSize, -HalfSize, HalfSize, QuayEdgeZ};
        // The waterfront: one promenade along the whole southern row.
        Block front;
        front.kind = BlockKind::Waterfront;
        front.plinth = {-HalfSize, QuayEdgeZ, HalfSize, CellHi(0)};
        // Only the north side gives up a sidewalk, because only that side has a street; on the
        // south the lot reaches the quay edge itself.
        front.lot = {-HalfSize + 2, QuayEdgeZ, HalfSize - 2, CellHi(0) - SidewalkWidth};
        out_.blocks.push_back(front);
        // The reference to the last block stays valid because the fill methods append to props and
        // to the block's own buildings, never to out_.blocks. Adding a block from inside one of
        // them could leave it dangling.
        Waterfront(out_.blocks.back());

        Block park;
        park.kind = BlockKind::Park;
        park.plinth = {CellLo(3), CellLo(5), CellHi(4), CellHi(6)};
        park.lot = park.plinth.Shrunk(SidewalkWidth);
        // Kept separately so that Anchors can place the main garage and the park's collectibles
        // without searching the blocks.
        out_.park = park.lot;
        out_.blocks.push_back(park);
        Park(out_.blocks.back());

        // Where a street ends at the east, west or north edge, the sidewalk runs on to the wall.
        for (int k = 0; k < LineCount; ++k) {
            const float c = LineCoord(k);
            const Rect ends[3] = {{-HalfSize, c - RoadHalfWidth, CellHi(0), c + RoadHalfWidth},
                                  {CellLo(9), c - RoadHalfWidth, HalfSize, c + RoadHalfWidth},
                                  {c - RoadHalfWidth, CellLo(9), c + RoadHalfWidth, HalfSize}};
            // There is no southern end in this list because the promenade already covers that row.
            // Plinth and lot are equal here: the whole strip is pavement, with no inner area to
            // build on.
            for (const Rect& r : ends) {
                Block end;
                end.kind = BlockKind::Sidewalk;
                end.plinth = r;
                end.lot = r;
                out_.blocks.push_back(end);
            }
        }
        // Row 0 is the promenade, so cells start at row 1. The park's four cells are skipped
        // because they were added above as one block.
        for (int bz = 1; bz < 10; ++bz)
            for (int bx = 0; bx < 10; ++bx) {
                if (IsParkCell(bx, bz)) continue;
                Block b;
                b.plinth = {CellLo(bx), CellLo(bz), CellHi(bx), CellHi(bz)};
                // Sidewalks face the streets; at the city's edge the lot keeps clear of the wall.
                b.lot = {b.plinth.minX + (bx == 0 ? 2 : SidewalkWidth), b.plinth.minZ + SidewalkWidth,
                         b.plinth.maxX - (bx == 9 ? 2 : SidewalkWidth), b.plinth.maxZ - (bz == 9 ? 2 : SidewalkWidth)};
                if (IsPlazaCell(bx, bz)) {
                    b.kind = BlockKind::Plaza;
                    out_.blocks.push_back(b);
                    Plaza(out_.blocks.back());
                } else {
                    out_.blocks.push_back(b);
                    Buildings(out_.blocks.back());
                }
            }
    }

    // Parcels split by alleys; each gets a building whose height grows toward the centre, some
    // of the tall ones as a tower on a podium.
    void Buildings(Block& b) {
        const Rect& lot = b.lot;
        const int nx = rng_.Range(1, 4), nz = rng_.Range(1, 4);
        // Alleys lie only between parcels, one fewer than the parcels. A 72 m lot split in three
        // gives (72 - 12) / 3 = 20 m parcels starting at 0, 26 and 52, and the last ends exactly
        // at 72.
        const float pw = (lot.width() - AlleyWidth * static_cast<float>(nx - 1)) / static_cast<float>(nx);
        const float pd = (lot.depth() - AlleyWidth * static_cast<float>(nz - 1)) / static_cast<float>(nz);
        const Vector3 c = lot.center();
        const float dist = std::sqrt(c.x * c.x + c.z * c.z);
        for (int iz = 0; iz < nz; ++iz)
            for (int ix = 0; ix < nx; ++ix) {
                Rect p{lot.minX + (pw + AlleyWidth) * static_cast<float>(ix), lot.minZ + (pd + AlleyWidth) * static_cast<float>(iz), 0, 0};
                p.maxX = p.minX + pw;
                p.maxZ = p.minZ + pd;
                // A little setback on each side varies the footprints.
                p.minX += rng_.Range(0.0f, 2.5f);
                p.maxX -= rng_.Range(0.0f, 2.5f);
                p.minZ += rng_.Range(0.0f, 2.5f);
                p.maxZ -= rng_.Range(0.0f, 2.5f);
                // Distance is measured from the city's origin to the lot's centre, so all
                // buildings of a block share one height band. A lot centred at (120, 160) is 200 m
                // out and gets the tall band, (180, 240) at 300 m the middle one, and (300, 400)
                // at 500 m the low one.
                int storeys = dist < 220 ? rng_.Range(8, MaxStoreys + 1) : dist < 380 ? rng_.Range(3, 11) : rng_.Range(1, 5);
                const int style = rng_.Range(0, 6);
                const float ground = KerbHeight;
                // The chance is drawn only when there are at least 8 storeys, so changing that
                // limit also shifts the random stream for the buildings that follow. A split
                // building keeps its total height: 20 storeys become a 2-storey podium and an
                // 18-storey tower inset by 15% on each side, 70% of the podium's width.
                if (storeys >= 8 && rng_.value() < 0.5f) {
                    const float podium = 2 * StoreyHeight;
                    b.buildings.push_back({p.center(ground + podium / 2), {p.width(), podium, p.depth()}, style});
                    const Rect t = {p.minX + p.width() * 0.15f, p.minZ + p.depth() * 0.15f, p.maxX - p.width() * 0.15f,
                                    p.maxZ - p.depth() * 0.15f};
                    const float h = static_cast<float>(storeys - 2) * StoreyHeight;
                    b.buildings.push_back({t.center(ground + podium + h / 2), {t.width(), h, t.depth()}, (style + 1) % 6});
                } else {
                    const float h = static_cast<float>(storeys) * StoreyHeight;
                    b.buildings.push_back({p.center(ground + h / 2), {p.width(), h, p.depth()}, style});
                }
                // The last box pushed is the tower when there is a podium, so the hut lands on the
                // highest roof. The 8 m minimum keeps it on the roof: at 8 m its centre is 1.6 m
                // off the middle and a 3 m hut ends 3.1 m out, inside the 4 m half width.
                const Building& top = b.buildings.back();
                if (rng_.value() < 0.4f && top.size.x > 8 && top.size.z > 8)
                    out_.props.push_back({PropKind::RoofHut,
                                          {top.center.x + top.size.x * 0.2f, top.center.y + top.size.y / 2, top.center.z - top.size.z * 0.2f},
                                          0, {3, 2.5f, 3}, 0});
            }
    }

    void Park(Block& b) {
        const Rect& lot = b.lot;
        const Vector3 c = lot.center(KerbHeight);
        // Two paths cross the park; trees stand on the grass around them.
        for (float x = lot.minX + 8; x < lot.maxX - 4; x += 14)
            for (float z = lot.minZ + 8; z < lot.maxZ - 4; z += 14) {
                // Jitter of 3 m on a 14 m grid keeps neighbouring trees at least 8 m apart, and
                // the loop's margins keep them inside the lot.
                const float tx = x + rng_.Range(-3.0f, 3.0f), tz = z + rng_.Range(-3.0f, 3.0f);
                // Leaves a 12 m wide cross free for the two paths, tested after the jitter so that
                // no tree can drift onto it. The benches below stand inside this strip, 3.5 m from
                // its centre line.
                if (std::fabs(tx - c.x) < 6 || std::fabs(tz - c.z) < 6) continue;
                if (rng_.value() < 0.3f) continue;
                out_.props.push_back({PropKind::Tree, {tx, KerbHeight, tz}, rng_.Range(0.0f, 360.0f), {}, 0});
            }
        for (int k = 0; k < 6; ++k) {
            // Gives -60, -36, -12, 12, 36 and 60, symmetric about the centre, so no bench stands
            // in the middle of the crossing.
            const float along = -60 + 24 * static_cast<float>(k);
            out_.props.push_back({PropKind::Bench, {c.x + along, KerbHeight, c.z + 3.5f}, 180, {}, 0});
            out_.props.push_back({PropKind::Bench, {c.x - 3.5f, KerbHeight, c.z + along}, 90, {}, 0});
        }
    }

    void Plaza(Block& b) {
        const Vector3 c = b.lot.center(KerbHeight);
        // Two stunt ramps facing each other across the square, kiosks at its corners.
        for (float side : {-1.0f, 1.0f}) {
            Prop ramp{PropKind::Ramp, {c.x + side * 15, KerbHeight, c.z}, side < 0 ? 0.0f : 180.0f, {6, 0.6f, 12}, 14};
            out_.props.push_back(ramp);
        }
        // The yaws of 45 and 225 turn the two kiosks from opposite corners toward the centre of
        // the square.
        out_.props.push_back({PropKind::Kiosk, {b.lot.minX + 5, KerbHeight, b.lot.minZ + 5}, 45, {4, 3, 3}, 0});
        out_.props.push_back({PropKind::Kiosk, {b.lot.maxX - 5, KerbHeight, b.lot.maxZ - 5}, 225, {4, 3, 3}, 0});
        for (int k = 0; k < 4; ++k) out_.props.push_back({PropKind::Bench, {c.x - 12 + 8 * static_cast<float>(k), KerbHeight, c.z + 20}, 180, {}, 0});
    }

    void Waterfront(Block& b) {
        const float z = QuayEdgeZ + 8;
        for (float x = -480; x <= 480; x += 20) {
            // Drops one step, x = 300, together with the lamp it would have put at 310. The
            // neighbours at 280 and 320 are far enough from the 8 m wide slipway to stay.
            if (std::fabs(x - 304) < 10) continue;  // keep the slipway clear
            out_.props.push_back({PropKind::Tree, {x, KerbHeight, z + 6}, rng_.Range(0.0f, 360.0f), {}, 0});
            // Benches and lamps alternate: multiples of 40 get a bench and the steps between get a
            // lamp, both 10 m past the tree.
            if (static_cast<int>(x) % 40 == 0) out_.props.push_back({PropKind::Bench, {x + 10, KerbHeight, z}, 180, {}, 0});
            else out_.props.push_back({PropKind::StreetLamp, {x + 10, KerbHeight, QuayEdgeZ + 1}, 180, {}, 0});
        }
        for (float x : {-250.0f, 50.0f, 250.0f}) out_.props.push_back({PropKind::Kiosk, {x, KerbHeight, z + 14}, 0, {4, 3, 3}, 0});
        // A slipway from the quay down to the basin floor, so a swimmer can walk out.
        const float drop = KerbHeight - WaterFloorY, length = 26;
        // A ramp's length is measured along its slope, hence asin and not atan. Its position is
        // the low end, set back by the horizontal run so that the top meets the quay edge at kerb
        // height. With a drop of 10 m, for instance, the pitch would be about 22.6 degrees and the
        // run 24 m. The drop must not exceed the length, or asin has no result.
        const float pitch = std::asin(drop / length) / Deg;
        out_.props.push_back({PropKind::Ramp, {304, WaterFloorY, QuayEdgeZ - std::cos(pitch * Deg) * length}, 0, {8, 0.6f, length}, pitch});
        (void)b;
    }

    // Lamps, bins and hydrants along the sidewalks, traffic-light posts at the corners of every
    // junction where three or four streets meet.
    void StreetProps() {
        for (const auto& s : out_.segments) {
            const Vector3 a = out_.junctions[static_cast<std::size_t>(s.a)].position;
            const Vector3 along = s.alongX ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
            const Vector3 side = s.alongX ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
            for (float sign : {-1.0f, 1.0f}) {
                // Yaw 0 looks toward +z and 90 toward +x, so props on the positive side get 180 or
                // 270 to look back at the road.
                const float faceRoad = s.alongX ? (sign > 0 ? 180.0f : 0.0f) : (sign > 0 ? 270.0f : 90.0f);
                // The 22 m margin keeps lamps off the junctions at both ends. With streets 100 m
                // apart, say, they stand at 22, 50 and 78.
                for (float t = 22; t <= LinePitch - 22; t += 28)
                    out_.props.push_back({PropKind::StreetLamp, a + along * t + side * (sign * (RoadHalfWidth + 0.6f)) + Vector3(0, KerbHeight, 0), faceRoad, {}, 0});
                out_.props.push_back({PropKind::Bin, a + along * 30.0f + side * (sign * (RoadHalfWidth + 0.8f)) + Vector3(0, KerbHeight, 0), faceRoad, {}, 0});
                if (rng_.value() < 0.5f)
                    out_.props.push_back({PropKind::Hydrant, a + along * rng_.Range(40.0f, 60.0f) + side * (sign * (RoadHalfWidth + 0.5f)) + Vector3(0, KerbHeight, 0), 0, {}, 0});
                if (rng_.value() < 0.4f)
                    out_.props.push_back({PropKind::Bench, a + along * 70.0f + side * (sign * (StreetHalfWidth - 0.6f)) + Vector3(0, KerbHeight, 0), faceRoad, {}, 0});
            }
        }
        for (std::size_t k = 0; k < out_.junctions.size(); ++k) {
            // Skips the city's corners, where two streets meet, and the dead junction in the park.
            // Anchors uses the same limit for the TrafficLights group, so change both together to
            // keep a light's anchor with its posts.
            if (out_.Degree(static_cast<int>(k)) < 3) continue;
            const Vector3 p = out_.junctions[k].position;
            const float d = RoadHalfWidth + 1.2f;
            const float yaws[4] = {45, 135, 315, 225};
            int n = 0;
            for (float sz : {-1.0f, 1.0f})
                for (float sx : {-1.0f, 1.0f})
                    out_.props.push_back({PropKind::TrafficLightPost, p + Vector3(sx * d, KerbHeight, sz * d), yaws[n++], {}, 0});
        }
    }

    // Raises every anchor 0.2 m above the given point, so callers pass the height of the surface
    // itself. An empty group name is used for anchors that belong to no group.
    void Add(std::string group, std::string name, const Vector3& p, float yaw, int layer) {
        out_.anchors.push_back({std::move(group), std::move(name), p + Vector3(0, 0.2f, 0), yaw, layer});
    }

    // A point on a segment: t metres from its first junction, `offset` to its right (looking
    // from a to b) from the centre line, at height y.
    Vector3 OnSegment(const Segment& s, float t, float offset, float y) const {
        // Right is -z on a street along x and +x on one along z. A negative offset is the left
        // side, which is the right-hand side for whoever travels from b to a, so callers pair it
        // with the reversed yaw. Junctions lie at y = 0, so y is the absolute height.
        const Vector3 a = out_.junctions[static_cast<std::size_t>(s.a)].position;
        const Vector3 along = s.alongX ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
        const Vector3 right = s.alongX ? Vector3(0, 0, -1) : Vector3(1, 0, 0);
        return a + along * t + right * offset + Vector3(0, y, 0);
    }
    static float SegmentYaw(const Segment& s, bool reverse) {
        return s.alongX ? (reverse ? 270.0f : 90.0f) : (reverse ? 180.0f : 0.0f);
    }

    void Anchors() {
        const int terrain = Layers::Terrain;
        const float walk = RoadHalfWidth + 2;  // sidewalk centre from the street's centre line
        // The player starts on the sidewalk beside the park, facing north along the street.
        Add("", "PlayerStart", {-walk, KerbHeight, 36}, 0, terrain);
        // Both of these use fixed coordinates around x = 0 instead of a segment, so they stand on
        // sidewalks only while a north-south street runs along that line.
        Add("", "ShopEntrance", {walk, KerbHeight, 40}, 90, terrain);

        const auto& segs = out_.segments;
        // Spreads picks over the city by stepping 37 segments at a time, without drawing random
        // numbers. Nine lines each way give 144 - 4 = 140 segments, so k = 0, 1 and 4 pick 11, 48
        // and 159 % 140 = 19. As 37 shares no factor with 140, different k below 140 pick
        // different streets, and the callers use separate ranges of k. There must be at least one
        // segment.
        auto pick = [&](int k) -> const Segment& { return segs[static_cast<std::size_t>((k * 37 + 11) % static_cast<int>(segs.size()))]; };
        for (int k = 0; k < 8; ++k) {
            const auto& s = pick(k);
            Add("RespawnPoints", "RespawnPoint" + std::to_string(k + 1), OnSegment(s, 50, walk, KerbHeight), SegmentYaw(s, false), terrain);
        }
        // The main garage stands off the roads, on the park's north-south path near the player
        // start (no trees grow there and the benches stand on its west side), so the traffic
        // lanes stay clear and its sector is live at the start.
        {
            const Vector3 pc = out_.park.center(KerbHeight);
            Add("Garages", "Garage1", {pc.x + 3, KerbHeight, out_.park.minZ + 19}, 0, terrain);
        }
        // Numbering goes on from Garage1. Unlike it, these two stand on the road itself, 1.5 lanes
        // right of the centre line and at height 0.
        for (int k = 1; k < 3; ++k) {
            const auto& s = pick(20 + k);
            Add("Garages", "Garage" + std::to_string(k + 1), OnSegment(s, 50, LaneWidth * 1.5f, 0), SegmentYaw(s, false), terrain);
        }
        for (int k = 0; k < 4; ++k) {
            const auto& s = pick(40 + k * 3);
            Add("MetroStations", "MetroStation" + std::to_string(k + 1), OnSegment(s, 62, walk, KerbHeight), SegmentYaw(s, false), terrain);
            // The stairwell beside it: the opening (its centre at street level) and the stairs,
            // rising from the landing back toward the station.
            const float yaw = SegmentYaw(s, false);
            out_.props.push_back({PropKind::MetroEntrance, OnSegment(s, 67, walk + 0.2f, KerbHeight), yaw,
                                  {StairwellWidth, StairwellDepth, StairwellLength}, 0});
            // The opening is centred at 67 m and the stairs fill its length except for the landing
            // at the far end. If it were 10 m long with a 2 m landing, it would span 62 to 72,
            // with the foot of the stairs at 70 and the top at 62. The added 180 degrees makes the
            // ramp climb back that way, and hypot gives its length along the slope.
            const float run = StairwellLength - StairwellLanding;
            const float pitch = std::atan2(StairwellDepth, run) / Deg;
            out_.props.push_back({PropKind::Ramp, OnSegment(s, 67 - StairwellLength / 2 + run, walk + 0.2f, KerbHeight - StairwellDepth),
                                  yaw + 180, {StairwellWidth, 0.3f, std::hypot(StairwellDepth, run)}, pitch});
        }
        for (int k = 0; k < 6; ++k) {
            const auto& s = pick(60 + k);
            Add("QuestStarts", "QuestStart" + std::to_string(k + 1), OnSegment(s, 40, -walk, KerbHeight), SegmentYaw(s, true), terrain);
        }
        for (int k = 0; k < 12; ++k) {
            const auto& s = pick(80 + k);
            Add("PickUps", "PickUp" + std::to_string(k + 1), OnSegment(s, 55, (k % 2 ? walk : -walk), KerbHeight), 0, terrain);
        }
        // Collectibles: on roofs, in the park and on the promenade.
        int n = 0;
        for (const auto& b : out_.blocks) {
            // The emptiness test also protects the max_element below, whose result is
            // dereferenced.
            if (b.kind != BlockKind::Buildings || b.buildings.empty() || n >= 6) continue;
            // Takes every 13th block, counting from index 5 over all blocks, including the
            // promenade, the park and the street ends. Adding or reordering blocks therefore moves
            // these collectibles to other roofs.
            if ((&b - &out_.blocks[0]) % 13 != 5) continue;
            // Compares the tops of the boxes, not their heights, so a tower wins over the podium
            // it stands on.
            const Building& top = *std::max_element(b.buildings.begin(), b.buildings.end(), [](const Building& x, const Building& y) {
                return x.center.y + x.size.y / 2 < y.center.y + y.size.y / 2;
            });
            // Off the roof's centre line, clear of any hut (which stands toward +x, -z).
            Add("Collectibles", "Collectible" + std::to_string(++n),
                {top.center.x - top.size.x * 0.25f, top.center.y + top.size.y / 2, top.center.z + top.size.z * 0.25f}, 0,
                Layers::SimpleStaticObject);
        }
        const Vector3 pc = out_.park.center(KerbHeight);
        // The counter runs on from the roofs, so the numbers of the park and promenade
        // collectibles depend on how many roofs were used.
        for (int k = 0; k < 3; ++k)
            Add("Collectibles", "Collectible" + std::to_string(++n), pc + Vector3(-40.0f + 40.0f * static_cast<float>(k), 0, -30), 0, terrain);
        for (int k = 0; k < 3; ++k)
            Add("Collectibles", "Collectible" + std::to_string(++n), {-300.0f + 300.0f * static_cast<float>(k), KerbHeight, QuayEdgeZ + 20}, 0, terrain);

        for (std::size_t k = 0; k < out_.junctions.size(); ++k) {
            const auto& j = out_.junctions[k];
            if (out_.Degree(static_cast<int>(k)) < 3) continue;
            Add("TrafficLights", "TrafficLight_" + std::to_string(j.i) + "_" + std::to_string(j.j), j.position, 0, terrain);
        }
        // Each street gets two spawns of either kind, one per direction and on opposite sides. Odd
        // numbers head from a to b and even ones back.
        int ped = 0, veh = 0;
        for (const auto& s : segs) {
            Add("PedestrianSpawns", "PedestrianSpawn" + std::to_string(++ped), OnSegment(s, 35, walk, KerbHeight), SegmentYaw(s, false), terrain);
            Add("PedestrianSpawns", "PedestrianSpawn" + std::to_string(++ped), OnSegment(s, 65, -walk, KerbHeight), SegmentYaw(s, true), terrain);
            // Vehicles keep right: the outer lane of each direction.
            Add("VehicleSpawns", "VehicleSpawn" + std::to_string(++veh), OnSegment(s, 45, LaneWidth * 1.5f, 0), SegmentYaw(s, false), terrain);
            Add("VehicleSpawns", "VehicleSpawn" + std::to_string(++veh), OnSegment(s, 55, -LaneWidth * 1.5f, 0), SegmentYaw(s, true), terrain);
        }
    }

    // The single random stream of the whole run; the order of calls on it is part of what a seed
    // means.
    engine::Rng rng_;
    Layout out_;
};

}  // namespace

// Scans all segments on each call and counts those that end at the junction: 4 inside the grid, 3
// along its edges, 2 at its corners, and 0 for the junction inside the park.
int Layout::Degree(int junctionIndex) const {
    int d = 0;
    for (const auto& s : segments) d += (s.a == junctionIndex) + (s.b == junctionIndex);
    return d;
}

// The carriageway between two junctions, with both junction squares cut off, so the rectangles of
// streets that meet do not overlap. OnRoad instead extends each street over its junctions. Both
// need a to be the lower end.
Rect Layout::SegmentRoad(const Segment& s) const {
    const Vector3 a = junctions[static_cast<std::size_t>(s.a)].position, b = junctions[static_cast<std::size_t>(s.b)].position;
    if (s.alongX) return {a.x + RoadHalfWidth, a.z - RoadHalfWidth, b.x - RoadHalfWidth, a.z + RoadHalfWidth};
    return {a.x - RoadHalfWidth, a.z + RoadHalfWidth, a.x + RoadHalfWidth, b.z - RoadHalfWidth};
}

// Junctions count as road through the streets that reach them, so the dead one in the park does
// not. Crossings count too, since they lie on the carriageway.
bool Layout::OnRoad(float x, float z) const {
    for (const auto& s : segments) {
        const Vector3 a = junctions[static_cast<std::size_t>(s.a)].position, b = junctions[static_cast<std::size_t>(s.b)].position;
        const Rect r = s.alongX ? Rect{a.x - RoadHalfWidth, a.z - RoadHalfWidth, b.x + RoadHalfWidth, a.z + RoadHalfWidth}
                                : Rect{a.x - RoadHalfWidth, a.z - RoadHalfWidth, a.x + RoadHalfWidth, b.z + RoadHalfWidth};
        if (r.Contains(x, z)) return true;
    }
    return false;
}

// Gives the first exact match, or null when there is none. The pointer leads into the layout's own
// vector, so it must not outlive the layout or a change to its anchors.
const Anchor* Layout::FindAnchor(const std::string& group, const std::string& name) const {
    for (const auto& a : anchors)
        if (a.group == group && a.name == name) return &a;
    return nullptr;
}

// Uses a new generator for each call, so one call's draws do not affect the next.
Layout Generate(std::uint32_t seed) { return Generator(seed).Run(); }

}  // namespace content::city
