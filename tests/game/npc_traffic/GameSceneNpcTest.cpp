// The city's people in the Game scene with the player: alarms turn them into fighters, a
// knock-down gets up where it lies, a kill leaves a corpse, drops, pays and returns the body to
// its pool, crimes and quiet move the police standing, standings survive a reload, and the
// player's own fall switches the camera to "Ragdoll" and back.

#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/Npcs.h"
#include "content/PlayerBody.h"
#include "content/Weapons.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Config.h"
#include "game/core/BaseProfile.h"
#include "game/core/PoolManager.h"
#include "game/shop/PickUpManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/entities/EntityManager.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "tests/support/StreetPeople.h"
#include "tests/support/Fixtures.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Damage::DamageType;
using Game::Enemy::BaseNPC;
using Game::Enemy::HumanoidNPC;
using Game::Enemy::HumanoidStatusNPC;
using Game::Factions::Faction;
using Game::Factions::FactionsManager;
using NPCType = BaseNPC::NPCControllerType;

// Records the drops instead of placing pick-ups; it takes the place of the scene's manager.
class RecordingPickUps : public Game::Economy::PickUpManager {
public:
    // Takes the scene's own manager out before adding the recorder, so that kills report their
    // drops here. The removal is immediate, not left to the end of the frame, so the two managers
    // never stand side by side. Call it before the kill whose drops are to be read; earlier drops
    // are not recorded.
    static RecordingPickUps* Install() {
        if (auto* scenes = Game::Economy::PickUpManager::Registered()) engine::DestroyImmediate(scenes->gameObject());
        return GameObject::Create("PickUps")->AddComponent<RecordingPickUps>();
    }
    // One text per drop, in the order the calls came. The tests compare the whole list, so an
    // extra, missing or reordered drop fails them.
    std::vector<std::string> drops;
    void GenerateBulletsOnPoint(const Vector3&, Game::Weapons::AmmoTypes type) override {
        drops.push_back("bullets " + std::string(engine::ToString(type)));
    }
    // The pack's type is left out of the record, so a test can tell that health was dropped but
    // not which pack.
    void GenerateHealthPackOnPoint(const Vector3&, HealthPackType) override { drops.push_back("health"); }
    void GenerateWeaponOnPoint(const Vector3&, Game::Weapons::WeaponNameList w) override {
        drops.push_back("weapon " + std::string(engine::ToString(w)));
    }
};

class GameSceneNpcTest : public skyline_test::EngineTest {
protected:
    // The content is registered before the scene that is built from it loads, and the profile is
    // cleared before the load so that standings saved by another test cannot reach this one.
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        Game::BaseProfile::ClearProfile();
        Load();
    }
    // Also used in the middle of a test to reload the scene. It leaves the profile alone, which is
    // what lets saved standings be read back. The player is fetched again because the old pointer
    // belongs to the scene that was replaced. A failed assertion here leaves only this method:
    // from SetUp it keeps the test body from running, but a test that calls Load itself runs on.
    void Load() {
        engine::SceneManager::LoadScene("Game");
        Frame();
        player = Game::Players::PlayerManager::Instance()->Player.get();
        ASSERT_NE(player, nullptr);
    }

    // Counts within the faction: the index drops only when the faction matches, because && skips
    // the decrement otherwise. For (Civilian, 1) the first civilian compares 1 with 0 and leaves
    // the index at 0, and the second is returned. With too few people of the faction the result is
    // null.
    HumanoidStatusNPC* Npc(Faction faction, int index = 0) {
        for (auto* s : skyline_test::StreetPeople())
            if (s->Faction == faction && index-- == 0) return s;
        return nullptr;
    }
    static NPCType Controller(HumanoidStatusNPC* s) { return s->BaseNPC->CurrentControllerType(); }
    // The player is passed as the attacker, which makes the hit count as the player's crime and
    // makes the player the target of those it alarms. The hit point lies one unit above the
    // victim's position.
    void Hit(Game::Damage::HitEntity* victim, float damage) {
        victim->OnHit(DamageType::MeleeHit, player, damage, victim->transform()->position() + Vector3(0, 1, 0), {0, 0, 1}, 0);
    }
    // Looks the manager up at each call, so it still reads the right one after a reload.
    static float Police() { return FactionsManager::Instance()->GetPlayerRelationsValue(Faction::Police); }
    // Frames until `done` holds, at most `seconds` of game time; false when it never did.
    template <class Fn>
    bool RunUntil(Fn done, float seconds) {
        // Game time is counted in frames of 0.02 s, so 20 seconds allow 1000 frames. The condition
        // is tested before each frame and once more after the last, so one that already holds
        // costs no frame and one that comes true in the last frame still counts.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // Set by Load and valid only for the scene it loaded; do not keep a copy of it across a
    // reload.
    Game::Players::Player* player = nullptr;
};

TEST_F(GameSceneNpcTest, TheStreetHoldsPeopleFromTheirPools) {
    auto* pools = Game::PoolManager::Instance();
    auto statuses = skyline_test::StreetPeople();
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0) << (log.Texts(engine::LogLevel::Exception).empty() ? "" : log.Texts(engine::LogLevel::Exception)[0]);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_EQ(statuses.size(), 4u);
    for (auto* s : statuses) {
        EXPECT_TRUE(pools->IsInUse(s->gameObject())) << s->gameObject()->name();
        EXPECT_EQ(Controller(s), s->BaseNPC->QuietControllerType) << "each starts with its quiet controller";
        EXPECT_EQ(Controller(s), s->Faction == Faction::Civilian ? NPCType::Pedestrian : NPCType::Simple);
        EXPECT_TRUE(s->BaseNPC->CurrentController()->transform()->IsChildOf(s->transform()));
        EXPECT_TRUE(Game::Entities::EntityManager::Instance().IsRegistered(s));
        EXPECT_NE(s->transform()->Find("metarig/hips/spine/chest/neck/head"), nullptr);
    }
    // Together with the count of four above, these lookups settle the whole street: two civilians,
    // one gang member and one officer. Other tests take these people by faction and index without
    // checking for null.
    EXPECT_NE(Npc(Faction::Civilian, 1), nullptr);
    EXPECT_NE(Npc(Faction::Gang), nullptr);
    EXPECT_NE(Npc(Faction::Police), nullptr);
    Frames(250);  // 5 s: nobody is culled or knocked over by standing around
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0) << (log.Texts(engine::LogLevel::Exception).empty() ? "" : log.Texts(engine::LogLevel::Exception)[0]);
    for (auto* s : statuses) {
        EXPECT_TRUE(s->gameObject()->activeInHierarchy()) << s->gameObject()->name();
        EXPECT_EQ(s->CurrentRagdoll(), nullptr);
    }
}

TEST_F(GameSceneNpcTest, AHitTurnsTheNpcsAroundSmart) {
    HumanoidStatusNPC* victim = Npc(Faction::Civilian);
    HumanoidStatusNPC* bystander = Npc(Faction::Civilian, 1);
    HumanoidStatusNPC* gang = Npc(Faction::Gang);
    HumanoidStatusNPC* police = Npc(Faction::Police);
    // No frame runs between this hit and the controller checks below, so the alarm has to spread
    // and swap the controllers inside the OnHit call itself.
    Hit(victim, 5);
    EXPECT_EQ(Controller(victim), NPCType::Smart) << "a coward hears every alarm";
    EXPECT_EQ(Controller(bystander), NPCType::Smart);
    EXPECT_EQ(Controller(police), NPCType::Smart) << "the police hears every alarm";
    EXPECT_EQ(Controller(gang), NPCType::Simple) << "a gang member is neither and no friend of civilians";
    auto* smart = dynamic_cast<Game::Enemy::SmartHumanoidController*>(police->BaseNPC->CurrentController());
    ASSERT_NE(smart, nullptr);
    ASSERT_EQ(smart->PersonalTargets().size(), 1u);
    EXPECT_EQ(smart->PersonalTargets()[0].get(), player);
    Frame();
    EXPECT_EQ(smart->EnemyTarget(), player) << "chosen at the brain's first step";
    EXPECT_TRUE(smart->transform()->IsChildOf(police->transform())) << "the brain runs under the body";

    // They turn toward the player.
    Frames(50);
    // The height difference is removed before normalizing so that only the heading counts. A dot
    // product above 0.95 means the officer faces within about 18 degrees of the player.
    Vector3 to = player->transform()->position() - police->transform()->position();
    to.y = 0;
    EXPECT_GT(engine::Vec3::Dot(police->transform()->forward(), engine::Vec3::Normalized(to)), 0.95f);

    // With the player gone the officer searches, then goes quiet again (the gang member, the
    // shooting range's gang dummies and the standing target out of its sight, or it would fight
    // them).
    gang->transform()->SetPosition(gang->transform()->position() + Vector3(0, 0, -40));
    GameObject::Find(std::string(content::WeaponContent::Range))->SetActive(false);
    GameObject::Find(std::string(content::PlayerContent::Target))->SetActive(false);
    player->gameObject()->SetActive(false);
    EXPECT_TRUE(RunUntil([&] { return Controller(police) == NPCType::Simple; }, 12)) << "back to the quiet controller";
    // The coward still runs from the hostile people it saw (its fellow civilians among them: a
    // faction is hostile to itself), which it forgets only outside the active sectors.
    auto* coward = dynamic_cast<Game::Enemy::SmartHumanoidController*>(victim->BaseNPC->CurrentController());
    ASSERT_NE(coward, nullptr);
    EXPECT_EQ(coward->CurrentActionState(), Game::Enemy::ActionState::RunOut);
}

TEST_F(GameSceneNpcTest, AKnockedDownNpcGetsUpWhereItLies) {
    HumanoidStatusNPC* gang = Npc(Faction::Gang);
    // Kept from before the fall to show that lying as a ragdoll and getting up neither hurts nor
    // heals the body.
    const float health = gang->Health.Current;
    // With true the ragdoll is a living one that gets up again; the kill test passes false where
    // it wants a corpse.
    gang->ReplaceOnRagdoll(true, Vector3(0, 150, 500));
    GameObject* ragdoll = gang->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_FALSE(gang->gameObject()->activeSelf()) << "the body is hidden while its ragdoll lies";
    auto* wakeUper = gang->CurrentWakeUper();
    ASSERT_NE(wakeUper, nullptr);
    EXPECT_EQ(wakeUper->CurrentState, Game::Ragdolls::RagdollState::Ragdolled);
    EXPECT_TRUE(Game::Entities::EntityManager::Instance().IsLivingRagdoll(wakeUper->Status()));
    EXPECT_EQ(wakeUper->Status()->DamageRecievers().size(), 7u) << "a receiver on each sensed bone";

    engine::Transform* hips = ragdoll->transform()->Find("metarig/hips");
    // Starts with the state already seen, and the poll below adds a state only when it differs
    // from the last one. A state that lasts many frames is listed once, so the final comparison
    // checks the order of the phases and not their length.
    std::vector<Game::Ragdolls::RagdollState> states{wakeUper->CurrentState};
    Vector3 lying{0};
    const bool up = RunUntil(
        [&] {
            // The wake-upper is fetched again at each poll and may be null, since the body lets go
            // of its ragdoll when it gets up.
            if (auto* w = gang->CurrentWakeUper()) {
                if (w->CurrentState != states.back()) states.push_back(w->CurrentState);
                // Updated only while the ragdoll still lies, so it ends as the last place of the
                // hips before the get-up begins to move them.
                if (w->CurrentState == Game::Ragdolls::RagdollState::Ragdolled) lying = hips->position();
            }
            return gang->gameObject()->activeSelf();
        },
        20);
    ASSERT_TRUE(up) << "it got up";
    using S = Game::Ragdolls::RagdollState;
    EXPECT_EQ(states, (std::vector<S>{S::Ragdolled, S::BlendToAnim, S::Animated}));
    Vector3 at = gang->transform()->position();
    // Heights are dropped on both sides because the hips and the body's own origin need not be at
    // the same height; what counts is the spot on the ground.
    EXPECT_LT(engine::Vec3::Distance({at.x, 0, at.z}, {lying.x, 0, lying.z}), 1.0f) << "where it lay";
    EXPECT_NEAR(gang->transform()->up().y, 1.0f, 1e-3f) << "upright";
    EXPECT_FLOAT_EQ(gang->Health.Current, health);
    EXPECT_EQ(gang->CurrentRagdoll(), nullptr) << "the ragdoll went back to its pool";
    // Uses the pointer saved at the fall, since the body no longer names its ragdoll by now.
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(ragdoll));
    EXPECT_TRUE(engine::AreBodiesSimulated(*ragdoll) == false) << "handed to animation at the get-up";
    EXPECT_EQ(Controller(gang), NPCType::Simple);

    // And it can fall again, into a ragdoll handed back to the simulation.
    gang->ReplaceOnRagdoll(true, Vector3(0, 0, 100));
    ASSERT_NE(gang->CurrentRagdoll(), nullptr);
    EXPECT_TRUE(engine::AreBodiesSimulated(*gang->CurrentRagdoll()));
}

TEST_F(GameSceneNpcTest, AKilledNpcLeavesACorpseDropsPaysAndReturnsToItsPool) {
    auto* pickUps = RecordingPickUps::Install();
    HumanoidStatusNPC* gang = Npc(Faction::Gang);
    // The object is remembered because pools hand out the same objects again: it serves to check
    // the return to the pool here and to recognise the body when it comes out again at the end.
    GameObject* body = gang->gameObject();
    gang->BaseNPC->ChangeController(NPCType::Smart);  // fighting, with its gun out
    const int experience = Game::Economy::PlayerInfoManager::Instance()->GetInfoValue(Game::Economy::PlayerInfoType::Experience);
    int kills = 0;
    Game::Entities::EntityManager::Instance().PlayerKillEvent.Add([&](Game::Damage::HitEntity*) { ++kills; });

    // One hit far above the body's health. The checks that follow run without a frame in between,
    // so the death, the drops, the pay and the return to the pool must all be done when OnHit
    // returns.
    gang->OnHit(DamageType::Bullet, player, 500, gang->transform()->position(), {1, 0, 0}, 0);
    EXPECT_TRUE(gang->IsDead());
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(body)) << "the body is back in its pool";
    // The fighter's own drop of ammunition for its gun, then the body's ammunition and gun.
    EXPECT_EQ(pickUps->drops, (std::vector<std::string>{"bullets mm9", "bullets mm9", "weapon Glock"})) << "its gun and ammunition";
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(Game::Economy::PlayerInfoManager::Instance()->GetInfoValue(Game::Economy::PlayerInfoType::Experience),
              experience + 100);
    EXPECT_TRUE(Game::Entities::EntityManager::Instance().EntityWasKilled(gang));

    std::vector<GameObject*> corpses;
    // The mark may sit deeper in the corpse, so the root is taken: that is the object the pool is
    // asked about below.
    for (auto* mark : engine::FindObjectsOfType<Game::Ragdolls::RagdollMark>()) corpses.push_back(mark->transform()->root()->gameObject());
    ASSERT_EQ(corpses.size(), 1u) << "one marked corpse";
    GameObject* corpse = corpses[0];
    EXPECT_TRUE(corpse->activeInHierarchy());
    EXPECT_TRUE(RunUntil([&] { return !Game::PoolManager::Instance()->IsInUse(corpse); }, content::Npcs::RagdollDestroyTime + 1))
        << "the corpse goes back after its time";
    EXPECT_TRUE(engine::FindObjectsOfType<Game::Ragdolls::RagdollMark>().empty()) << "and loses its mark";

    // The body comes back from its pool standing, with no corpse of its old life.
    // The pool may hand out other vacant gang copies (the respawn points') first.
    HumanoidNPC* again = nullptr;
    for (int i = 0; i < 10 && (!again || again->gameObject() != body); ++i)
        again = Game::PoolManager::Instance()->GetFromPool<HumanoidNPC>(*engine::Templates::Find(content::Npcs::GangMember));
    // The loop stops as soon as the pool hands out the very object that died, or after ten copies.
    // Since it is the same object, the old gang pointer is valid for the checks that follow.
    ASSERT_EQ(again->gameObject(), body);
    EXPECT_EQ(gang->CurrentRagdoll(), nullptr);
    EXPECT_FALSE(gang->IsDead());
    gang->ReplaceOnRagdoll(false);
    EXPECT_NE(gang->CurrentRagdoll(), nullptr) << "it can leave a corpse again";
}

TEST_F(GameSceneNpcTest, AKillOnTheGroundEndsTheLivingRagdollOnce) {
    auto* pickUps = RecordingPickUps::Install();
    HumanoidStatusNPC* police = Npc(Faction::Police);
    int deaths = 0;
    // Counts each announcement of the death. The ragdoll and the hidden body each have a status
    // that can die, and the death of the first must bring about the second without repeating it.
    police->DiedEvent.Add([&] { ++deaths; });
    police->BaseNPC->ChangeController(NPCType::Smart);
    police->ReplaceOnRagdoll(true, Vector3(0, 0, 50));
    auto* status = police->CurrentWakeUper()->Status();
    Frames(5);
    // A head shot on the lying officer: five times the damage, the ragdoll dies and so does the body.
    Game::Ragdolls::RagdollDamageReciever* head = nullptr;
    // The receivers are told apart by the name of their bone; the pointer stays null if none is
    // called "head".
    for (const auto& r : status->DamageRecievers())
        if (r->gameObject()->name() == "head") head = r.get();
    ASSERT_NE(head, nullptr);
    // The bullet strikes the ragdoll's bone, not the body, so the damage has to travel from the
    // receiver to the ragdoll's status and on to the hidden officer. At five times the damage, 30
    // counts as 150.
    head->OnHit(DamageType::Bullet, player, 30, head->transform()->position(), {0, 0, 1}, 0);
    EXPECT_TRUE(status->IsDead());
    EXPECT_TRUE(police->IsDead());
    EXPECT_EQ(deaths, 1) << "the body dies once";
    EXPECT_FALSE(Game::Entities::EntityManager::Instance().IsLivingRagdoll(status));
    // A death handled twice would show up here as repeated entries after these three.
    EXPECT_EQ(pickUps->drops, (std::vector<std::string>{"bullets NATO556mm", "bullets NATO556mm", "weapon Ak74"})) << "the drops ran once";
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(police->gameObject()));
}

TEST_F(GameSceneNpcTest, CrimesAndQuietMoveThePoliceStanding) {
    auto* factions = FactionsManager::Instance();
    HumanoidStatusNPC* civilian = Npc(Faction::Civilian);
    HumanoidStatusNPC* gang = Npc(Faction::Gang);
    EXPECT_FLOAT_EQ(Police(), 0);
    Hit(civilian, 1);
    // The second hit on the same civilian is deliberate: the standing must read -1 afterwards, not
    // -2.
    Hit(civilian, 1);
    EXPECT_FLOAT_EQ(Police(), -1) << "one victim counts once";
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Civilian), -1) << "the police's friends follow";
    Hit(gang, 1);
    EXPECT_FLOAT_EQ(Police(), -1) << "no crime against the police's foes";
    Hit(Npc(Faction::Police), 1);
    EXPECT_FLOAT_EQ(Police(), -2) << "officers stand by each other";
    // The slider shows the size of the bad standing without its sign: 2 for a standing of -2.
    EXPECT_FLOAT_EQ(factions->CopRelationSubSlider->value(), 2);

    // Quiet: 20 s after the last crime the standing warms by 0.5 a second, back to 0.
    const float crime = factions->LastCrimeTime();
    // The result is not checked here; the two time bounds below do that. Warming that starts too
    // early breaks the first, and warming that starts late or never breaks the second.
    RunUntil([&] { return Police() > -2; }, 30);
    EXPECT_GT(engine::Time::time() - crime, FactionsManager::PoliceAttentionTime);
    EXPECT_LT(engine::Time::time() - crime, FactionsManager::PoliceAttentionTime + 1.1f);
    // 5 s of game time. Less than 2 points are left to regain, which takes under 4 s at 0.5 a
    // second, so the exact 0 also shows that the warming stops there and does not climb past it.
    Frames(250);
    EXPECT_FLOAT_EQ(Police(), 0);
    EXPECT_FLOAT_EQ(factions->CopRelationSubSlider->value(), 0);
}

TEST_F(GameSceneNpcTest, StandingsSurviveAReload) {
    auto* factions = FactionsManager::Instance();
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Gang), -2) << "the scene's default";
    // A number is added to the standing, so -2 and -7 give the -9 expected after the reload. The
    // Relations value used for the Mafia below reads back as 10.
    factions->ChangePlayerRelations(Faction::Gang, -7.0f);
    factions->ChangePlayerRelations(Faction::Police, -4.0f);
    factions->ChangePlayerRelations(Faction::Mafia, Game::Factions::Relations::Friendly);
    // Has to come before the reload, which builds the standings from the stored profile and the
    // defaults. The police's -4 is changed along with the others so that its return to 0 can be
    // told from a standing that never moved.
    factions->SavePlayerRelations();
    Load();
    // The reload replaced the scene, so the manager is fetched anew before anything is read from
    // it.
    factions = FactionsManager::Instance();
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Gang), -9);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Mafia), 10);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), 0) << "the police starts from its default";
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Yakuza), -4) << "defaults fill what was not stored";
    EXPECT_EQ(skyline_test::StreetPeople().size(), 4u) << "the new scene has its own people";
}

TEST_F(GameSceneNpcTest, ThePlayersFallSetsTheCameraToRagdollAndBack) {
    auto* cameras = Game::CameraManager::Instance();
    ASSERT_NE(cameras, nullptr);
    auto* mode = cameras->GetCurrentCameraMode();
    ASSERT_NE(mode, nullptr);
    Frames(10);
    player->ReplaceOnRagdoll(true, Vector3(0, 100, 300), false);
    // Saved while the player lies, because GetCurrentRagdoll is null once the player is up and the
    // last checks still need the object.
    GameObject* ragdoll = player->GetCurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    // Checked without a frame in between: the fall itself moves the camera's target to the
    // ragdoll's hips, as the player's own object is switched off.
    EXPECT_EQ(cameras->CameraTarget.get(), player->GetRagdollHips()->transform());
    ASSERT_NE(mode->Configuration(), nullptr);
    EXPECT_EQ(mode->Configuration()->GetCurrentMode(), "Ragdoll");
    EXPECT_FALSE(player->gameObject()->activeSelf());

    ASSERT_TRUE(RunUntil([&] { return player->gameObject()->activeSelf(); }, 20)) << "the player got up";
    // The mode is asked for again instead of using the earlier pointer, so the check holds for
    // whichever mode is current after the get-up.
    EXPECT_EQ(cameras->GetCurrentCameraMode()->Configuration()->GetCurrentMode(), "Default");
    EXPECT_EQ(cameras->CameraTarget.get(), player->transform());
    EXPECT_EQ(player->GetCurrentRagdoll(), nullptr);
    EXPECT_FALSE(ragdoll->activeSelf()) << "the player's ragdoll is hidden until its next use";
    EXPECT_NEAR(player->transform()->up().y, 1.0f, 1e-3f);
}

}  // namespace
