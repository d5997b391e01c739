/*
 * Links the HUD's panels, buttons and value displays to game time, scene changes and the player's
 * body. Awake resets the state left by the last scene, registers this root and subscribes to the
 * notices; body set-ups arrive through them and adjust the control buttons. Pausing and leaving
 * travel the other way, from this root's events to the notices. The completed flag is static, so
 * it survives a scene change until the next root's Awake clears it.
 */
#include "game/ui/UIGame.h"

#include <algorithm>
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
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/Constants.h"
#include "game/core/GameplayUtils.h"
#include "game/core/LocalizationManager.h"
#include "game/core/MApplication.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSetuper.h"
#include "game/player/Transformer.h"
#include "game/progress/UpgradeManager.h"
#include "game/ui/BackButton.h"
#include "game/ui/ControlsPanelManager.h"
#include "game/ui/LevelsProfile.h"
#include "game/ui/UISetUpHelper.h"
#include "game/ui/UniversalYesNoPanel.h"
#include "game/ui/WinnerStarsController.h"

namespace Game {

namespace {
constexpr float ExitWaitSeconds = 0.5f;
constexpr const char* OnGroundTransformation = "Canvas/Game/Controls/Character/OnGroundControls/Transformation";
constexpr const char* OnGroundGetIn = "Canvas/Game/Controls/Character/OnGroundControls/GetInButton";

// A null parent or a path that is not found is skipped, so HUD layouts may leave out some of these
// controls.
void ShowChild(engine::Transform* parent, const char* path, bool on) {
    if (!parent) return;
    if (engine::Transform* child = parent->Find(path)) child->gameObject()->SetActive(on);
}

engine::Button* ButtonAt(engine::Transform* parent, const char* path) {
    engine::Transform* child = parent ? parent->Find(path) : nullptr;
    return child ? child->GetComponent<engine::Button>() : nullptr;
}
}  // namespace

void UIGame::Awake() {
    // The last scene may have ended paused, since Complete pauses the game and does not resume it.
    GameplayUtils::ResumeGame();
    _isCompleted = false;
    // A panel of the last scene that switched the back buttons off does not outlive it.
    BackButton::ChangeBackButtonsStatus(true);
    // Each handler below compares Instance() with this, so when several roots exist only the one
    // Instance() gives reacts, and a notice is not handled twice.
    instance.Register(this);
    // The game's savers hear this root's pause panel and exit through the notices; they listen
    // before anything that subscribes to the root itself later.
    OnPausePanelOpen.AddBound(this, [this] {
        if (Instance() == this) HudNotices::Get().PausePanelOpened.Invoke();
    });
    OnExitInMenu.AddBound(this, [this] {
        if (Instance() == this) HudNotices::Get().ExitingToMenu.Invoke();
    });
    HudNotices& notices = HudNotices::Get();
    notices.PlayerBodyManagersSetUp.AddBound(this, [this](const HudNotices::BodySetUp& setUp) {
        if (Instance() == this) OnPlayerBodyManagersSetUp(setUp);
    });
    notices.PlayerBodySetUp.AddBound(this, [this](const HudNotices::BodySetUp& setUp) {
        if (Instance() == this) OnPlayerBodySetUp(setUp);
    });
}

void UIGame::OnPlayerBodyManagersSetUp(const HudNotices::BodySetUp& setUp) {
    // The search includes inactive children, so the helper is found even while its part of the HUD
    // is hidden.
    if (engine::GameObject* hud = setUp.hud)
        if (auto* uiHelper = hud->GetComponentInChildren<UI::UISetUpHelper>(true))
            if (auto* upgrades = Economy::UpgradeManager::Instance()) upgrades->Panels = uiHelper->Panels;
}

void UIGame::OnPlayerBodySetUp(const HudNotices::BodySetUp& setUp) {
    Players::PlayerSetuperHelper* body = setUp.body;
    if (!body) return;
    // A transforming body has its transform buttons and no get-in or get-out buttons.
    const auto& panels = body->TransformationControlsPanels;
    // An empty panel list is what marks a body that cannot transform.
    const bool transforms = !panels.empty();
    engine::Transform* hud = setUp.hud ? setUp.hud->transform() : nullptr;
    ShowChild(hud, OnGroundTransformation, transforms);
    // Each transform button changes whichever body is the player when pressed; wired once.
    auto wire = [this](engine::Button* button) {
        if (!button) return;
        // Set-up runs again for each new body on the same HUD. Removing the handler first keeps it
        // single; two copies would call Transform twice on one press.
        button->onClick.Remove(this, &UIGame::TransformPlayer);
        button->onClick.Add(this, &UIGame::TransformPlayer);
    };
    wire(ButtonAt(hud, OnGroundTransformation));
    if (auto* controls = ControlsPanelManager::Instance())
        for (ControlsType kind : Players::PlayerSetuper::allControlsPanels) {
            engine::Transform* panel = controls->GetControlPanel(kind);
            if (!panel) continue;
            // The transform button appears only on the control panels the body lists, while the
            // get-out button depends only on whether the body transforms at all.
            const bool listed = std::find(panels.begin(), panels.end(), kind) != panels.end();
            ShowChild(panel, "Transformation", transforms && listed);
            wire(ButtonAt(panel, "Transformation"));
            ShowChild(panel, "GetOutButton", !transforms);
        }
    ShowChild(hud, OnGroundGetIn, !transforms);
}

void UIGame::TransformPlayer() {
    auto* body = Players::Player::Current();
    // The body is looked up at press time, so the button still works after the player has been
    // given another body. With no body, or one that is not a transformer, the press does nothing.
    if (auto* transformer = body && body->IsTransformer ? body->Transformer.get() : nullptr) transformer->Transform();
}

void UIGame::Update() {
    if (engine::Input::GetKeyDown(ScreenshotKey)) GameplayUtils::PerformScreenshot(HDScreenshots ? 2 : 1);
    if (engine::Input::GetKeyDown(PauseKey) && engine::AppInfo::IsDevelopmentBuild()) engine::Debug::Break();
}

void UIGame::Pause() {
    engine::Debug::Log("pause");
    // Listeners run before game time stops, so their work is done while the game is still in its
    // running state.
    OnPausePanelOpen.Invoke();
    GameplayUtils::PauseGame();
}

void UIGame::Resume() { GameplayUtils::ResumeGame(); }

void UIGame::ExitInMenu() {
    // The question can stay open while this HUD goes away, so the callback holds a Ptr and checks
    // it when yes is pressed instead of relying on this.
    engine::Ptr<UIGame> self(this);
    UniversalYesNoPanel::Instance()->DisplayOffer(
        LocalizedText("退出游戏"), LocalizedText("你确定吗?"),
        [self] {
            // The order matters: listeners hear of the exit first, while the scene still exists,
            // and the menu is loaded last. The no answer has no action of its own and just closes
            // the panel.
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

// Works in whole tenths of a second: 75.37 becomes 753 tenths, which splits into 1 minute, 15
// seconds and 3 tenths, "01:15.3". Minutes do not roll over into hours, so 3600 seconds reads
// "60:00.0".
std::string UIGame::FormatTime(float seconds) {
    // NaN, infinite and negative times show as zero; converting a non-finite value to an integer
    // would be undefined.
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

// The first result wins: the flag is set before anything else, so a loss reported after a win, or
// the reverse, changes nothing. A loss returns early and stores no progress.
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
    // The stars are searched for among inactive children too, as parts of the panel may still be
    // hidden at this point.
    if (WinPanel)
        if (auto* stars = WinPanel->GetComponentInChildren<WinnerStarsController>(true)) stars->SetStarts(starsCount);

    // Runs even when no win panel is set, so progress does not depend on the display.
    LevelsProfile::StoreWin(MApplication::CurrentLevel(), starsCount);
}

void UIGame::setCanvas(float x, float y) {
    engine::Debug::Log("Setting CanvasScaler properties...");
    auto* scaler = GetComponentInParent<engine::CanvasScaler>();
    // A scaler on this object or a parent is reused; one is added here only when none is found.
    if (!scaler) scaler = gameObject()->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({x, y});
    scaler->SetMatchWidthOrHeight(0.5f);
}

}  // namespace Game
