// What a fight shows where a player looks, in the Game scene at the default preset: a blow on a
// civilian is a crime, and the police standing's bars fill on the HUD, on screen and under no
// other element.

#include <string>

#include "content/Npcs.h"
#include "engine/ui/UIAll.h"
#include "game/damage/HitEntity.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/StatusNPC.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

class GameSceneFightFeedback : public GameSceneBodyTest {
protected:
    static Rect WorldRect(RectTransform* rect) {
        const auto c = rect->GetWorldCorners();
        return Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
    }
    // The shown HUD graphics (not see-through) whose rects overlap the bar's, the bar's own
    // parts aside: what would be drawn over or under it.
    static std::string Overlapping(RectTransform* bar) {
        const Rect r = WorldRect(bar);
        std::string names;
        for (auto* g : FindObjectsOfType<Graphic>()) {
            if (!g->isActiveAndEnabled() || g->color().a < 0.05f || g->transform()->IsChildOf(bar)) continue;
            auto* rect = dynamic_cast<RectTransform*>(g->transform());
            if (!rect || !g->GetComponentInParent<Canvas>() || g->GetComponentInParent<Canvas>()->renderMode() != RenderMode::ScreenSpaceOverlay)
                continue;
            const Rect o = WorldRect(rect);
            if (o.x < r.x + r.width && r.x < o.x + o.width && o.y < r.y + r.height && r.y < o.y + o.height)
                names += g->gameObject()->name() + " ";
        }
        return names;
    }
    static bool OnScreen(RectTransform* rect) {
        const auto c = rect->GetWorldCorners();
        return c[0].x >= 0 && c[0].y >= 0 && c[2].x <= static_cast<float>(Screen::width()) && c[2].y <= static_cast<float>(Screen::height());
    }
};

TEST_F(GameSceneFightFeedback, ABlowOnACivilianFillsThePoliceBarsWhereThePlayerSeesThem) {
    Game::Enemy::HumanoidStatusNPC* civilian = nullptr;
    for (auto* s : FindObjectsOfType<Game::Enemy::HumanoidStatusNPC>())
        if (s->Faction == Game::Factions::Faction::Civilian && s->gameObject()->activeInHierarchy()) civilian = s;
    ASSERT_NE(civilian, nullptr) << "a civilian in the street";
    auto* factions = Game::Factions::FactionsManager::Find();
    ASSERT_NE(factions, nullptr);
    auto* sub = factions->CopRelationSubSlider.get();
    auto* main = factions->CopRelationSlider.get();
    ASSERT_TRUE(sub && main);
    EXPECT_FLOAT_EQ(sub->value(), 0);

    const Vector3 at = civilian->transform()->position() + Vector3(0, 1.2f, 0);
    civilian->OnHit(Game::Damage::DamageType::MeleeHit, body, 10, at, civilian->transform()->forward(), 0);
    Frames(3);
    EXPECT_GT(sub->value(), 0) << "the crime shows on the police bar";
    for (Slider* bar : {sub, main}) {
        SCOPED_TRACE(bar->gameObject()->name());
        auto* rect = static_cast<RectTransform*>(bar->transform());
        EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
        EXPECT_TRUE(OnScreen(rect));
        EXPECT_EQ(Overlapping(rect), "") << "no other element of the HUD lies over it";
    }
}

}  // namespace
}  // namespace player_test
