/*
 * Awake clones a template button for each level from 1 to LevelsCount and gives its controller a
 * callback into SelectLevel. Availability joins two stores, the profile and the raw unlocked-level
 * preference; Update watches the preference alone and, on a change, runs Init again on the
 * existing buttons. A click travels through the callback to SelectLevel, which stores the level,
 * opens the loading panel and loads the game scene after a delay.
 */
#include "game/ui/LevelSelectManager.h"

#include "engine/base/Log.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/MApplication.h"
#include "game/ui/LevelSelectBtn.h"

namespace Game {

// ---------------------------------------------------------------- one button

void LevelButtonController::Awake() {
    if (!Button) Button = GetComponent<engine::Button>();
}

void LevelButtonController::Init(LevelSelected callback, const LevelInfo& levelInfo, int levelNumber) {
    selected = std::move(callback);
    info = levelInfo;
    level = levelNumber;
    // An unavailable level shows no stars, whatever count is stored; with a count of 2, the stars
    // at 0 and 1 are shown.
    const int shown = info.IsAvailable ? info.StarsCount : 0;
    for (std::size_t i = 0; i < Stars.size(); ++i)
        if (engine::GameObject* star = Stars[i].get()) star->SetActive(static_cast<int>(i) < shown);
    if (!Button) Button = GetComponent<engine::Button>();
    if (engine::Button* button = Button.get()) {
        button->SetInteractable(info.IsAvailable);
        // Refresh runs Init again on the same button. The flag keeps it to one click handler, and
        // that handler reads the callback at click time, so the newer one is used.
        if (!listening) {
            listening = true;
            engine::Ptr<LevelButtonController> self(this);
            button->onClick.Add([self] {
                if (self) self->Click();
            });
        }
    }
    if (engine::Text* text = LevelText.get()) text->SetText(std::to_string(level));
}

void LevelButtonController::Click() {
    if (selected) selected(level);
}

// ---------------------------------------------------------------- the list

LevelInfo LevelSelectManager::InfoOf(int level) {
    LevelInfo info = LevelsProfile::GetLevelInfo(level);
    // This can open a level but not close one: with 3 stored, levels 1 to 3 are available even if
    // the profile says otherwise. The profile itself is not written.
    if (level <= LevelSelectBtn::UnlockedLevel()) info.IsAvailable = true;
    return info;
}

void LevelSelectManager::Awake() {
    LevelInfo first = LevelsProfile::GetLevelInfo(1);
    if (!first.IsAvailable) {
        first.IsAvailable = true;
        LevelsProfile::SetLevelInfo(1, first);
    }
    // Recorded before the buttons are built, so the first Update does not set them up again
    // without a change.
    unlockedSeen = LevelSelectBtn::UnlockedLevel();
    if (!LevelButton) return;
    engine::Ptr<LevelSelectManager> self(this);
    for (int level = 1; level <= LevelsCount; ++level) {
        engine::GameObject* copy = engine::Instantiate(*LevelButton, transform());
        if (!copy) continue;
        copy->SetName("Level" + std::to_string(level));
        copy->transform()->SetLocalScale({1, 1, 1});
        auto* button = copy->GetComponent<LevelButtonController>();
        if (!button) {
            engine::Debug::LogError("The level button template has no LevelButtonController");
            engine::Destroy(copy);
            continue;
        }
        button->Init(
            [self](int chosen) {
                if (self) self->SelectLevel(chosen);
            },
            InfoOf(level), level);
        copy->SetActive(true);
        buttons.emplace_back(button);
    }
}

void LevelSelectManager::Update() {
    const int unlocked = LevelSelectBtn::UnlockedLevel();
    if (unlocked == unlockedSeen) return;
    unlockedSeen = unlocked;
    Refresh();
}

void LevelSelectManager::Refresh() {
    engine::Ptr<LevelSelectManager> self(this);
    // Clones without a controller are not in the list, so a position in it does not give the
    // level; the button's own number does.
    for (const auto& ptr : buttons)
        if (LevelButtonController* button = ptr.get())
            button->Init(
                [self](int chosen) {
                    if (self) self->SelectLevel(chosen);
                },
                InfoOf(button->Level()), button->Level());
}

void LevelSelectManager::SelectLevel(int level) {
    if (GameManager::ShowDebugs) engine::Debug::Log("Selected level = " + std::to_string(level));
    MApplication::SetCurrentLevel(level);
    if (auto* menu = MenuPanelManager.get(); menu && LoadingPanel) menu->OpenPanel(LoadingPanel.get());
    Invoke([] { engine::SceneManager::LoadScene(engine::ToString(Constants::Scenes::Game)); }, LoadDelay);
}

}  // namespace Game
