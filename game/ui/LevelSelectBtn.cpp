/*
 * Access to a level rests on one stored number, the highest unlocked level. Start fills in the
 * label and the click handler, and the button for level 1 also stores the first value. FixedUpdate
 * rereads the number, so the lock follows changes made elsewhere. A click compares the level with
 * it and loads the scene, plays a video or shows a tip. LevelReset shares none of this state.
 */
#include "game/ui/LevelSelectBtn.h"

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/bridge/Constant.h"
#include "game/core/LocalizationManager.h"
#include "game/ui/RewardController.h"

namespace Game {

int LevelSelectBtn::UnlockedLevel() { return engine::PreferenceStore::Default().GetInt(UnlockLevelKey, 1); }

void LevelSelectBtn::StoreRaw(const char* key, int value) {
    auto& prefs = engine::PreferenceStore::Default();
    prefs.SetInt(key, value);
    prefs.Flush();
}

bool LevelSelectBtn::RewardsOffered() {
    // Without the reward host (a start that skipped the notice scene) the bridge's answer it
    // would have taken.
    if (RewardController* host = RewardController::Instance()) return host->isReward;
    return Constant::getReward();
}

void LevelSelectBtn::Start() {
    if (!lockImg)
        if (engine::Transform* lock = transform()->Find("Lock")) lockImg = lock->gameObject();
    if (!buttonNum)
        if (engine::Transform* num = transform()->Find("Num")) buttonNum = num->GetComponent<engine::Text>();
    if (engine::Text* text = buttonNum.get()) text->SetText(std::to_string(levelName));
    if (levelName == 1) {
        if (engine::GameObject* lock = lockImg.get()) lock->SetActive(false);
        // Absent reads as 0 here, so the first start stores it.
        if (engine::PreferenceStore::Default().GetInt(UnlockLevelKey, 0) == 0) StoreRaw(UnlockLevelKey, 1);
    }
    if (auto* button = GetComponent<engine::Button>()) {
        engine::Ptr<LevelSelectBtn> self(this);
        button->onClick.Add([self] {
            if (self) self->LoadSelectScene();
        });
    }
    UpdateLock();
}

void LevelSelectBtn::FixedUpdate() { UpdateLock(); }

void LevelSelectBtn::UpdateLock() {
    // An equal number counts as unlocked: with 3 stored, level 3 is open and level 4 locked.
    if (engine::GameObject* lock = lockImg.get()) lock->SetActive(levelName > UnlockedLevel());
}

void LevelSelectBtn::Tip(const char* zh, const char* other) {
    Constant::showTip(LocalizationManager::GetInstance().Language() == "zh" ? zh : other);
}

void LevelSelectBtn::LoadSelectScene() {
    const int unlocked = UnlockedLevel();
    // With 3 unlocked, levels 1 to 3 load. With rewards offered, 4 plays the video and 5 upward
    // gets the last tip; without them, 4 upward gets the first tip.
    if (levelName <= unlocked) {
        // A load outside a frame runs at once and takes this button with its scene.
        const int level = levelName;
        engine::SceneManager::LoadScene(std::to_string(level));
        StoreRaw(CurrentLevelKey, level);
        return;
    }
    if (!RewardsOffered()) {
        Tip("关卡还未解锁", "Levels have not been unlocked");
        return;
    }
    if (levelName == unlocked + 1) {
        const int level = levelName;
        // The callback captures the number alone and StoreRaw is static, so it does not need this
        // button to exist still. The lock is not touched here; UpdateLock picks the new value up.
        Constant::openVideo([level] {
            engine::Debug::Log("解锁新关卡");
            StoreRaw(UnlockLevelKey, level);
        });
        return;
    }
    Tip("请先解锁之前的关卡", "Please unlock the previous level first");
}

void LevelReset::Start() {
    if (auto* button = GetComponent<engine::Button>()) {
        engine::Ptr<LevelReset> self(this);
        button->onClick.Add([self] {
            if (self) self->Click();
        });
    }
}

void LevelReset::Click() {
    // Without an active scene the click does nothing.
    if (engine::Scene* scene = engine::SceneManager::GetActiveScene())
        engine::SceneManager::LoadSceneAsync(scene->name());
}

}  // namespace Game
