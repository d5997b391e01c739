/*
 * Paints a picture of the city, lays it and its marks on a plane apart from the game world, and
 * sets up the camera and HUD views that show them. BuildMiniMap comes first: the HUD and mark
 * builders look the map up through FindMap and do nothing when there is none. The icons start as
 * coverage tests over a square, become textures on first use and are then shared by all marks and
 * HUD pictures. DrawMapTexture and the map component get the same world size, which keeps a place
 * and its pixel together. BuildFullMapView serves both the HUD's full map and the metro's panel.
 */
#include "content/MiniMapContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/Hud.h"
#include "content/Quests.h"
#include "content/Tables.h"
#include "content/world/CityLayout.h"
#include "content/world/Ring.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/NeedsPointer.h"
#include "engine/ui/UIAll.h"
#include "game/core/MarkForMiniMap.h"
#include "game/ui/BackButton.h"
#include "game/ui/MiniMap.h"
#include "game/ui/TouchPad.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
namespace M = MiniMapLayout;
// The picture is centred on the origin, so it has to span twice the half size. Were it smaller,
// the clipping in DrawMapTexture would drop the ring's rim without any error.
static_assert(M::RingWorldSize > 2 * city::RingHalfSize, "the ring's map covers the ring");

// A white shape on a transparent square, `n` pixels, from a coverage test over -1..1.
std::shared_ptr<engine::Texture2D> ShapeTexture(const char* name, int n, const std::function<bool(float, float)>& inside) {
    auto texture = std::make_shared<engine::Texture2D>(n, n);
    texture->name = name;
    std::vector<Color> pixels(static_cast<std::size_t>(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples lie at pixel centres, which keeps the shape symmetrical: with n = 64 the
            // first is 0.5 / 64 * 2 - 1 = -0.984 and the last 0.984. Rows run from v = -1 upward,
            // so row 0 is the shape's foot.
            const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            // Clear pixels stay white, so blending between neighbours at the edge changes alpha
            // alone and brings in no dark fringe.
            pixels[static_cast<std::size_t>(y * n + x)] = inside(u, v) ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0);
        }
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

// The limit is a squared radius: the disc reaches 0.89 of the way to the edge, about 57 of 64
// pixels across, and keeps a clear margin.
bool Disc(float u, float v) { return u * u + v * v <= 0.8f; }
bool Diamond(float u, float v) { return std::fabs(u) + std::fabs(v) <= 0.9f; }
// Longer along v than along u, about 54 by 35 pixels at 64, so the shape shows which way its
// object lies.
bool Box(float u, float v) { return std::fabs(u) <= 0.55f && std::fabs(v) <= 0.85f; }
// Pointing up (+v): a wide arrow head.
bool Arrow(float u, float v) { return v >= -0.8f && std::fabs(u) <= (0.9f - v) * 0.5f && v <= 0.9f; }
// A round head of radius 0.55 about (0, 0.3) over a wedge with its tip at v = -0.9. Where they
// meet, at v = 0.3, the wedge is 1.2 * 0.35 = 0.42 wide to each side, less than the head, so no
// shoulders stick out.
bool Pin(float u, float v) { return (u * u + (v - 0.3f) * (v - 0.3f) <= 0.3f) || (std::fabs(u) <= (v + 0.9f) * 0.35f && v < 0.3f && v > -0.9f); }
// The metro's sign, a ring crossed by a bar, for a station outside the metro; inside, a disc
// with a hole (a station to choose).
bool MetroSign(float u, float v) {
    // Squared radius again: the ring runs from 0.71 to 0.92, and the bar goes on to 0.98 so that
    // its ends show beyond the ring.
    const float r = u * u + v * v;
    return (r >= 0.5f && r <= 0.85f) || (std::fabs(v) <= 0.16f && std::fabs(u) <= 0.98f);
}
bool MetroStop(float u, float v) {
    // The hole's radius is the root of 0.08, about 0.28.
    const float r = u * u + v * v;
    return r <= 0.85f && r >= 0.08f;
}
// A quarter circle opening upward from the bottom centre: the camera's view.
bool Cone(float u, float v) {
    // y is 0 at the bottom edge and 1 at the top, so 2y has the same scale as u. The test is then
    // a circle of radius 2 about the bottom centre, cut to 45 degrees on each side; the square
    // itself crops the wedge where u passes 1.
    const float y = (v + 1) / 2;
    return y > 0 && u * u + y * y * 4 <= 4 && std::fabs(u) <= y * 2;
}

// One sprite per shape for the map layer (1 unit across) and for the HUD.
struct MapSprites {
    std::shared_ptr<engine::Sprite> disc, diamond, box, arrow, pin, metroSign, metroStop;
    engine::SpriteRef hudArrow, hudCone, hudWhite;
};

std::shared_ptr<engine::Sprite> WorldSprite(const char* name, const std::function<bool(float, float)>& inside) {
    const int n = 64;
    // The last argument is pixels per unit. Being equal to the texture's width, it makes the
    // sprite 1 unit wide, so a mark's scale is directly its size in world units.
    auto sprite = engine::Sprite::Create(ShapeTexture(name, n, inside), engine::Rect(0, 0, n, n), {0.5f, 0.5f}, n);
    sprite->name = name;
    return sprite;
}

engine::SpriteRef HudSprite(const char* name, const std::function<bool(float, float)>& inside) {
    const int n = 64;
    auto sprite = std::make_shared<engine::UISprite>();
    sprite->name = name;
    sprite->texture = ShapeTexture(name, n, inside);
    sprite->rect = engine::Rect(0, 0, n, n);
    return sprite;
}

// The set is built inside a local static, once, on the first call from whichever builder comes
// first. The reference stays good for the rest of the program, and marks share the textures
// instead of drawing their own.
const MapSprites& Sprites() {
    static const MapSprites sprites = [] {
        MapSprites s;
        s.disc = WorldSprite("MapDisc", Disc);
        s.diamond = WorldSprite("MapDiamond", Diamond);
        s.box = WorldSprite("MapBox", Box);
        s.arrow = WorldSprite("MapArrow", Arrow);
        s.pin = WorldSprite("MapPin", Pin);
        s.metroSign = WorldSprite("MetroStationIcon", MetroSign);
        s.metroStop = WorldSprite("MetroMapIcon", MetroStop);
        s.hudArrow = HudSprite("MapHudArrow", Arrow);
        s.hudCone = HudSprite("MapHudCone", Cone);
        // Fully covered, so the Image's colour alone decides what shows: frames, panels and button
        // backgrounds are this one sprite tinted.
        s.hudWhite = HudSprite("MapHudWhite", [](float, float) { return true; });
        return s;
    }();
    return sprites;
}

// A flat sprite on the map layer under the world rectangle.
GameObject* MapSprite(const char* name, engine::Transform* space, std::shared_ptr<engine::Sprite> sprite, Color color, float scale) {
    auto* go = GameObject::Create(name, space);
    go->SetLayer(Layers::MiniMap);
    // Raised 2 units off the space's own plane, toward the camera, so the sprite does not share a
    // depth with something lying in that plane.
    go->transform()->SetLocalPosition({0, 2, 0});
    // The same turn the map camera has, so the sprite faces it and a shape's +v points to the top
    // of the picture while neither is turned further.
    go->transform()->SetLocalRotation(engine::Quat::Euler(90, 0, 0));
    go->transform()->SetLocalScale(Vector3(scale));
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->color = color;
    return go;
}

// The meaning of size depends on the anchors. With both at one point it is the size itself; with
// them apart it is added to the span between them, so {0, 0} fills the parent and {-160, -120}
// with a central pivot leaves 80 at each side and 60 above and below.
RectTransform* Rect(const std::string& name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 position, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// Pass raycast as false for decoration, or the picture would catch taps meant for the button or
// touch pad it lies on.
engine::Image* Picture(RectTransform* rt, const engine::SpriteRef& sprite, Color color, bool raycast) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

// A thin frame inside the rectangle; its middle stays clear for the camera drawn under the HUD.
void Frame(RectTransform* rt, float width, Color color) {
    // Each strip has its pivot on the edge it follows, so its width grows inward and the frame
    // stays within the rectangle at any width.
    Picture(Rect("Top", rt, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, width}), Sprites().hudWhite, color, false);
    Picture(Rect("Bottom", rt, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, width}), Sprites().hudWhite, color, false);
    Picture(Rect("Left", rt, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {width, 0}), Sprites().hudWhite, color, false);
    Picture(Rect("Right", rt, {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {width, 0}), Sprites().hudWhite, color, false);
}

// The anchor serves as the pivot too, so position is the gap between matching corners: anchor {1,
// 1} with {-24, -16} puts the button's top right corner 24 left of and 16 below the parent's.
engine::Button* TextButton(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                           const std::string& label) {
    RectTransform* rt = Rect(name, parent, anchor, anchor, anchor, position, size);
    auto* image = Picture(rt, Sprites().hudWhite, {0.15f, 0.17f, 0.22f, 0.9f}, true);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    auto* textRt = Rect("Text", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* text = textRt->gameObject()->AddComponent<engine::Text>();
    text->SetText(label);
    text->SetFontSize(24);
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->SetRaycastTarget(false);
    return button;
}

// The arrows at the corner circle's edge, in world units (the corner shows 240 across).
constexpr float ArrowSize = 26;

// Cars are built all through play (the traffic's pools): the registered map spares a walk over
// the scene; while the scene is still being built the map has not woken yet.
Game::UI::MiniMap* FindMap() {
    // A registered map is returned at once; the search behind it also takes in inactive objects.
    // The result is null when no map has been built, and callers have to test for it.
    if (auto* map = Game::UI::MiniMap::Registered()) return map;
    return engine::FindObjectOfType<Game::UI::MiniMap>(true);
}

}  // namespace

// Works back to front, each step painting over the last: ground, sea, blocks, park, roads,
// crossings. Moving a step changes what covers what. A ringHalfSize of 0 or less leaves the ring
// out, and pixels and worldSize must be above 0, since both are divided by.
std::shared_ptr<engine::Texture2D> DrawMapTexture(const city::Layout& layout, Vector3 centre, float worldSize, int pixels,
                                                  float ringHalfSize) {
    const Color outside{0.12f, 0.14f, 0.18f, 1}, water{0.16f, 0.36f, 0.62f, 1}, park{0.28f, 0.55f, 0.3f, 1},
        land{0.36f, 0.5f, 0.3f, 1},
        plaza{0.62f, 0.6f, 0.55f, 1}, plinth{0.5f, 0.5f, 0.52f, 1}, building{0.78f, 0.74f, 0.66f, 1}, road{0.2f, 0.2f, 0.22f, 1},
        crossing{0.85f, 0.85f, 0.85f, 1};
    auto texture = std::make_shared<engine::Texture2D>(pixels, pixels);
    texture->name = "CityMap";
    const std::size_t n = static_cast<std::size_t>(pixels) * static_cast<std::size_t>(pixels);
    std::vector<Color> out(n, outside);
    // What a pixel shows is decided shape by shape, in rising priority, over only the pixels a
    // shape's box covers (a pixel-by-pixel search of every shape took a large part of the load).
    enum : std::uint8_t { Other = 0, Building = 1, Road = 2 };
    // Remembers what was painted where later steps depend on it: the park spares buildings, and
    // crossings need a road. Colours alone would be a poor test for that.
    std::vector<std::uint8_t> kind(n, Other);
    // The plane is turned half round: u grows toward -x, v toward -z.
    const float step = worldSize / static_cast<float>(pixels);
    // With centre 0, worldSize 1000 and 100 pixels, column 0 is at x = (0.5 - 0.005) * 1000 = 495
    // and column 99 at -495.
    auto worldX = [&](int i) { return centre.x + (0.5f - (i + 0.5f) / pixels) * worldSize; };
    auto worldZ = [&](int j) { return centre.z + (0.5f - (j + 0.5f) / pixels) * worldSize; };
    // The inverse of worldX: in the same example x = 495 gives floor(-49.5 + 50) = 0. The result
    // is not clamped, so overBox has to do that before it is used as an index.
    auto column = [&](float x) { return static_cast<int>(std::floor((centre.x - x) / step + pixels * 0.5f)); };
    auto row = [&](float z) { return static_cast<int>(std::floor((centre.z - z) / step + pixels * 0.5f)); };
    // Calls paint(index, x, z) for every pixel whose centre may lie in the box (a pixel's margin
    // round it: the caller's own test decides).
    auto overBox = [&](float minX, float minZ, float maxX, float maxZ, auto&& paint) {
        // Columns fall as x grows, so maxX gives the first one. In a 100 pixel picture with 10
        // units to a pixel, a box from x = 100 to 120 gives columns 38 to 40, widened to 37 to 41.
        // For a box wholly off the picture the first index ends up above the last and nothing is
        // painted.
        const int i0 = std::max(0, column(maxX) - 1), i1 = std::min(pixels - 1, column(minX) + 1);
        const int j0 = std::max(0, row(maxZ) - 1), j1 = std::min(pixels - 1, row(minZ) + 1);
        for (int j = j0; j <= j1; ++j) {
            const float z = worldZ(j);
            for (int i = i0; i <= i1; ++i) paint(static_cast<std::size_t>(j) * pixels + i, worldX(i), z);
        }
    };
    const float h = city::HalfSize;
    const bool ring = ringHalfSize > 0;
    if (ring) {
        // The ring around the city: land to the north, east and west, the sea to the south.
        const float r = ringHalfSize;
        // Corners are minX, minZ, maxX, maxZ. The north strip takes both northern corners of the
        // ring; the east and west strips fill only the city's own depth, from -h to h. The
        // southern corners belong to the sea below.
        const city::Rect grounds[] = {{-r, h, r, r}, {h, -h, r, h}, {-r, -h, -h, h}};
        for (const city::Rect& g : grounds)
            overBox(g.minX, g.minZ, g.maxX, g.maxZ, [&](std::size_t k, float x, float z) {
                if (g.Contains(x, z)) out[k] = land;
            });
        overBox(-r, -r, r, -h, [&](std::size_t k, float x, float z) {
            if (x >= -r && x <= r && z >= -r && z < -h) out[k] = water;
        });
    }
    // Lays one plinth colour under the whole city first, so that gaps between the blocks do not
    // show the ring or the background.
    overBox(-h, -h, h, h, [&](std::size_t k, float x, float z) {
        if (x >= -h && x <= h && z >= -h && z <= h) out[k] = plinth;
    });
    overBox(layout.water.minX, layout.water.minZ, layout.water.maxX, layout.water.maxZ, [&](std::size_t k, float x, float z) {
        if (layout.water.Contains(x, z)) out[k] = water;
    });
    // The sea south of the quay: the city's own strip where the ring's land runs beside it.
    const float seaMinX = ring ? -h : centre.x - worldSize, seaMaxX = ring ? h : centre.x + worldSize;
    // Without a ring the sea is asked for a whole worldSize from the centre, twice as far as the
    // picture reaches, so it runs off the edge and overBox clips it. With a ring it stops at the
    // ring's southern limit.
    const float seaMinZ = ring ? -ringHalfSize : centre.z - worldSize;
    overBox(seaMinX, seaMinZ, seaMaxX, city::QuayEdgeZ, [&](std::size_t k, float x, float z) {
        if (z < city::QuayEdgeZ && z >= seaMinZ && x >= seaMinX && x <= seaMaxX) out[k] = water;
    });
    // The first block that holds a pixel gives its ground and buildings: drawn last to first.
    for (auto b = layout.blocks.rbegin(); b != layout.blocks.rend(); ++b) {
        const city::Rect& p = b->plinth;
        const Color ground = b->kind == city::BlockKind::Park ? park : b->kind == city::BlockKind::Plaza ? plaza : plinth;
        overBox(p.minX, p.minZ, p.maxX, p.maxZ, [&](std::size_t k, float x, float z) {
            if (!p.Contains(x, z)) return;
            out[k] = ground;
            // An overlapping block painted earlier may have left Building here. Clearing it keeps
            // the park step from sparing a pixel that now shows bare ground.
            kind[k] = Other;
        });
        for (const city::Building& bd : b->buildings) {
            const float hx = bd.size.x / 2, hz = bd.size.z / 2;
            overBox(bd.center.x - hx, bd.center.z - hz, bd.center.x + hx, bd.center.z + hz, [&](std::size_t k, float x, float z) {
                // A building is also held to its own block's plinth, so any part that overhangs is
                // not drawn over a neighbour.
                if (!p.Contains(x, z) || std::fabs(x - bd.center.x) > hx || std::fabs(z - bd.center.z) > hz) return;
                out[k] = building;
                kind[k] = Building;
            });
        }
    }
    const city::Rect& pk = layout.park;
    overBox(pk.minX, pk.minZ, pk.maxX, pk.maxZ, [&](std::size_t k, float x, float z) {
        if (pk.Contains(x, z) && kind[k] != Building) out[k] = park;
    });
    // A lane runs a half width past both junctions, so crossing roads fill the whole corner: ends
    // at 0 and 100 with a half width of 6 would give -6 to 106. The box is built from a's low side
    // to b's high side, so a must be the end with the smaller coordinate and both ends must lie on
    // one line.
    for (const auto& s : layout.segments) {
        const Vector3 a = layout.junctions[static_cast<std::size_t>(s.a)].position;
        const Vector3 b = layout.junctions[static_cast<std::size_t>(s.b)].position;
        const float r = city::RoadHalfWidth;
        const city::Rect lane = s.alongX ? city::Rect{a.x - r, a.z - r, b.x + r, a.z + r} : city::Rect{a.x - r, a.z - r, a.x + r, b.z + r};
        overBox(lane.minX, lane.minZ, lane.maxX, lane.maxZ, [&](std::size_t k, float x, float z) {
            if (!lane.Contains(x, z)) return;
            out[k] = road;
            kind[k] = Road;
        });
    }
    for (const city::Rect& c : layout.crossings)
        overBox(c.minX, c.minZ, c.maxX, c.maxZ, [&](std::size_t k, float x, float z) {
            // A crossing that reaches past the kerb is trimmed to the road. The pixel's kind stays
            // Road, so crossings may overlap.
            if (kind[k] == Road && c.Contains(x, z)) out[k] = crossing;
        });
    texture->SetPixels(out);
    texture->Apply();
    return texture;
}

// With ring set, the map uses the larger world size and texture and includes the land around the
// city; the rest of the setup is the same for both.
void BuildMiniMap(const city::Layout& layout, bool ring) {
    auto* space = GameObject::Create("MiniMapWorldSpace");
    space->SetLayer(Layers::MiniMap);
    space->transform()->SetPosition({0, M::PlaneY, 0});
    space->AddComponent<Game::UI::WorldSpaceForMiniMap>();

    auto* mapObject = GameObject::Create("MiniMap");
    auto* cameraObject = GameObject::Create("MiniMapCamera", mapObject->transform());
    cameraObject->transform()->SetLocalPosition({0, M::PlaneY + M::CameraHeight, 0});
    cameraObject->transform()->SetLocalRotation(engine::Quat::Euler(90, 0, 0));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->nearClipPlane = 1;
    // Twice the height puts the map's plane halfway through the camera's depth: at a height of 100
    // the camera sees from 1 to 200, with the plane at 100 and the marks just in front of it.
    camera->farClipPlane = M::CameraHeight * 2;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    // The same numbers as `outside` in DrawMapTexture. Change both together, so that the space
    // past the picture's edge goes on matching it.
    camera->backgroundColor = {0.12f, 0.14f, 0.18f, 1};
    camera->depth = 10;  // over the game view, under the HUD

    auto* map = mapObject->AddComponent<Game::UI::MiniMap>();
    map->MiniMapCamera = camera;
    map->WorldSpace = space->transform();
    // This one value sets both the plane's size and the area painted. If they differed, marks
    // would sit away from the streets they belong to.
    const float worldSize = ring ? M::RingWorldSize : M::WorldSize;
    map->WorldSpaceSize = {worldSize, worldSize};
    map->MapTexture = ring ? DrawMapTexture(layout, Vector3(0), worldSize, M::RingTextureSize, city::RingHalfSize)
                           : DrawMapTexture(layout, Vector3(0), worldSize, M::TextureSize);
    // Lit by nothing down there: the picture shows as drawn.
    map->emessiveColor = {1, 1, 1, 0.9f};
    // Both marks are children of the space, so their positions are relative to it, and at this
    // scale they are 40 world units across.
    map->PlayerMark = MapSprite("PlayerMark", space->transform(), Sprites().arrow, {0.2f, 0.9f, 1, 1}, 40);
    map->UserMark = MapSprite("UserMark", space->transform(), Sprites().pin, {1, 0.3f, 0.3f, 1}, 40);
}

RectTransform* BuildFullMapView(RectTransform& parent, Vector2 offset, Vector2 inset) {
    // The caller has to hand the returned rectangle to the map: BuildMiniMapHud sets it as
    // FullMapView, and BuildMetro adds its own to OtherFullMapViews.
    RectTransform* area = Rect("Map", &parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, offset, inset);
    // The map camera's picture (its texture is the map's while full screen).
    area->gameObject()->AddComponent<engine::RawImage>();
    Frame(area, 4, {0.9f, 0.9f, 0.95f, 0.95f});
    auto* pad = area->gameObject()->AddComponent<Game::UI::TouchPadForUserMark>();
    pad->MainRect = area;
    area->gameObject()->AddComponent<Game::UI::ZoomPinch>();
    auto* scroll = area->gameObject()->AddComponent<Game::TouchPad>();
    // Drags are reported under these two axis names, so code that scrolls the map has to read
    // exactly the same strings.
    scroll->HorizontalAxisName = "Horizontal_Map";
    scroll->VerticalAxisName = "Vertical_Map";
    scroll->ControlType = Game::ControlStyle::Look;
    return area;
}

// Needs both the HUD's game node and a map, and adds nothing if either is missing, so there is no
// half-built corner.
void BuildMiniMapHud(GameObject& target) {
    GameObject* game = GameObject::Find("UI/Canvas/Game");
    Game::UI::MiniMap* map = FindMap();
    if (!game || !map) return;
    // The click handlers below live as long as their buttons, so they capture a handle they can
    // test rather than the bare pointer.
    const engine::Ptr<Game::UI::MiniMap> mapHandle(map);

    // The corner: on the right below the row of the vehicle buttons (get out, transform), above
    // the aim button.
    RectTransform* corner = Rect("MiniMap", game->transform(), {1, 1}, {1, 1}, {1, 1}, {-16, -166}, {M::CornerSize, M::CornerSize});
    // Alpha 0 lets the map camera's picture show through, while the raycast flag still makes the
    // whole square take the tap that opens the full map.
    auto* cornerImage = Picture(corner, Sprites().hudWhite, {1, 1, 1, 0}, true);
    Frame(corner, 3, {0.9f, 0.9f, 0.95f, 0.9f});
    // The pivot is at the middle of the bottom edge, where the cone's tip is. The tip therefore
    // sits on the player's icon, and turning the rectangle swings the view around it.
    RectTransform* cone = Rect("VisibleArea", corner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {90, 90});
    Picture(cone, Sprites().hudCone, {1, 1, 1, 0.18f}, false);
    RectTransform* playerIcon = Rect("PlayerIcon", corner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {26, 26});
    Picture(playerIcon, Sprites().hudArrow, {0.2f, 0.9f, 1, 1}, false);
    auto* open = corner->gameObject()->AddComponent<engine::Button>();
    open->SetTargetGraphic(cornerImage);
    corner->gameObject()->AddComponent<engine::KeyShortcut>()->Keys = {engine::KeyCode::I};

    // The full map: a panel of its own over the HUD, the mouse free while it shows.
    RectTransform* full = Rect("FullMap", game->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    CoverHud(*full->gameObject());
    Picture(full, Sprites().hudWhite, {0.05f, 0.06f, 0.08f, 0.6f}, true);
    full->gameObject()->AddComponent<engine::NeedsPointer>();
    // Low enough that the close button above its right end stays clear of its frame.
    RectTransform* area = BuildFullMapView(*full, {0, -30}, {-160, -120});
    // Its lower edge is 16 + 56 = 72 below the panel's top, while the map's frame starts at 60 +
    // 30 = 90. Changing the map's offset or inset, or the button's size, has to keep that gap.
    engine::Button* close = TextButton("Close", full, {1, 1}, {-24, -16}, {150, 56}, "Close");
    close->gameObject()->AddComponent<engine::KeyShortcut>()->Keys = {engine::KeyCode::I};
    close->gameObject()->AddComponent<Game::BackButton>();
    full->gameObject()->SetActive(false);

    const engine::Ptr<GameObject> fullPanel(full->gameObject());
    // The panel and the map's size are switched together here and in the close handler. With one
    // of the two calls left out, the map would be set for one view while the other is on screen.
    open->onClick.Add([mapHandle, fullPanel] {
        if (!mapHandle || !fullPanel) return;
        fullPanel->SetActive(true);
        mapHandle->ChangeMapSize(true);
    });
    close->onClick.Add([mapHandle, fullPanel] {
        if (!mapHandle || !fullPanel) return;
        fullPanel->SetActive(false);
        mapHandle->ChangeMapSize(false);
    });

    map->SetTarget(&target);
    map->CornerView = corner;
    map->FullMapView = area;
    map->PlayerIcon = playerIcon;
    map->VisibleAreaImage = cone;
}

// Adds a new component on each call without looking for an earlier one, so call it once per
// object. Without a map the object is left as it was.
void AddMapMark(GameObject& object, MapMarkKind kind) {
    if (!FindMap()) return;
    auto* mark = object.AddComponent<Game::UI::MarkForMiniMap>();
    const MapSprites& s = Sprites();
    // Fields a case does not set keep the component's own defaults, such as the siren's colour and
    // the car's layer. Only the two quest kinds get an arrow image. Layers rise from pick-ups at 1
    // through quests, quest targets and sirens to the metro's 5.
    switch (kind) {
        case MapMarkKind::Quest:
            mark->IconImage = s.disc;
            mark->ArrowImage = s.arrow;
            mark->ArrowScale = ArrowSize;
            mark->Color = {0.3f, 1, 0.4f, 1};
            mark->SortLayer = 2;
            break;
        case MapMarkKind::QuestTarget:
            mark->IconImage = s.disc;
            mark->ArrowImage = s.arrow;
            mark->ArrowScale = ArrowSize;
            mark->Color = {1, 0.85f, 0.1f, 1};
            mark->SortLayer = 3;
            break;
        case MapMarkKind::PickUp:
            mark->IconImage = s.diamond;
            mark->Color = {1, 0.6f, 0.9f, 1};
            mark->IconScale = 14;
            mark->SortLayer = 1;
            break;
        case MapMarkKind::Car:
            mark->IconImage = s.box;
            mark->Color = {0.85f, 0.85f, 1, 1};
            mark->IconScale = 9;
            break;
        case MapMarkKind::Siren:
            mark->IconImage = s.disc;
            mark->IconScale = 12;
            mark->SortLayer = 4;
            break;
    }
}

// Returns null when there is no map, and BuildMetro stores the result in the station as it comes,
// so a station's MetroMark can be null.
Game::UI::MetroMarkForMiniMap* AddMetroMark(GameObject& object, engine::Behaviour& station) {
    if (!FindMap()) return nullptr;
    auto* mark = object.AddComponent<Game::UI::MetroMarkForMiniMap>();
    mark->MainMetro = &station;
    mark->IconImage = Sprites().metroSign;
    // BuildMetro gives the panel this same constant as its NormalScale, so the two must go on
    // sharing it for the icons' normal size to agree.
    mark->IconScale = M::MetroIconScale;
    // Over every other mark: the taps' rays meet the stations first.
    mark->SortLayer = 5;
    return mark;
}

// BuildMetro hands both sprites to its panel: the ring and bar as the ordinary map's icon, the
// disc with a hole for choosing a station.
std::shared_ptr<engine::Sprite> MetroMapSprite(bool inMetro) { return inMetro ? Sprites().metroStop : Sprites().metroSign; }

// Quest marks are only given new values, so repeating that part changes nothing, but the pick-ups
// gain a component each time. Run it once, after the quest marks and pick-up anchors exist, since
// a missing node is passed over silently.
void BuildMapMarks() {
    if (!FindMap()) return;
    const MapSprites& s = Sprites();
    // The quest marks exist already (the hub switches them); they get their looks.
    auto looks = [&](Game::UI::MarkForMiniMap* mark, bool target) {
        // GetComponent finds nothing when the target object has no mark.
        if (!mark) return;
        mark->IconImage = s.disc;
        mark->ArrowImage = s.arrow;
        mark->ArrowScale = ArrowSize;
        mark->SortLayer = target ? 3.0f : 2.0f;
        // The target mark keeps the colour it already has. The other values repeat those in
        // AddMapMark's quest cases, so a change of look belongs in both places.
        if (!target) mark->Color = {0.3f, 1, 0.4f, 1};
    };
    // The true argument takes in inactive marks as well; those switched off at this moment would
    // otherwise appear later without an icon.
    if (GameObject* marks = GameObject::Find(std::string(Quests::MarksList)))
        for (auto* mark : marks->GetComponentsInChildren<Game::UI::MarkForMiniMap>(true)) looks(mark, false);
    if (GameObject* target = GameObject::Find("QuestTargetMark")) looks(target->GetComponent<Game::UI::MarkForMiniMap>(), true);
    // AddMapMark puts a component on the spot itself and creates no child object, so the list of
    // children being walked does not change.
    if (GameObject* points = GameObject::Find("Anchors/PickUps"))
        for (engine::Transform* spot : points->transform()->children()) AddMapMark(*spot->gameObject(), MapMarkKind::PickUp);
}

}  // namespace content
