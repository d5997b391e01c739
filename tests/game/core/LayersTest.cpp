// The game's layer table: numbers and masks by the layers' names, resolved once per world.

#include <array>
#include <string>

#include "engine/scene/Layers.h"
#include "game/core/Layers.h"
#include "tests/support/Fixtures.h"

namespace {

using Game::Layer;
using Game::Layers;

// The names are the process's: each test names the layers itself and puts back what it found.
class LayersTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int i = 0; i < 32; ++i) saved[i] = engine::LayerMask::LayerToName(i);
        engine::LayerMask::ResetNames();
    }
    void TearDown() override {
        for (int i = 0; i < 32; ++i) engine::LayerMask::SetLayerName(i, saved[i]);
        EngineTest::TearDown();
    }
    std::array<std::string, 32> saved;
};

TEST_F(LayersTest, EveryLayerReadsTheNumberAndMaskOfItsName) {
    engine::LayerMask::SetLayerName(0, "");  // the built-in "Default" moves to the top too
    for (int i = 0; i < static_cast<int>(Layer::Count); ++i)
        engine::LayerMask::SetLayerName(31 - i, Layers::Name(static_cast<Layer>(i)));
    for (int i = 0; i < static_cast<int>(Layer::Count); ++i) {
        const auto layer = static_cast<Layer>(i);
        SCOPED_TRACE(Layers::Name(layer));
        EXPECT_EQ(Layers::Number(layer), 31 - i);
        EXPECT_EQ(Layers::Mask(layer), 1u << (31 - i));
    }
    EXPECT_EQ(Layers::Character(), engine::LayerMask::NameToLayer("Character"));
    EXPECT_EQ(Layers::BigDynamic(), engine::LayerMask::NameToLayer("BigDynamic"));
    EXPECT_EQ(Layers::AmbiantSound(), engine::LayerMask::NameToLayer("AmbiantSound"));
}

TEST_F(LayersTest, AnUnnamedLayerReadsNoneUntilItIsNamed) {
    EXPECT_EQ(Layers::Water(), -1);
    EXPECT_EQ(Layers::Mask(Layer::Water), 0u);
    engine::LayerMask::SetLayerName(4, "Water");
    EXPECT_EQ(Layers::Water(), 4);
    EXPECT_EQ(Layers::Mask(Layer::Water), 1u << 4);
}

TEST_F(LayersTest, ANumberIsKeptForTheWorldAndResolvedAnewInTheNext) {
    engine::LayerMask::SetLayerName(7, "Character");
    EXPECT_EQ(Layers::Character(), 7);
    engine::LayerMask::SetLayerName(7, "");
    engine::LayerMask::SetLayerName(9, "Character");
    EXPECT_EQ(Layers::Character(), 7);

    engine::World::Reset();
    EXPECT_EQ(Layers::Character(), 9);
}

}  // namespace
