// The 3-D pass drawn in a real window and read back.

#include <cmath>

#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

class SceneDraw : public WindowTest {};

TEST_F(SceneDraw, ARedBoxInFrontOfTheCameraOnABlueClear) {
    MakeCamera(Color::blue());
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::red()), {0, 0, 5});
    Draw();
    EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color::red()));
    EXPECT_TRUE(Near(PixelAt(2, 2), Color::blue()));
    EXPECT_TRUE(Near(PixelAt(width() - 3, height() - 3), Color::blue()));
}

}  // namespace
}  // namespace window_test
