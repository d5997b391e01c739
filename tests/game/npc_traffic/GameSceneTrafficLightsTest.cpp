// The crossings' lights in the Game scene: the pack at the junction by the player's start runs
// its two lights mirrored on the game clock, each switching its corner posts' lamps and its
// stop-line blocks with the colour; lights far away stand switched off by the stash.

#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/time/Time.h"
#include "game/core/Layers.h"
#include "game/npc_traffic/TrafficLight.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Traffic::TrafficLight;
using Color = TrafficLight::TrafficLightColor;

class GameSceneTrafficLights : public GameSceneOnFoot {
protected:
    // The pack nearest the player.
    GameObject* NearestPack() const {
        GameObject* best = nullptr;
        const Vector3 at = player->transform()->position();
        auto* anchors = GameObject::Find("Anchors/TrafficLights");
        for (int k = 0; anchors && k < anchors->transform()->childCount(); ++k) {
            auto* pack = anchors->transform()->GetChild(k)->Find("TrafficLightsPack");
            if (!pack) continue;
            if (!best || Vec3::Distance(pack->position(), at) < Vec3::Distance(best->transform()->position(), at))
                best = pack->gameObject();
        }
        return best;
    }
    static std::vector<GameObject*> Blocks(TrafficLight* light) {
        std::vector<GameObject*> out;
        for (const auto& o : light->LightAndObjects[0].Objects)
            if (o->layer() == Game::Layers::Number(Game::Layer::TrafficPseudoObstacles)) out.push_back(o.get());
        return out;
    }
    // Each entry's lamps are on exactly while its colour is; the blocks stand on red and amber.
    static void ExpectObjectsFollow(TrafficLight* light, int step) {
        const Color c = light->currentTrafficLight;
        for (int k = 0; k < 3; ++k)
            for (const auto& o : light->LightAndObjects[static_cast<std::size_t>(k)].Objects) {
                if (o->layer() == Game::Layers::Number(Game::Layer::TrafficPseudoObstacles)) continue;
                ASSERT_EQ(o->activeSelf(), static_cast<int>(c) == k) << o->name() << " step " << step;
            }
        for (GameObject* b : Blocks(light))
            ASSERT_EQ(b->activeInHierarchy(), c == Color::Red || c == Color::Yellow) << "block, step " << step;
    }
};

TEST_F(GameSceneTrafficLights, JunctionLampsAndStopBlocksFollowTheMirroredCycle) {
    GameObject* pack = NearestPack();
    ASSERT_NE(pack, nullptr);
    auto* x = pack->transform()->Find("TrafficLightX")->gameObject()->GetComponent<TrafficLight>();
    auto* z = pack->transform()->Find("TrafficLightZ")->gameObject()->GetComponent<TrafficLight>();
    ASSERT_TRUE(x && z);
    ASSERT_TRUE(x->isActiveAndEnabled() && z->isActiveAndEnabled()) << "the stash switched the near lights on";
    EXPECT_NE(x->RedFirst, z->RedFirst);
    for (TrafficLight* light : {x, z}) {
        for (int k = 0; k < 3; ++k) EXPECT_GE(light->LightAndObjects[static_cast<std::size_t>(k)].Objects.size(), 2u) << "two posts' lamps";
        const auto blocks = Blocks(light);
        EXPECT_GE(blocks.size(), 1u);
        for (GameObject* b : blocks) EXPECT_NE(b->GetComponent<engine::BoxCollider>(), nullptr);
    }

    std::vector<Color> sequence{x->currentTrafficLight};
    for (int step = 0; step < 26 * 50; ++step) {
        Frame();
        const Color cx = x->currentTrafficLight, cz = z->currentTrafficLight;
        const Color opposite = cx == Color::Red ? Color::Green : cx == Color::Green ? Color::Red : cx;
        ASSERT_EQ(cz, opposite) << "step " << step;
        ASSERT_EQ(cx, x->PhaseAt(engine::Time::time()).color) << "step " << step;
        ExpectObjectsFollow(x, step);
        ExpectObjectsFollow(z, step);
        if (cx != sequence.back()) sequence.push_back(cx);
    }
    // A full walk there and back: Red and Green each reached from amber.
    ASSERT_GE(sequence.size(), 4u);
    for (std::size_t k = 1; k < sequence.size(); ++k)
        EXPECT_TRUE((sequence[k] == Color::Yellow) != (sequence[k - 1] == Color::Yellow)) << "amber between red and green, " << k;

    // Far from the player, the stash keeps lights off.
    int off = 0;
    for (auto* light : GameObject::Find("Anchors/TrafficLights")->GetComponentsInChildren<TrafficLight>(true))
        off += !light->gameObject()->activeSelf();
    EXPECT_GT(off, 0);
}

}  // namespace
}  // namespace camera_test
