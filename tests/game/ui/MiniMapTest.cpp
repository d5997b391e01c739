// The mini-map and its marks on a small map of their own: marks draw their icon or, out of the
// visible circle in the corner view, an arrow at its edge toward the object, measured from the
// map's target of the moment; the full map zooms within its bounds, keeps to its allowed circle,
// is pulled home when zooming out, and its touch pad sets the user mark after a still press.

#include <memory>

#include "engine/input/VirtualInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/core/MarkForMiniMap.h"
#include "game/ui/MiniMap.h"
#include "tests/game/ui/HudFixture.h"

namespace hud_test {
namespace {

using engine::Vector3;
using Game::UI::MarkForMiniMap;
using Game::UI::MiniMap;

std::shared_ptr<engine::Sprite> Square() {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    return engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4);
}

class MiniMapTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        space = GameObject::Create("WorldSpace");
        space->transform()->SetPosition({0, -1000, 0});
        auto* mapObject = GameObject::Create("MiniMap");
        auto* cameraObject = GameObject::Create("Camera", mapObject->transform());
        cameraObject->transform()->SetLocalPosition({0, -900, 0});
        cameraObject->transform()->SetLocalRotation(engine::Quat::Euler(90, 0, 0));
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->farClipPlane = 200;
        mapObject->SetActive(false);
        map = mapObject->AddComponent<MiniMap>();
        map->MiniMapCamera = camera;
        map->WorldSpace = space->transform();
        map->WorldSpaceSize = {1000, 1000};
        map->UserMark = GameObject::Create("UserMark", space->transform());
        map->PlayerMark = GameObject::Create("PlayerMark", space->transform());
        mapObject->SetActive(true);
        hero = GameObject::Create("Hero");
        map->SetTarget(hero);
    }

    MarkForMiniMap* Mark(Vector3 at, bool arrow = true) {
        auto* go = GameObject::Create("Marked");
        go->transform()->SetPosition(at);
        go->SetActive(false);
        auto* mark = go->AddComponent<MarkForMiniMap>();
        mark->IconImage = Square();
        if (arrow) mark->ArrowImage = Square();
        go->SetActive(true);
        return mark;
    }
    static bool Shown(GameObject* go) { return go && go->activeSelf(); }

    GameObject* space = nullptr;
    GameObject* hero = nullptr;
    engine::Camera* camera = nullptr;
    MiniMap* map = nullptr;
};

TEST_F(MiniMapTest, CreatedWithItsPlaneOnTheMapLayerAndTheCornerSize) {
    EXPECT_FLOAT_EQ(camera->orthographicSize, 120);
    EXPECT_EQ(camera->cullingMask, 1u << 21);
    GameObject* plane = map->MapPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->layer(), 21);
    EXPECT_NEAR(plane->transform()->position().y, -1000, 1e-3f);
    EXPECT_NEAR(plane->transform()->lossyScale().x, 100, 1e-3f);
    EXPECT_NEAR(plane->transform()->eulerAngles().y, 180, 1e-2f);
    EXPECT_FALSE(map->PlayerMark->activeSelf());
}

TEST_F(MiniMapTest, AMarkCreatedBeforeTheMapFails) {
    engine::DestroyImmediate(map->gameObject());
    auto* go = GameObject::Create("Early");
    go->AddComponent<MarkForMiniMap>();
    EXPECT_TRUE(log.ContainsPrefix(engine::LogLevel::Exception, "MiniMap is not initialized"));
    EXPECT_EQ(go->GetComponent<MarkForMiniMap>()->Icon(), nullptr);
}

// The icon lies on the map layer above the plane, follows its object, and the arrow stands at
// the circle's edge toward the object while the object is out of the corner's circle.
TEST_F(MiniMapTest, AFarMarkInTheCornerShowsItsArrowAtTheCircleAndFullScreenItsIcon) {
    MarkForMiniMap* mark = Mark({200, 0, 0});
    Frame();
    ASSERT_NE(mark->Icon(), nullptr);
    EXPECT_EQ(mark->Icon()->layer(), 21);
    EXPECT_NEAR(mark->Icon()->transform()->position().y, -1000 + 1, 1e-3f);
    ASSERT_NE(mark->Arrow(), nullptr);
    EXPECT_TRUE(Shown(mark->Arrow()));
    EXPECT_FALSE(Shown(mark->Icon()));
    const Vector3 arrowAt = mark->Arrow()->transform()->position();
    EXPECT_NEAR(arrowAt.x, 107, 1e-2f);
    EXPECT_NEAR(arrowAt.z, 0, 1e-2f);

    map->ChangeMapSize(true);
    Frame();
    EXPECT_TRUE(Shown(mark->Icon()));
    EXPECT_FALSE(Shown(mark->Arrow()));
    EXPECT_NEAR(mark->Icon()->transform()->localScale().x, 20 + 550.0f / 8, 1e-3f) << "icons grow with the full map's size";
    EXPECT_TRUE(map->PlayerMark->activeSelf());

    // A near object shows its icon in the corner, and it follows the object.
    map->ChangeMapSize(false);
    mark->transform()->SetPosition({50, 0, 30});
    Frame();
    EXPECT_TRUE(Shown(mark->Icon()));
    EXPECT_FALSE(Shown(mark->Arrow()));
    EXPECT_NEAR(mark->Icon()->transform()->position().x, 50, 1e-3f);
    EXPECT_NEAR(mark->Icon()->transform()->position().z, 30, 1e-3f);
}

TEST_F(MiniMapTest, TheArrowLimitWithoutFullMapArrow) {
    struct Case {
        float distance;
        bool arrow;
    };
    for (Case c : {Case{400, false}, Case{200, true}, Case{100, false}}) {
        MarkForMiniMap* mark = Mark({0, 0, c.distance});
        mark->FullMapArrow = false;
        mark->NotFullMapVisibleRange = 300;
        Frame();
        EXPECT_EQ(Shown(mark->Arrow()), c.arrow) << c.distance;
        EXPECT_EQ(Shown(mark->Icon()), !c.arrow) << c.distance;
        engine::DestroyImmediate(mark->gameObject());
    }
}

// Marks measure from the map's current target every frame, and without one draw no arrow.
TEST_F(MiniMapTest, MarksMeasureFromTheTargetOfTheMoment) {
    MarkForMiniMap* mark = Mark({300, 0, 0});
    Frame();
    EXPECT_TRUE(Shown(mark->Arrow()));
    auto* car = GameObject::Create("Car");
    car->transform()->SetPosition({280, 0, 0});
    map->SetTarget(car);
    Frame();
    EXPECT_FALSE(Shown(mark->Arrow())) << "20 units from the new target";
    EXPECT_TRUE(Shown(mark->Icon()));
    map->SetTarget(hero);
    Frame();
    EXPECT_TRUE(Shown(mark->Arrow()));
    map->SetTarget(nullptr);
    Frame();
    EXPECT_FALSE(Shown(mark->Arrow())) << "no target, no arrow";
    // A hidden mark changes nothing of what shows, and is transparent.
    map->SetTarget(hero);
    mark->HideIcon();
    Frame();
    EXPECT_FALSE(mark->Drawing());
    EXPECT_EQ(mark->IconRenderer()->color.a, 0);
}

TEST_F(MiniMapTest, TheCornerFollowsTheTargetAndTheFullMapZoomsWithinItsBounds) {
    hero->transform()->SetPosition({40, 3, -70});
    Frame();
    EXPECT_NEAR(map->transform()->position().x, 40, 1e-3f);
    EXPECT_NEAR(map->transform()->position().y, 0, 1e-3f);
    EXPECT_NEAR(map->transform()->position().z, -70, 1e-3f);

    map->ChangeMapSize(true);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 550);
    // Zooming in stops at the smallest size, zooming out at half the width + 1000.
    engine::VirtualInput::SetAxis("MapZoom", -100);
    Frames(5);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 250);
    engine::VirtualInput::SetAxis("MapZoom", 100);
    Frames(30);
    EXPECT_FLOAT_EQ(camera->orthographicSize, map->LargestSize());
    EXPECT_FLOAT_EQ(map->LargestSize(), 1500);
    engine::VirtualInput::SetAxis("MapZoom", 0);
    map->ChangeMapSize(false);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 120);
    EXPECT_FALSE(map->PlayerMark->activeSelf());
}

TEST_F(MiniMapTest, ScrollingStaysInTheAllowedCircleAndZoomingOutPullsTheMapHome) {
    map->SetTarget(nullptr);
    map->transform()->SetPosition({0, 0, 0});
    map->SetTarget(hero);
    map->ChangeMapSize(true);  // size 550: the allowed circle's radius is 1500 - 550 = 950
    // Pad right: the view moves left (s = -axis x 2 x size per frame).
    engine::VirtualInput::SetAxis("Horizontal_Map", -0.1f);  // 110 per frame toward +x
    Frames(8);
    EXPECT_NEAR(map->transform()->position().x, 880, 1e-2f);
    Frames(3);
    EXPECT_NEAR(map->transform()->position().x, 880, 1e-2f) << "the next step would leave the circle";
    engine::VirtualInput::SetAxis("Horizontal_Map", 0);
    // Zooming out while at the edge pulls the map toward the centre by the zoom step.
    engine::VirtualInput::SetAxis("MapZoom", 10);  // z = 100; radius shrinks to 1500 - 650 = 850
    Frame();
    EXPECT_NEAR(map->transform()->position().x, 780, 1e-2f);
    engine::VirtualInput::SetAxis("MapZoom", 0);
}

TEST_F(MiniMapTest, AStillLongPressOnTheFullMapSetsTheUserMarkAndMovingCancelsIt) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* area = MakeRect("FullMap", canvas, {240, 60, 800, 600});
    auto* pad = area->gameObject()->AddComponent<Game::UI::TouchPadForUserMark>();
    pad->MainRect = area;
    map->ChangeMapSize(true);
    Frame();

    // Moved 11 pixels: cancelled, nothing placed.
    script->TouchBegin(0, {640, 360});
    Frame();
    script->TouchMove(0, {651, 360});
    Frames(120);
    EXPECT_FALSE(map->UserMark->activeSelf());
    script->TouchEnd(0);
    Frame();

    // Held still for 100 frames (0.01 a frame up to 1), 100 pixels right and 50 up of the centre: the mark lands on the
    // plane below that point (550 x 2 world units over the rectangle's 600 pixels).
    script->TouchBegin(0, {740, 410});
    Frames(96);
    EXPECT_FALSE(map->UserMark->activeSelf());
    Frames(5);
    ASSERT_TRUE(map->UserMark->activeSelf());
    const Vector3 at = map->UserMark->transform()->position();
    const float perPixel = 2 * 550.0f / 600;
    EXPECT_NEAR(at.x, map->transform()->position().x + 100 * perPixel, 0.5f);
    EXPECT_NEAR(at.z, map->transform()->position().z + 50 * perPixel, 0.5f);
    EXPECT_NEAR(at.y, -1000, 0.01f);
    script->TouchEnd(0);
    Frame();
}

TEST_F(MiniMapTest, ThePinchWritesTheChangeOfTheFingersDistanceAndLeavesTheWheelsValue) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* area = MakeRect("FullMap", canvas, {240, 60, 800, 600});
    auto* pinch = area->gameObject()->AddComponent<Game::UI::ZoomPinch>();
    Frame();
    // Another writer (the desktop's wheel) sets the zoom for this frame before the updates.
    engine::VirtualInput::SetAxis("MapZoom", 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(engine::VirtualInput::GetAxis("MapZoom"), 0.5f) << "an idle pinch does not wipe it";

    engine::VirtualInput::SetAxis("MapZoom", 0);
    script->TouchBegin(0, {500, 300});
    script->TouchBegin(1, {700, 300});
    Frame();
    EXPECT_TRUE(pinch->touching);
    script->TouchMove(0, {520, 300});
    script->TouchMove(1, {680, 300});
    Frame();
    EXPECT_FLOAT_EQ(engine::VirtualInput::GetAxis("MapZoom"), 40) << "pinching together zooms out";
    script->TouchEnd(0);
    script->TouchEnd(1);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(engine::VirtualInput::GetAxis("MapZoom"), 0) << "the pinch's last value is taken back";
}

// A tap on the full map reaches the metro mark its ray meets; the map's target resets to the body.
TEST_F(MiniMapTest, ATapReachesTheMarkItsRayMeets) {
    auto* station = GameObject::Create("Station");
    station->transform()->SetPosition({30, 0, 0});
    station->SetActive(false);
    auto* mark = station->AddComponent<Game::UI::MetroMarkForMiniMap>();
    mark->IconImage = Square();
    station->SetActive(true);
    int taps = 0;
    Game::UI::MetroMarkForMiniMap::SetTapHandler([&](Game::UI::MetroMarkForMiniMap& m) {
        if (&m == mark) ++taps;
    });
    Frames(2);
    map->MarkOnClick({30, 0, 0});
    EXPECT_EQ(taps, 1);
    map->MarkOnClick({-60, 0, 0});
    EXPECT_EQ(taps, 1) << "the plane has no mark";
    Game::UI::MetroMarkForMiniMap::SetTapHandler(nullptr);
    mark->SetCurrent();
    EXPECT_EQ(mark->IconColor(), engine::Color(2, 0.92156863f, 0.015686275f, 2));
    mark->Select();
    EXPECT_EQ(mark->IconColor(), engine::Color::green());
}

// The snapshot tool needs the world rectangle's marker, and a snapshot that stored nothing leaves
// the map's picture as it was.
TEST_F(MiniMapTest, TheSnapshotToolNeedsTheWorldSpaceAndKeepsThePictureItCouldNotTake) {
    auto* tool = GameObject::Create("Snapshots")->AddComponent<Game::UI::SnapShotForMiniMap>();
    tool->CreateNewMinimapSnapshot();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not find world space!"));
    auto picture = std::make_shared<engine::Texture2D>(8, 8);
    map->MapTexture = picture;
    space->AddComponent<Game::UI::WorldSpaceForMiniMap>();
    tool->CreateNewMinimapSnapshot({256, 256});
    EXPECT_EQ(map->MapTexture, picture);
    Frame();
    EXPECT_EQ(space->transform()->Find("SnapshotCamera"), nullptr) << "its camera is gone";
    const std::string name = Game::UI::SnapShotForMiniMap::SnapshotName(1024, 512);
    EXPECT_NE(name.find("MapSnapshot_"), std::string::npos);
    EXPECT_NE(name.find("_1024x512_"), std::string::npos);
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
}

}  // namespace
}  // namespace hud_test
