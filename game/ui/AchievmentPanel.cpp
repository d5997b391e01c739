/*
 * The items vector ties the two halves together: enabling the panel adds each item it took from
 * the pool, and disabling walks that same vector to give them back and then empties it. Progress
 * is copied in as the list is built, and nothing here refreshes it while the panel stays open.
 */
#include "game/ui/AchievmentPanel.h"

#include "game/core/PoolManager.h"
#include "game/missions/GameEventManager.h"

namespace Game {

void AchievementPanelItem::Init(const Missions::Achievement& achievement) {
    const auto& params = achievement.achiveParams;
    const bool hasTarget = params.achiveTarget != 0;
    if (engine::Slider* slider = StatusSlider.get()) {
        slider->gameObject()->SetActive(hasTarget);
        if (hasTarget) {
            // The range goes in before the value, so the counter is set against this achievement's
            // target and not the item's last one: counter 3 of target 10 gives a slider from 0 to
            // 10 standing at 3.
            slider->SetMinValue(0);
            slider->SetMaxValue(static_cast<float>(params.achiveTarget));
            slider->SetValueWithoutNotify(static_cast<float>(params.achiveCounter));
            slider->SetInteractable(false);
        }
    }
    // Cleared without a target: the text may be left from the item's last achievement.
    if (engine::Text* status = StatusText.get())
        status->SetText(hasTarget ? std::to_string(params.achiveCounter) + " / " + std::to_string(params.achiveTarget) : "");
    if (engine::Text* name = AchievName.get()) name->SetText(achievement.achievementName);
    if (engine::Text* description = AchievDescription.get()) description->SetText(achievement.achievementDiscription);
    if (engine::Image* icon = AchievIcon.get()) icon->SetSprite(achievement.achievementPicture);
    if (engine::GameObject* done = DoneContrainer.get()) done->SetActive(params.isDone);
    if (engine::GameObject* notDone = NotDoneContainer.get()) notDone->SetActive(!params.isDone);
}

void AchievmentPanel::OnEnable() {
    auto* hub = Missions::GameEventManager::Registered();
    auto* pools = PoolManager::Registered();
    // Without either manager or the item template the list simply stays empty.
    if (!hub || !pools || !AchievPanelItem) return;
    for (const auto& ptr : hub->allAchievements) {
        const Missions::Achievement* achievement = ptr.get();
        if (!achievement) continue;
        auto* item = pools->GetFromPool<AchievementPanelItem>(*AchievPanelItem);
        if (!item) continue;
        item->transform()->SetParent(achievHolder ? achievHolder.get() : transform(), false);
        item->transform()->SetLocalScale({1, 1, 1});
        item->Init(*achievement);
        items.emplace_back(item);
    }
}

void AchievmentPanel::OnDisable() {
    auto* pools = PoolManager::Registered();
    for (const auto& ptr : items)
        if (AchievementPanelItem* item = ptr.get()) {
            // An item the pool does not take back, or that has no pool manager to go to, is
            // destroyed; otherwise it would stay in the holder beside the next opening's items.
            if (!pools || !pools->ReturnToPool(item->gameObject())) engine::Destroy(item->gameObject());
        }
    items.clear();
}

}  // namespace Game
