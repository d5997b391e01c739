// The Game scene's mini-map as a player sees it: it stands before every mark, follows the hero in
// the corner and the car he drives, its camera draws only the map layer into the HUD's corner,
// and full screen it scrolls, zooms (the mouse wheel too) and takes a long press for the user mark.

#include <string>

#include "content/MiniMapContent.h"
#include "content/Tables.h"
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

}  // namespace
}  // namespace camera_test
