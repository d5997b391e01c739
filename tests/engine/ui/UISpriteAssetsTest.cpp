// UI sprites by resource path: a sprite made in code and registered wins over a file, a file is
// cut whole, and a path with neither gives none with the loader's warning.

#include <memory>

#include "engine/platform/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/UISpriteAssets.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

TEST(UISpriteAssets, RegisteredSpritesWinFilesAreCutWholeAndMissingOnesAreNone) {
    LogCapture log;
    const auto fromFile = UISpriteAssets::Load("MobileResources/ButtonFire");
    const auto asset = Resources::LoadSprite("MobileResources/ButtonFire");
    ASSERT_TRUE(fromFile && asset);
    EXPECT_EQ(fromFile->texturePath, "MobileResources/ButtonFire");
    EXPECT_EQ(fromFile->name, "ButtonFire");
    EXPECT_EQ(fromFile->rect, Rect(0, 0, static_cast<float>(asset->width), static_cast<float>(asset->height)));
    EXPECT_EQ(fromFile->texture, nullptr);

    auto made = std::make_shared<UISprite>();
    made->texture = std::make_shared<Texture2D>(4, 4);
    UISpriteAssets::Register("MobileResources/ButtonFire", made);
    EXPECT_EQ(UISpriteAssets::Load("MobileResources/ButtonFire"), made);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    EXPECT_EQ(UISpriteAssets::Load("My/Textrues/99"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Resources: no sprite \"My/Textrues/99\""));
}

}  // namespace
}  // namespace ui_test
