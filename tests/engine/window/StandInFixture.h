#pragma once
// A frame drawn twice, with the meshes' coarser stand-ins and with every mesh whole, for tests
// that compare the two pictures; the stand-ins are on again after each test.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderAll.h"

namespace window_test {

template <class Base>
class StandInTest : public Base {
protected:
    void TearDown() override {
        engine::SetMeshDetailLevels(true);
        Base::TearDown();
    }

    // [0] drawn with the stand-ins, [1] with every mesh whole.
    struct Pictures {
        std::vector<std::uint8_t> pixels[2];
        int coarser[2] = {};    // instances drawn with a stand-in
        int triangles[2] = {};  // opaque triangles handed to the vertex stage
    };
    // `keep(whole)` is called once each frame is read, to keep it for a look.
    Pictures DrawBothWays(const std::function<void(bool whole)>& keep) {
        Pictures p;
        for (int whole = 0; whole < 2; ++whole) {
            engine::SetMeshDetailLevels(whole == 0);
            this->Draw();
            p.pixels[whole] = this->Pixels();
            p.coarser[whole] = engine::RenderSystem::Get().frameStats.coarserInstances;
            p.triangles[whole] = engine::RenderSystem::Get().frameStats.triangles;
            keep(whole != 0);
        }
        return p;
    }

    const std::uint8_t* At(const std::vector<std::uint8_t>& px, int x, int y) {
        return &px[(static_cast<std::size_t>(y) * this->width() + x) * 4];
    }
    // The largest of the colour channels' differences between two pixels.
    static int Step(const std::uint8_t* a, const std::uint8_t* b) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a[c] - b[c]));
        return most;
    }
};

}  // namespace window_test
