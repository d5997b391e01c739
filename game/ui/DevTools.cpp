/*
 * Implements debugging aids that act directly on the running game: cheats, a damage counter,
 * button-driven tests and inspector tools. The pieces are independent and mostly reach the game
 * through its managers' shared instances, several of which may be absent and are then skipped. The
 * inspected tools describe their rows and buttons in InspectorItems, and the button names repeat
 * those given to ENGINE_MESSAGES in the header, so a renamed method needs both changed.
 */
#include "game/ui/DevTools.h"

#include "engine/base/Format.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AppInfo.h"
#include "engine/scene/Templates.h"
#include "game/camera_input/Controls.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"
#include "game/npc_traffic/ObjectRespawner.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/ui/MiniMap.h"

namespace Game {

namespace {
// Asked for at each use, so the cheats act on the player current at that moment, even after a body
// swap.
Players::Player* ThePlayer() { return Players::Player::Current(); }
}  // namespace

// ---------------------------------------------------------------- cheats

void CheatManager::Awake() {
    // Sets the state both ways: outside development builds the panel is hidden even if the scene
    // has it active.
    if (auto* panel = cheatPanel.get()) panel->SetActive(engine::AppInfo::IsDevelopmentBuild());
}

void CheatManager::Start() {
    player = ThePlayer();
    miniMap = UI::MiniMap::Registered();
}

void CheatManager::AddExperience() {
    if (auto* levels = Economy::LevelManager::Instance()) levels->AddExperience(expForAdd, false);
}

void CheatManager::AddHealth() {
    if (auto* p = ThePlayer()) p->Health.Setup(healthForAdd, healthForAdd);
}

void CheatManager::ResetStamina() {
    if (auto* p = ThePlayer()) p->stats.stamina.Setup();
}

void CheatManager::AddMoney() {
    Economy::PlayerInfoManager::Instance()->ChangeInfoValue(Economy::PlayerInfoType::Money, moneyForAdd, false);
}

void CheatManager::AddGems() {
    Economy::PlayerInfoManager::Instance()->ChangeInfoValue(Economy::PlayerInfoType::Gems, GemsForAdd, false);
}

// As on the panel it replaced: money, to buy the weapon with.
void CheatManager::GetWeapon() { AddMoney(); }

void CheatManager::CompleteTask() {
    auto* events = Missions::GameEventManager::Registered();
    auto* qwest = events ? events->MarkedQwest.get() : nullptr;
    if (!qwest) {
        if (GameManager::ShowDebugs) engine::Debug::Log("no marked qwest");
        return;
    }
    auto* task = qwest->GetCurrentTask();
    // Goes straight to the following task without looking at whether the current one was
    // fulfilled. NextTask is a weak link, so null is passed when there is no current task, or when
    // its successor is unset or gone.
    qwest->MoveToTask(task ? task->NextTask.lock() : nullptr);
}

// Picks a point high above the mark, casts a ray down and puts the player where it lands.
// MiniMapMark comes before the user mark, and an inactive user mark counts as none.
void CheatManager::Teleport() {
    auto* p = ThePlayer();
    engine::Vector3 from(0);
    if (auto* mark = MiniMapMark.get()) {
        // Measured from the mark's own height: a mark at (10, 20, 30) starts the ray at (10, 1020,
        // 30).
        from = mark->position() + engine::Vector3(0, 1000, 0);
    } else if (auto* map = dynamic_cast<UI::MiniMap*>(miniMap.get());
               map && map->UserMark && map->UserMark->activeInHierarchy()) {
        // The user mark lies on the map's plane, under the city: its place in the city is its
        // ground position, and the ray starts 1000 m above the city there.
        const engine::Vector3 at = map->UserMark->transform()->position();
        from = engine::Vector3(at.x, 1000, at.z);
    } else {
        engine::Debug::LogWarning("CheatManager: no mark on the mini-map to teleport to");
        return;
    }
    if (!p) return;
    // The map's own plane and icons are no ground to stand on.
    const engine::LayerMask world = ~(1u << UI::MiniMap::MapLayer());
    engine::RaycastHit hit;
    // Triggers are skipped so the player lands on solid colliders. When the ray hits nothing, the
    // target is the world origin.
    const engine::Vector3 to = engine::Physics::Raycast(from, engine::Vec3::down, hit, engine::Mathf::Infinity, world,
                                                        engine::QueryTriggerInteraction::Ignore)
                                   ? hit.point
                                   : engine::Vector3(0);
    p->transform()->SetPosition(to);
}

// ---------------------------------------------------------------- dummy

void DPSMeter::OnHit(Damage::DamageType, Damage::HitEntity*, float damage, const engine::Vector3&, const engine::Vector3&, float) {
    // Only records the hit and does not hand it on to HitEntity. The first hit also starts the
    // clock, so time spent idle before it does not lower the first figure.
    started = true;
    sum += damage;
}

void DPSMeter::FixedUpdate() {
    if (!started) return;
    timer += engine::Time::fixedDeltaTime();
    if (timer < time) return;
    // The sum is divided by the nominal window, not by the exact time elapsed: 250 damage with a
    // time of 2 logs a DPS of 125. Once started, a window without hits logs 0.
    engine::Debug::Log(engine::Format("Total damage: {0} DPS: {1}", sum, sum / time));
    // Subtracting keeps the remainder for the next window, so the logs do not drift: a timer at
    // 1.01 with a time of 1 goes on from 0.01.
    timer -= time;
    sum = 0;
}

// ---------------------------------------------------------------- test buttons

void TestAction::Update() {
    if (!Controls::GetButtonDown(AxisName)) return;
    if (auto* target = Target.get()) target->Die();
}

void testrespawn::Update() {
    if (!Controls::GetButtonDown(Axis)) return;
    auto* p = ThePlayer();
    const engine::Template* prefab = engine::Templates::Find(obj);
    // Without a player or a template of that name, the press does nothing.
    if (!p || !prefab) return;
    PoolManager::Instance()->GetFromPool(*prefab, p->transform()->position() + engine::Vec3::forward * 5.0f, engine::Quat::Identity());
}

void PlayerSwitchTest::Switch() {
    if (auto* manager = Players::PlayerManager::Instance()) manager->SwitchPlayer(engine::Templates::Find(NewPlayerPref));
}

void PlayerSwitchTest::Back() {
    if (auto* manager = Players::PlayerManager::Instance()) manager->ResetPlayer();
}

std::vector<InspectorItem> PlayerSwitchTest::InspectorItems() const {
    return {InspectorItem::Separator("Player swap"), InspectorItem::ShowOnly("Body", [this] { return NewPlayerPref; }),
            InspectorItem::Button("Switch"), InspectorItem::Button("Back")};
}

// ---------------------------------------------------------------- editor helpers

void PrefabsSetuper::Setup() {
    const engine::Template* prefab = engine::Templates::Find(ObjectPrefab);
    if (!prefab) return;
    // Only forgets the earlier copies; they stay in the scene, and DeleteLast reaches just the
    // newest batch. With an unknown template name the return above leaves the old batch listed.
    placed.clear();
    for (auto& holder : Holders) {
        // Empty holders and those without a respawner are passed over, so Placed can be lower than
        // the number of holders.
        if (!holder || !holder->GetComponent<ObjectRespawner>()) continue;
        placed.emplace_back(engine::Instantiate(*prefab, holder->position(), holder->rotation()));
    }
}

void PrefabsSetuper::DeleteLast() {
    for (auto& go : placed)
        if (go) engine::Destroy(go.get());
    placed.clear();
}

std::vector<InspectorItem> PrefabsSetuper::InspectorItems() const {
    return {InspectorItem::Separator("Prefabs"), InspectorItem::ShowOnly("Placed", [this] { return std::to_string(placed.size()); }),
            InspectorItem::Button("Setup"), InspectorItem::Button("DeleteLast")};
}

void TestItemSystem::LogItems() {
    auto* items = Items::ItemsManager::Instance();
    if (!items) return;
    for (const auto& [id, item] : items->Items)
        if (item) engine::Debug::Log(engine::Format("name {0} ID {1}", item->name(), item->ID));
}

void TestItemSystem::ClearItems() {
    auto* items = Items::ItemsManager::Instance();
    if (!items) return;
    // Empties the live registry that the manager's other users read too, not a copy. The size
    // logged next is read back from it, so it shows 0.
    items->Items.clear();
    engine::Debug::Log(std::to_string(items->Items.size()));
}

std::vector<InspectorItem> TestItemSystem::InspectorItems() const {
    return {InspectorItem::Separator("Items"), InspectorItem::Button("LogItems"), InspectorItem::Button("ClearItems")};
}

namespace Tools {

Damage::HitEntity* TestsHelper::Current() const {
    // An entity set by hand wins; otherwise the current player is used, and the result is null
    // when there is neither.
    if (auto* h = CurrentHitEntity.get()) return h;
    return ThePlayer();
}

void TestsHelper::ApplyDamage() {
    Damage::HitEntity* target = Current();
    if (!target) {
        engine::Debug::LogError("Don't have hit entity for set damage");
        return;
    }
    // A plain hit with no owner, no direction and no defence reduction, placed at the target's own
    // position.
    target->OnHit(Damage::DamageType::Instant, nullptr, dmg, target->transform()->position(), engine::Vector3(0), 0);
}

void TestsHelper::ChangeOnRagdoll() {
    Damage::HitEntity* target = Current();
    if (!target) {
        engine::Debug::LogError("Don't have hit entity for change on ragdoll");
        return;
    }
    // Only a Human has the ragdoll call, so any other hit entity ends in the error below.
    auto* human = dynamic_cast<Humanoid::Human*>(target);
    if (!human) {
        engine::Debug::LogError("Can't change on ragdoll");
        return;
    }
    human->ReplaceOnRagdoll(canWakeUp, false);
}

std::vector<InspectorItem> TestsHelper::InspectorItems() const {
    return {InspectorItem::Separator("Tests"),
            InspectorItem::ShowOnly("Target", [this] {
                // Resolved each time the row is read, so the name shown is the entity the buttons
                // would act on then.
                auto* h = Current();
                return h ? h->gameObject()->name() : std::string("none");
            }),
            InspectorItem::ShowOnly("dmg", [this] { return engine::Format("{0}", dmg); }), InspectorItem::Button("ApplyDamage"),
            InspectorItem::Button("ChangeOnRagdoll")};
}

}  // namespace Tools

}  // namespace Game
