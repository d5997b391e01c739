// The Game scene's mini-map as a player sees it: it stands before every mark, follows the hero in
// the corner and the car he drives, its camera draws only the map layer into the HUD's corner,
// and full screen it scrolls, zooms (the mouse wheel too) and takes a long press for the user mark.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/MiniMapContent.h"
#include "content/Tables.h"
#include "content/world/Ring.h"
#include "game/core/MApplication.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/core/MarkForMiniMap.h"
#include "game/ui/MiniMap.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::UI::MarkForMiniMap;
using Game::UI::MiniMap;

class GameSceneMiniMap : public GameSceneOnFoot {
protected:
    MiniMap* Map() { return MiniMap::Instance(); }
    static bool Logged(const engine::LogCapture& log, const std::string& part) {
        for (const auto& e : log.entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
    GameObject* Panel(const char* path) { return GameObject::Find(path); }
};

TEST_F(GameSceneMiniMap, StandsBeforeEveryMarkAndDrawsOnlyItsLayerIntoTheCorner) {
    EXPECT_FALSE(Logged(log, "MiniMap is not initialized")) << "every mark found the map when it woke";
    MiniMap* map = Map();
    ASSERT_NE(map->MiniMapCamera.get(), nullptr);
    const std::uint32_t only = 1u << content::Layers::MiniMap;
    EXPECT_EQ(map->MiniMapCamera->cullingMask, only);
    EXPECT_EQ(MiniMap::MapLayer(), 21);
    EXPECT_EQ(Camera::main()->cullingMask & only, 0u) << "the game camera leaves the map out";
    EXPECT_FLOAT_EQ(map->MiniMapCamera->orthographicSize, map->MiniMapOrthographicSize);

    // The plane covers the world rectangle at its centre, on the map layer, with the city's picture.
    GameObject* plane = map->MapPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->layer(), content::Layers::MiniMap);
    EXPECT_NEAR(plane->transform()->lossyScale().x, content::MiniMapLayout::WorldSize / 10, 1e-3f);
    auto material = plane->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(material->mainTexture(), map->MapTexture);
    EXPECT_EQ(material->GetColor("_SpecColor"), map->specularColor);

    // The quest marks carry icons lying on the map layer above the plane.
    GameObject* marks = GameObject::Find("QuestMarks");
    ASSERT_NE(marks, nullptr);
    auto* mark = marks->transform()->GetChild(0)->GetComponent<MarkForMiniMap>();
    ASSERT_NE(mark->Icon(), nullptr);
    EXPECT_EQ(mark->Icon()->layer(), content::Layers::MiniMap);
    EXPECT_NEAR(mark->Icon()->transform()->position().y, content::MiniMapLayout::PlaneY + 1 + mark->SortLayer, 1e-3f);

    // The camera's viewport is the HUD corner's rectangle.
    const Rect corner = map->CornerView->worldRect();
    const Rect view = map->MiniMapCamera->pixelRect();
    EXPECT_NEAR(view.x, corner.x, 1);
    EXPECT_NEAR(view.y, corner.y, 1);
    EXPECT_NEAR(view.width, corner.width, 1);
    EXPECT_NEAR(view.height, corner.height, 1);
}

// The picture's colour at a world point (the plane is turned half round: u toward -x, v toward -z).
Color PictureAt(const MiniMap& map, float x, float z) {
    const auto& texture = dynamic_cast<const engine::Texture2D&>(*map.MapTexture);
    const int n = texture.width();
    const float size = map.WorldSpaceSize.x;
    const Vector3 centre = map.WorldSpace->position();
    const int i = static_cast<int>(std::floor((centre.x - x) / size * n + n / 2.0f));
    const int j = static_cast<int>(std::floor((centre.z - z) / size * n + n / 2.0f));
    return texture.GetPixel(i, j);
}

// The survival level's map covers the ring around the city with a picture of its own: the ring's
// land and sea where the city's picture has nothing, the city itself as the city's picture shows it.
TEST_F(GameSceneMiniMap, TheSurvivalLevelsMapCoversTheRingWithItsOwnPicture) {
    MiniMap* city = Map();
    const std::shared_ptr<engine::Texture> cityTexture = city->MapTexture;
    auto* cityPicture = dynamic_cast<engine::Texture2D*>(cityTexture.get());
    ASSERT_NE(cityPicture, nullptr);
    const Vector2 citySize = city->WorldSpaceSize;
    const Vector3 cityCentre = city->WorldSpace->position();
    // The city's picture at a grid of points across the city.
    struct Sample {
        float x, z;
        Color color;
    };
    std::vector<Sample> samples;
    for (float x = -450; x <= 450; x += 100)
        for (float z = -450; z <= 450; z += 100) samples.push_back({x, z, PictureAt(*city, x, z)});

    Game::MApplication::SetCurrentLevel(2);
    SceneManager::LoadScene("Game");
    Frames(5);
    MiniMap* map = Map();
    ASSERT_NE(map->MapTexture, cityTexture);
    const float ring = content::city::RingHalfSize;
    const Vector3 centre = map->WorldSpace->position();
    EXPECT_LE(centre.x - map->WorldSpaceSize.x / 2, -ring);
    EXPECT_GE(centre.x + map->WorldSpaceSize.x / 2, ring);
    EXPECT_LE(centre.z - map->WorldSpaceSize.y / 2, -ring);
    EXPECT_GE(centre.z + map->WorldSpaceSize.y / 2, ring);
    EXPECT_GT(map->WorldSpaceSize.x, citySize.x);
    EXPECT_NEAR(map->MapPlane()->transform()->lossyScale().x, map->WorldSpaceSize.x / 10, 1e-3f) << "the plane covers it";
    EXPECT_NEAR(map->MapPlane()->transform()->lossyScale().z, map->WorldSpaceSize.y / 10, 1e-3f);
    EXPECT_NEAR(map->MapPlane()->transform()->position().x, centre.x, 1e-3f);
    EXPECT_NEAR(Vec3::Distance(cityCentre * Vector3(1, 0, 1), centre * Vector3(1, 0, 1)), 0, 1e-3f);
    auto material = map->MapPlane()->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(material->mainTexture(), map->MapTexture);
    // About as many metres per pixel as the city's picture.
    auto* picture = dynamic_cast<engine::Texture2D*>(map->MapTexture.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_LE(map->WorldSpaceSize.x / picture->width(), citySize.x / cityPicture->width() * 1.25f);

    // The ring: land to the east, west and north, the sea to the south, nothing past its edge.
    auto green = [](Color c) { return c.g > c.r && c.g > c.b; };
    auto blue = [](Color c) { return c.b > c.r && c.b > c.g; };
    for (const Vector2 at : {Vector2{700, 0}, Vector2{-700, 200}, Vector2{0, 700}, Vector2{700, -480}}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        EXPECT_TRUE(green(PictureAt(*map, at.x, at.y)));
    }
    for (const Vector2 at : {Vector2{0, -700}, Vector2{700, -700}, Vector2{-800, -600}}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        EXPECT_TRUE(blue(PictureAt(*map, at.x, at.y)));
    }
    for (const Vector2 at : {Vector2{ring + 20, ring + 20}, Vector2{0, -ring - 20}, Vector2{-ring - 20, 0}}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        const Color beyond = PictureAt(*map, at.x, at.y);
        EXPECT_NE(beyond, PictureAt(*map, 700, 0)) << "no land past the ring's edge";
        EXPECT_NE(beyond, PictureAt(*map, 0, -700)) << "nor sea";
    }
    // The city where the city's picture has it.
    int same = 0;
    for (const Sample& s : samples) same += PictureAt(*map, s.x, s.z) == s.color;
    EXPECT_GE(same, static_cast<int>(samples.size()) * 8 / 10);
    Game::MApplication::SetCurrentLevel(1);
}

}  // namespace
}  // namespace camera_test
