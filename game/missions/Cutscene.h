#pragma once
// Cutscenes: short scripted sequences on the cutscene panel. A manager plays frames in order; a
// frame runs its steps in parallel and ends when they are done (or its main step is, when it
// says so). A frame that runs out of time, or the player's death, aborts the whole cutscene.
// Steps: a fade of the panel's image, a walk of the player by navigation through its own
// locomotion, a camera held at a fixed place looking at the player.

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/base/Event.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/Graphic.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/InputManager.h"
#include "game/core/ICutscene.h"

namespace Game {
class MenuPanelManager;
namespace Players {
class Player;
}
namespace Missions {

class CutsceneManager;

class Cutscene : public engine::Behaviour {
public:
    std::string Name;
    bool IsMainAction = false;
    bool IsPlaying = false;

    virtual void Init(CutsceneManager* manager) { mainManager = manager; }
    virtual void StartScene() { IsPlaying = true; }
    // With isCheck the manager checks whether the frame is over.
    virtual void EndScene(bool isCheck);

protected:
    engine::Ptr<CutsceneManager> mainManager;
};

class CutsceneManager : public engine::Behaviour, public ICutscene {
public:
    struct Frame {
        std::string Name;
        std::vector<engine::Ptr<Cutscene>> Scenes;
        float Time = 10;             // the frame's time limit, seconds of game time
        bool EndMainAction = false;  // a main step's end ends the frame
    };

    std::vector<Frame> Scenes;
    bool ForcedStop = false;

    void Init(Callback cb, Callback forcedCallback) override;
    bool Inited() const override { return init; }
    int CurrentIndex() const { return sceneIndex; }
    // The frame after the current one, or none.
    const Frame* NextFrame() const;

    void CheckFrame(Cutscene* scene);
    void StartMove();
    void StopFrame();
    void StopScene();
    void StopAllFrame();

protected:
    void Update() override;

private:
    Callback callback;
    Callback fCallback;
    int sceneIndex = 0;
    bool init = false;
    float timer = 0;
    engine::Ptr<Players::Player> player;
    engine::EventToken deathToken;
};

// The panel the cutscenes show on (a full-screen image the fades write).
class CutscenePanel : public engine::Behaviour {
public:
    engine::Ptr<engine::Animator> CutsceneAnimator;
    engine::Ptr<engine::Animator> mainAnimator;
    engine::Ptr<MenuPanelManager> MenuManager;

    static CutscenePanel* Instance() { return instance.Get(); }
    void Open();
    void Close();

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<CutscenePanel> instance{{.missingText = "CutscenePanel is not initialized"}};
};

// Fades the cutscene panel's image from StartColor toward EndColor; the blend factor grows with
// the time played, so the fade speeds up.
class AnimatePanel : public Cutscene {
public:
    engine::Color StartColor{0, 0, 0, 0};
    engine::Color EndColor{0, 0, 0, 1};
    engine::Color CurrentColor{0, 0, 0, 0};
    float TimeOut = 1;
    float Speed = 1;

    void StartScene() override;
    void EndScene(bool isCheck) override;

protected:
    void Update() override;

private:
    float timer = 0;
    engine::Ptr<engine::Image> img;
};

// Walks the player to EndPosition on the navigation mesh, through its locomotion, with its own
// control off.
class CutscenePlayerMoveToPoint : public Cutscene {
public:
    float MoveSpeed = 1;
    engine::Ptr<engine::Transform> StartPosition;
    engine::Ptr<engine::Transform> EndPosition;
    float DistanceToPoint = 0.5f;

    void StartScene() override;
    void EndScene(bool isCheck) override;

protected:
    void Update() override;

private:
    engine::Coroutine Walk();

    engine::Ptr<engine::Transform> playerTransform;
    engine::Ptr<Players::Player> player;
    engine::Ptr<engine::NavMeshAgent> agent;
    InputFilter velocityFilter{10, 1};
    engine::CoroutineHandle walking;
};

// Holds the camera at CameraPosition looking at the player, in a pooled copy of CameraMode.
class CustscenCameraControl : public Cutscene {
public:
    const engine::Template* CameraMode = nullptr;
    engine::Ptr<engine::Transform> Target;
    engine::Ptr<engine::Transform> CameraPosition;

    void StartScene() override;
    void EndScene(bool isCheck) override;

protected:
    void LateUpdate() override;

private:
    void Hold();

    engine::Ptr<engine::Transform> cameraTransform;
    engine::Ptr<Game::CameraMode> cameraMode;
    bool isChangeMode = false;
};

}  // namespace Missions
}  // namespace Game
