// The strike keys in the Game scene, pressed as on the desktop: J swings an arm and K a foot at a
// person standing face to face in front of the hero, with the fists in hand or with a gun (the
// fists come out for it). The person loses health to the hero and bleeds where the blow lands.

#include <cmath>
#include <set>
#include <string>

#include "content/world/City.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/DontGoThroughThings.h"
#include "game/weapons/HitEffects.h"
#include "game/weapons/MeleeWeapon.h"
#include "tests/support/StreetPeople.h"
#include "tests/support/WeaponsFixture.h"

namespace weapons_test {
namespace {

using Game::Weapons::MeleeAttackState;
using Game::Weapons::MeleeWeapon;

class GameSceneStrike : public GameSceneWeaponsTest {
protected:
    // The hero set down at rest a step off the start, as a walk there would leave him.
    void PlaceHero() {
        const Vector3 at = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position + Vector3(0, 0, 2);
        body->transform()->SetPosition(at);
        if (auto* rb = body->GetComponent<Rigidbody>()) rb->SetVelocity(Vector3(0));
        if (auto* guard = body->GetComponent<Game::Players::DontGoThroughThings>()) guard->SetPrevPostion(at + guard->offset);
        Frames(20, 1 / 60.0f);
    }
    // The person `distance` ahead of where the hero faces, facing him.
    void FaceToFace(Game::Enemy::HumanoidStatusNPC* person, float distance) {
        const Vector3 f = body->transform()->forward();
        const Vector3 ahead = Vec3::Normalized(Vector3(f.x, 0, f.z));
        person->transform()->SetPositionAndRotation(body->transform()->position() + ahead * distance, Quat::LookRotation(-ahead));
        if (auto* rb = person->GetComponent<Rigidbody>()) rb->SetVelocity(Vector3(0));
    }
    bool GunInHand() {
        for (std::size_t i = 0; i < holder->WeaponSet.Slots.size(); ++i)
            if (dynamic_cast<RangedWeapon*>(holder->WeaponSet.Slots[i].WeaponInstance.get())) {
                holder->ChooseSlot(static_cast<int>(i));
                Frames(5, 1 / 60.0f);
                return dynamic_cast<RangedWeapon*>(holder->CurrentWeapon()) != nullptr;
            }
        return false;
    }
};

TEST_F(GameSceneStrike, JAndKStrikeAPersonInFrontWithTheirLimbEvenWithAGunInHand) {
    struct Case {
        const char* name;
        KeyCode key;
        bool gun;   // a gun in hand when the key is pressed
        bool foot;  // the swing is a kick
    };
    const Case cases[] = {
        {"J, fists in hand", KeyCode::J, false, false},
        {"J, a gun in hand", KeyCode::J, true, false},
        {"K, fists in hand", KeyCode::K, false, true},
    };
    auto people = skyline_test::StreetPeople();
    ASSERT_GE(people.size(), std::size(cases)) << "people stand near the start";
    auto* animator = body->GetComponent<Game::Players::AnimationController>()->MainAnimator.get();
    auto* blood = Game::Weapons::BloodHitEffect::Instance();
    ASSERT_NE(blood, nullptr);
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& k = cases[c];
        SCOPED_TRACE(k.name);
        PlaceHero();
        if (k.gun) ASSERT_TRUE(GunInHand());
        else holder->ActivateFists();
        Game::Enemy::HumanoidStatusNPC* person = people[c];
        const float health = person->Health.Current;
        std::set<int> swings;
        bool struck = false;
        Vector3 bloodOff(1e9f);  // from the person's feet, in the frame the blow landed
        // Held for a quarter second, as a player taps it; a blow may push the person off.
        for (int tries = 0; tries < 6 && !struck; ++tries) {
            FaceToFace(person, 0.9f);
            script->KeyDown(k.key);
            for (int i = 0; i < 45 && !struck; ++i) {
                if (i == 15) script->KeyUp(k.key);
                Frame(1 / 60.0f);
                if (const int s = animator->GetInteger("Melee"); s >= 0 && i < 15) swings.insert(s);
                struck = person->Health.Current < health;
                if (struck)
                    bloodOff = blood->transform()->position() - person->transform()->position();
            }
            script->KeyUp(k.key);
            Frames(20, 1 / 60.0f);
        }
        EXPECT_TRUE(struck) << "the person lost health";
        EXPECT_EQ(person->LastHitOwner.get(), body) << "to the hero";
        EXPECT_TRUE(dynamic_cast<MeleeWeapon*>(holder->CurrentWeapon())) << "the fists are in hand";
        ASSERT_FALSE(swings.empty()) << "a swing played";
        for (int s : swings) EXPECT_EQ(s >= 100 && s < 125, k.foot) << "swing " << s << " is of the key's limb";
        // On the person's body: beside its middle line, between its feet and its head.
        EXPECT_LT(std::hypot(bloodOff.x, bloodOff.z), 0.7f) << "blood shows where the blow landed";
        EXPECT_GT(bloodOff.y, 0.0f);
        EXPECT_LT(bloodOff.y, 2.0f);
    }
}

}  // namespace
}  // namespace weapons_test
