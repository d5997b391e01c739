/*
 * Drives the mission interface: the reward panel, the quest list, the arrow toggle and the arrow
 * itself. The panel fills itself from a UniversalReward, pauses the game and gives the pause back
 * once its fade is over. The list and the toggle work through the event hub, whose ActiveQwests
 * and MarkedQwest they read or change before asking it to refresh the arrow. The arrow reads the
 * marked mission's target again at every physics step, so it follows a change of task without
 * being told.
 */
#include "game/missions/QwestCompletePanel.h"

#include <cmath>

#include "engine/base/Math.h"
#include "engine/platform/EnumTable.h"
#include "engine/time/Time.h"
#include "game/core/GameplayUtils.h"
#include "game/core/HudNotices.h"
#include "game/core/PoolManager.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"
#include "game/missions/QwestTimerManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleCabin.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

using engine::Vector3;
using Economy::PlayerInfoType;

// ---------------------------------------------------------------- the completion panel

void QwestCompletePanel::AddTextLine(const std::string& text, const engine::Color& color) {
    // Without a template or a pooled line the text is dropped silently, and the rest of the panel
    // still appears.
    auto* pools = PoolManager::Instance();
    auto* line = LineWithTextSample ? pools->GetFromPool<QwestCompleteLineContent>(*LineWithTextSample) : nullptr;
    if (!line) return;
    line->transform()->SetParent(ContentContainer.get(), false);
    // Set after parenting, so the line ends with a local scale of 1 whatever scale it brought from
    // the pool.
    line->transform()->SetLocalScale(Vector3(1));
    if (engine::Text* t = line->TextSample.get()) {
        t->SetText(text);
        t->SetColor(color);
    }
}

void QwestCompletePanel::ShowCompletedQwestInfo(const std::string& headerMessage, const UniversalReward& reward) {
    header = headerMessage;
    shownReward = reward;
    ++shownCount;
    // A hiding still waiting for its fade is over: the panel shows again.
    if (hiding.valid()) StopCoroutine(hiding);
    // HideQwestInfo refuses to start while this handle is valid, so it is emptied for the next
    // hiding.
    hiding = {};

    if (engine::GameObject* panel = MissionCompletePanel.get()) panel->SetActive(true);
    HudNotices::SetBackButtonsActive(false);
    if (engine::Text* text = HeaderText.get()) text->SetText(headerMessage);

    if (engine::Transform* container = ContentContainer.get()) {
        // The children are gathered before any is returned, because a line leaving the container
        // during an index walk would shift the rest and make the loop skip some.
        std::vector<engine::GameObject*> lines;
        for (int i = 0; i < container->childCount(); ++i) lines.push_back(container->GetChild(i)->gameObject());
        for (engine::GameObject* line : lines) PoolManager::Instance()->ReturnToPool(line);
    }

    // Gems are printed as the plain reward number, while money goes through AmountText and may
    // read differently from the raw value.
    if (reward.MoneyReward > 0) {
        // The robot car's body gets the same money line as the hero.
        if (reward.RewardInGems)
            AddTextLine("+" + std::to_string(reward.MoneyReward) + " gems!", White);
        else
            AddTextLine("+" + AmountText(reward.MoneyReward, PlayerInfoType::Money) + " $!", White);
    }
    if (reward.ExperienceReward > 0)
        AddTextLine("+" + AmountText(reward.ExperienceReward, PlayerInfoType::Experience) + " EXP!", White);
    auto* items = Items::ItemsManager::Instance();
    // A reward without a known item adds no line; the lookup result decides this, not a special ID
    // value.
    if (Items::GameItem* item = items ? items->GetItem(reward.ItemRewardID) : nullptr) {
        auto* pools = PoolManager::Instance();
        if (auto* line = LineWithImageSample ? pools->GetFromPool<QwestCompleteLineContent>(*LineWithImageSample) : nullptr) {
            line->transform()->SetParent(ContentContainer.get(), false);
            line->transform()->SetLocalScale(Vector3(1));
            if (engine::Image* image = line->ImageSample.get()) image->SetSprite(item->ShopVariables.ItemIcon);
        }
    }
    // The line gives the direction and not the size: changes of 5 and 50 both read as "+" and the
    // faction name. A change of 0 adds nothing.
    for (const FactionRelationReward& relation : reward.RelationRewards) {
        const std::string name(engine::ToString(relation.Faction));
        if (relation.ChangeRelationValue > 0) AddTextLine("+" + name + " respect", Green);
        if (relation.ChangeRelationValue < 0) AddTextLine("-" + name + " respect", Red);
    }

    // The flag records that the pause is the panel's own. If the game was already paused it stays
    // false, and hiding the panel leaves that pause to its holder.
    if (!GameplayUtils::OnPause()) {
        GameplayUtils::PauseGame();
        timeWasFreezed = true;
    }
    rewardShow = true;
}

void QwestCompletePanel::Update() {
    // Another panel that held the game when this one came up and then resumed it does not let it
    // run under this one; a resume of this panel's own pause (the pause panel's) stands.
    if (rewardShow && !timeWasFreezed && !GameplayUtils::OnPause()) {
        // From here on the pause counts as the panel's own, so Hiding will release it.
        GameplayUtils::PauseGame();
        timeWasFreezed = true;
    }
}

void QwestCompletePanel::HideQwestInfo() {
    // Repeated calls during the fade are ignored, so a single coroutine does the closing.
    if (!rewardShow || hiding.valid()) return;
    hiding = StartCoroutine(Hiding());
}

// Does not lower the opacity itself; it waits for something else to do so. Without a CanvasGroup
// the loop ends at once and the panel closes without waiting.
engine::Coroutine QwestCompletePanel::Hiding() {
    while (CanvasGroup && CanvasGroup->alpha() > 0.1f) co_await engine::NextFrame{};
    // The panel stops pausing before it resumes.
    rewardShow = false;
    // Clearing the flag along with the resume keeps the game from being resumed twice for one
    // pause.
    if (timeWasFreezed) {
        GameplayUtils::ResumeGame();
        timeWasFreezed = false;
    }
    HudNotices::SetBackButtonsActive(true);
    if (engine::GameObject* panel = MissionCompletePanel.get()) panel->SetActive(false);
    hiding = {};
}

// ---------------------------------------------------------------- the quest list screen

void QwestUIRecord::RecordClick() {
    // The class keyword is needed because the member named Qwest hides the type. The raw pointer
    // owns nothing, so it is good only while something else, such as the hub's list, holds the
    // mission.
    class Qwest* mission = Shown();
    auto* hub = Missions::GameEventManager::Registered();
    if (!mission || !hub) return;
    // Searching the active list turns the raw pointer back into an owning one, and leaves the mark
    // unchanged if the mission is no longer active.
    for (const auto& active : hub->ActiveQwests)
        if (active.get() == mission) hub->MarkedQwest = active;
    hub->RefreshQwestArrow();
}

void QwestUIRecord::CancelQwest() {
    class Qwest* mission = Shown();
    auto* hub = Missions::GameEventManager::Registered();
    if (!mission || !hub) return;
    // The countdown ends before the mission fails, so the timer never fails it a second time.
    if (auto* timer = QwestTimerManager::Instance(); timer && timer->CurrentQwest() == mission) timer->EndCountdown();
    hub->QwestFailed(mission);
}

void QwestPanelManager::OnPanelOpen() {
    if (!Missions::GameEventManager::Registered()) return;
    ReloadRecords();
}

void QwestPanelManager::ReloadRecords() {
    auto* hub = Missions::GameEventManager::Registered();
    if (!hub) return;
    // Everything is hidden and unlinked first, so a list that has become shorter leaves no old
    // mission on the records at its end.
    for (const auto& record : Records)
        if (QwestUIRecord* r = record.get()) {
            r->gameObject()->SetActive(false);
            r->Qwest.reset();
        }
    // More missions than records: more records beside record 1, made as it was.
    const std::size_t needed = hub->ActiveQwests.size() + 1;
    // Record 0 is the notice for an empty list, so three active missions need four records.
    // Without a record 1 there is no parent to copy, the list cannot grow, and missions beyond the
    // existing records are not shown.
    engine::Transform* parent = Records.size() > 1 && Records[1] ? Records[1]->transform()->parent() : nullptr;
    while (Records.size() < needed && RecordTemplate && parent) {
        engine::GameObject* made = engine::Instantiate(*RecordTemplate, parent);
        auto* record = made ? made->GetComponent<QwestUIRecord>() : nullptr;
        if (!record) break;
        made->SetActive(false);
        Records.emplace_back(record);
    }
    // Mission i goes to record i + 1. The second bound stops the loop when the records could not
    // be extended far enough.
    for (std::size_t i = 0; i < hub->ActiveQwests.size() && i + 1 < Records.size(); ++i) {
        QwestUIRecord* record = Records[i + 1].get();
        if (!record) continue;
        record->gameObject()->SetActive(true);
        record->Qwest = hub->ActiveQwests[i];
        // The text is a snapshot of the status at this moment; progress made later shows after the
        // next reload.
        if (auto* text = record->GetComponentInChildren<engine::Text>()) text->SetText(hub->ActiveQwests[i]->GetQwestStatus());
    }
    if (!Records.empty() && Records[0]) Records[0]->gameObject()->SetActive(hub->ActiveQwests.empty());
    ReviewRecords();
}

void QwestPanelManager::ReviewRecords() {
    auto* hub = Missions::GameEventManager::Registered();
    for (const auto& record : Records) {
        QwestUIRecord* r = record.get();
        class Qwest* mission = r ? r->Shown() : nullptr;
        if (!mission) continue;
        // Records without a mission were skipped above. If there is no hub, nothing counts as
        // marked and the default sprite is used.
        if (auto* image = r->GetComponent<engine::Image>())
            image->SetSprite(hub && hub->MarkedQwest.get() == mission ? markSprite : defaultSprite);
    }
}

void QwestArrowToggle::OnEnable() {
    // Set without notifying, so showing the stored option does not run the toggle's handler and
    // store it again.
    if (auto* toggle = GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(QwestProfile::QwestArrow());
}

void QwestArrowToggle::Toggle(bool isChecked) {
    QwestProfile::SetQwestArrow(isChecked);
    if (auto* hub = Missions::GameEventManager::Registered()) hub->RefreshQwestArrow();
}

// ---------------------------------------------------------------- the arrow

void DirectionArrow::Start() {
    // A shift given through RefreshShift before Start is kept. Otherwise the player's offset is
    // used, and with no player the shift stays zero.
    if (shiftSet) return;
    if (Players::Player* player = Players::Player::Current()) RefreshShift(player->NPCShootVectorOffset());
}

void DirectionArrow::Place(engine::Transform& arrow, const Vector3& shift, float& animValue, float animSpeed,
                           const Vector3& target, float stepTime) {
    // Swings between -0.3 and 0.3 metres. The forward axis is read before LookAt below, so the
    // swing follows the direction set in the previous step.
    const Vector3 bob = arrow.forward() * (std::cos(animValue) * AmpValue);
    Players::Player* player = Players::Player::Current();
    auto* interactions = Players::PlayerInteractionsManager::Instance();
    auto* vehicle = interactions && interactions->IsDrivingAVehicle() ? interactions->LastDrivableVehicle.get() : nullptr;
    if (vehicle) {
        const Vehicles::VehicleSpecific* model = vehicle->Cabin();
        // The model's offset is rotated with the vehicle and so turns with it, while the shift
        // stays in world axes.
        const Vector3 modelOffset = model ? model->ArrowPosOffset : Vector3(0);
        arrow.SetPosition(vehicle->transform()->position() + shift + bob + vehicle->transform()->rotation() * modelOffset);
    } else if (engine::GameObject* hips = player ? player->GetRagdollHips() : nullptr) {
        const Vector3 goal = hips->transform()->position() + shift + bob;
        // The step time serves as the blend fraction: at 0.02 the arrow covers 2 percent of the
        // remaining distance per step, which softens the ragdoll's jolts.
        arrow.SetPosition(engine::Vec3::Lerp(arrow.position(), goal, stepTime));
    } else if (player) {
        arrow.SetPosition(player->transform()->position() + shift + bob);
    }
    arrow.LookAt(target);
    animValue += animSpeed;
    // With a speed of 0.4 and a start at 0, the eighth step reaches 3.2, passes pi and restarts at
    // -pi. The cosine is -1 at both ends, so the jump is hardly visible.
    if (animValue > engine::Mathf::PI) animValue = -engine::Mathf::PI;
}

void DirectionArrow::FixedUpdate() {
    auto* hub = Missions::GameEventManager::Registered();
    engine::Transform* target = hub && hub->MarkedQwest ? hub->MarkedQwest->GetQwestTarget() : nullptr;
    if (!target) {
        // With no marked mission, or a task without a target, the arrow switches its own object
        // off. It gets no steps while inactive, so it cannot switch itself back on.
        gameObject()->SetActive(false);
        return;
    }
    Place(*transform(), currShift, animValue, AnimSpeed, target->position(), engine::Time::deltaTime());
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
