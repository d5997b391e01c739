#pragma once
// The game scene's HUD root, on the HUD canvas: pauses and resumes game time for panels that need
// the world to stand still, asks before leaving to the menu, shows the level result once per
// scene, and holds the HUD's value displays. Development keys: a screenshot, a debugger break.
//
// The game below the HUD reaches it only through the HUD notices: the root raises its pause
// panel's opening and its exit to the menu there, and does the HUD's part of a player body's
// set-up when the notices say a body was set up (the upgrade panels, the transform, get-in and
// get-out buttons).

#include <string>

#include "engine/animation/Animator.h"
#include "engine/base/Event.h"
#include "engine/input/InputState.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/core/HudNotices.h"
#include "game/ui/MenuPanelManager.h"

namespace Game {

class UIGame : public engine::Behaviour {
public:
    engine::KeyCode ScreenshotKey = engine::KeyCode::Keypad0;
    engine::KeyCode PauseKey = engine::KeyCode::KeypadPeriod;
    bool HDScreenshots = false;

    engine::Ptr<MenuPanelManager> PanelManager;
    engine::Ptr<engine::Animator> PausePanel;
    engine::Ptr<engine::Animator> LoosePanel;
    engine::Ptr<engine::Animator> WinPanel;
    engine::Ptr<engine::Text> Timer;
    engine::Ptr<engine::Text> Score;
    engine::Ptr<engine::Slider> ProgeressBar;
    engine::Ptr<engine::Slider> HpBar;

    // Raised by Pause (the player values are saved on it), and before leaving to the menu.
    engine::Event<> OnPausePanelOpen;
    engine::Event<> OnExitInMenu;

    // The registered HUD root, else the first in the loaded scenes, else null.
    static UIGame* Instance() { return instance.Get(); }
    static bool IsCompleted() { return _isCompleted; }

    // Logs "pause", raises OnPausePanelOpen, stops game time and mutes game sound.
    void Pause();
    void Resume();
    // Asks "退出游戏" / "你确定吗?"; yes raises OnExitInMenu, waits 0.5 s (blocking) and loads the menu.
    void ExitInMenu();

    void SetProgress(float value);
    void SetHP(float value);
    // The timer text, "mm:ss.f".
    void SetTime(float time);
    void SetScore(int score);
    static std::string FormatTime(float seconds);

    // The level result, once per scene: the game pauses; a loss opens LoosePanel, a win WinPanel
    // with its stars and stores the level's best stars and the next level as available.
    void Complete(bool won, int starsCount);
    void Win() { Complete(true, 2); }
    void Loose() { Complete(false, 0); }

    // The HUD scales with the screen from a reference resolution, matching width and height half
    // and half.
    void setCanvas(float x, float y);

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }
    void Update() override;

private:
    static void PlayAudio(engine::Animator* panel);
    // The HUD's part of a player body's set-up, for the root Instance() gives.
    void OnPlayerBodyManagersSetUp(const HudNotices::BodySetUp& setUp);
    void OnPlayerBodySetUp(const HudNotices::BodySetUp& setUp);
    // The transform buttons' press: the player's body changes form when it can.
    void TransformPlayer();

    static inline bool _isCompleted = false;
    static inline engine::SceneSingleton<UIGame> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Game
