#include "game/ui/UIGame.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/core/Constants.h"
#include "game/core/GameplayUtils.h"
#include "game/core/MApplication.h"
#include "game/ui/LevelsProfile.h"
#include "game/ui/UniversalYesNoPanel.h"
#include "game/ui/WinnerStarsController.h"

namespace Game {

namespace {
constexpr float ExitWaitSeconds = 0.5f;
}  // namespace

void UIGame::Awake() {
    GameplayUtils::ResumeGame();
    _isCompleted = false;
    instance.Register(this);
}

void UIGame::Update() {
    if (engine::Input::GetKeyDown(ScreenshotKey)) GameplayUtils::PerformScreenshot(HDScreenshots ? 2 : 1);
    if (engine::Input::GetKeyDown(PauseKey) && engine::AppInfo::IsDevelopmentBuild()) engine::Debug::Break();
}

void UIGame::Pause() {
    engine::Debug::Log("pause");
    OnPausePanelOpen.Invoke();
    GameplayUtils::PauseGame();
}

void UIGame::Resume() { GameplayUtils::ResumeGame(); }

void UIGame::ExitInMenu() {
    engine::Ptr<UIGame> self(this);
    UniversalYesNoPanel::Instance()->DisplayOffer(
        "退出游戏", "你确定吗?",
        [self] {
            if (UIGame* hud = self.get()) hud->OnExitInMenu.Invoke();
            engine::Application::Sleep(ExitWaitSeconds);
            engine::SceneManager::LoadScene(engine::ToString(Constants::Scenes::Menu));
        },
        nullptr, false);
}

void UIGame::SetProgress(float value) {
    if (ProgeressBar) ProgeressBar->SetValue(value);
}

void UIGame::SetHP(float value) {
    if (HpBar) HpBar->SetValue(value);
}

std::string UIGame::FormatTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Tenths are cut, not rounded, so the timer never shows a second that has not passed.
    const long long tenths = static_cast<long long>(std::floor(static_cast<double>(seconds) * 10.0 + 1e-6));
    const long long minutes = tenths / 600;
    const long long secs = (tenths / 10) % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%lld", minutes, secs, tenths % 10);
    return text;
}

void UIGame::SetTime(float time) {
    if (Timer) Timer->SetText(FormatTime(time));
}

void UIGame::SetScore(int score) {
    if (Score) Score->SetText(std::to_string(score));
}

void UIGame::PlayAudio(engine::Animator* panel) {
    if (!panel) return;
    if (auto* audio = panel->GetComponent<engine::AudioSource>()) audio->Play();
}

void UIGame::Complete(bool won, int starsCount) {
    if (_isCompleted) return;
    _isCompleted = true;
    GameplayUtils::PauseGame();
    if (!won) {
        if (PanelManager && LoosePanel) PanelManager->OpenPanel(LoosePanel.get());
        PlayAudio(LoosePanel.get());
        return;
    }
    if (PanelManager && WinPanel) PanelManager->OpenPanel(WinPanel.get());
    PlayAudio(WinPanel.get());
    if (WinPanel)
        if (auto* stars = WinPanel->GetComponentInChildren<WinnerStarsController>(true)) stars->SetStarts(starsCount);

    const int level = MApplication::CurrentLevel();
    LevelInfo info = LevelsProfile::GetLevelInfo(level);
    if (starsCount > info.StarsCount) {
        info.StarsCount = starsCount;
        LevelsProfile::SetLevelInfo(level, info);
    }
    LevelInfo next = LevelsProfile::GetLevelInfo(level + 1);
    if (!next.IsAvailable) LevelsProfile::SetLevelInfo(level + 1, {0, true});
}

void UIGame::setCanvas(float x, float y) {
    engine::Debug::Log("Setting CanvasScaler properties...");
    auto* scaler = GetComponentInParent<engine::CanvasScaler>();
    if (!scaler) scaler = gameObject()->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({x, y});
    scaler->SetMatchWidthOrHeight(0.5f);
}

}  // namespace Game
