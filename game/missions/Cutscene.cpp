/*
 * Plays scripted frames one after another, each made of steps that run side by side. Init opens
 * the panel and starts the first frame; a step that finishes calls EndScene(true), which asks
 * CheckFrame whether the frame is over, and StopFrame then starts the next frame or ends the
 * cutscene through StopScene. The manager ends steps with EndScene(false), so they do not call
 * back into it. A timeout or the player's death goes through StopAllFrame instead, which clears
 * the running flag before it ends the steps, as the camera step reads that flag when choosing
 * whether to restore the start mode.
 */
#include "game/missions/Cutscene.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/core/HudNotices.h"
#include "game/core/PoolManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"

namespace Game {
namespace Missions {

namespace Vec3 = engine::Vec3;
using engine::Vector3;

// ---------------------------------------------------------------- the step base

void Cutscene::EndScene(bool isCheck) {
    // Cleared before the check, because CheckFrame looks at this flag on the frame's steps and
    // would otherwise still count this one as playing.
    IsPlaying = false;
    if (isCheck)
        if (CutsceneManager* manager = mainManager.get()) manager->CheckFrame(this);
}

// ---------------------------------------------------------------- the manager

void CutsceneManager::Init(Callback cb, Callback forcedCallback) {
    player = Players::Player::Current();
    if (CutscenePanel* panel = CutscenePanel::Instance()) panel->Open();
    sceneIndex = 0;
    callback = std::move(cb);
    fCallback = std::move(forcedCallback);
    init = true;
    // The player's death aborts the cutscene. Heard only while it runs: a death long after it
    // ended must not call its forced callback again.
    if (Players::Player* p = player.get()) {
        // Drops the subscription of an earlier run, so a second Init does not leave two handlers
        // for one death.
        p->DiedEvent.Remove(deathToken);
        deathToken = p->DiedEvent.AddBound(this, [this] { StopAllFrame(); });
    }
    StartMove();
}

const CutsceneManager::Frame* CutsceneManager::NextFrame() const {
    const auto next = static_cast<std::size_t>(sceneIndex + 1);
    return next < Scenes.size() ? &Scenes[next] : nullptr;
}

void CutsceneManager::StartMove() {
    if (sceneIndex >= static_cast<int>(Scenes.size())) return;
    Frame& frame = Scenes[static_cast<std::size_t>(sceneIndex)];
    timer = frame.Time;
    // The frame's steps may end inside their own start (a walk already at its point), which
    // moves on to the next frame: the frame is walked by index and a copy of its steps.
    const int index = sceneIndex;
    const std::vector<engine::Ptr<Cutscene>> steps = frame.Scenes;
    for (const auto& step : steps) {
        if (!init || sceneIndex != index) break;
        if (Cutscene* s = step.get()) {
            s->Init(this);
            s->StartScene();
        }
    }
    // The time limit is the frame's own; a frame passed within the loop has set its successor's.
    if (sceneIndex == index) timer = frame.Time;
}

void CutsceneManager::Update() {
    if (!init) return;
    timer -= engine::Time::deltaTime();
    if (timer <= 0) StopAllFrame();
}

void CutsceneManager::CheckFrame(Cutscene* scene) {
    if (!init || sceneIndex >= static_cast<int>(Scenes.size())) return;
    if (scene && scene->IsMainAction && Scenes[static_cast<std::size_t>(sceneIndex)].EndMainAction) StopFrame();
    // StopFrame above may have moved to another frame or ended the cutscene, so the state is
    // tested again and the frame fetched anew.
    if (!init || sceneIndex >= static_cast<int>(Scenes.size())) return;
    const Frame& frame = Scenes[static_cast<std::size_t>(sceneIndex)];
    const bool playing = std::any_of(frame.Scenes.begin(), frame.Scenes.end(), [](const engine::Ptr<Cutscene>& s) {
        return s && s->IsPlaying;
    });
    if (!playing || frame.Scenes.empty()) StopFrame();
}

void CutsceneManager::StopFrame() {
    if (sceneIndex >= static_cast<int>(Scenes.size())) return;
    const std::vector<engine::Ptr<Cutscene>> steps = Scenes[static_cast<std::size_t>(sceneIndex)].Scenes;
    for (const auto& step : steps)
        if (Cutscene* s = step.get(); s && s->IsPlaying) s->EndScene(false);
    if (sceneIndex + 1 < static_cast<int>(Scenes.size())) {
        ++sceneIndex;
        StartMove();
    } else {
        StopScene();
    }
}

void CutsceneManager::StopScene() {
    if (!init) return;
    if (CutscenePanel* panel = CutscenePanel::Instance()) panel->Close();
    // The state is settled before the callback runs, because the callback may start a new cutscene
    // through Init on this manager.
    init = false;
    if (Players::Player* p = player.get()) p->DiedEvent.Remove(deathToken);
    deathToken = {};
    if (callback) {
        // Called through a copy, since an Init inside the callback replaces the member while it is
        // being executed.
        Callback cb = callback;
        cb();
    }
}

void CutsceneManager::StopAllFrame() {
    const bool wasRunning = init;
    if (init)
        if (CutscenePanel* panel = CutscenePanel::Instance()) panel->Close();
    init = false;
    if (wasRunning) {
        if (Players::Player* p = player.get()) p->DiedEvent.Remove(deathToken);
        deathToken = {};
    }
    if (fCallback) {
        Callback cb = fCallback;
        cb();
    }
    for (const Frame& frame : Scenes)
        for (const auto& step : frame.Scenes)
            if (Cutscene* s = step.get(); s && s->IsPlaying) s->EndScene(false);
}

// ---------------------------------------------------------------- the panel

void CutscenePanel::Open() {
    if (engine::Animator* panel = CutsceneAnimator.get()) HudNotices::Get().PanelOpenRequested.Invoke(MenuManager, panel);
}

void CutscenePanel::Close() {
    if (engine::Animator* panel = mainAnimator.get()) HudNotices::Get().PanelOpenRequested.Invoke(MenuManager, panel);
}

// ---------------------------------------------------------------- the fade

void AnimatePanel::StartScene() {
    CutscenePanel* panel = CutscenePanel::Instance();
    engine::Animator* animator = panel ? panel->CutsceneAnimator.get() : nullptr;
    img = animator ? animator->GetComponent<engine::Image>() : nullptr;
    timer = 0;
    CurrentColor = StartColor;
    if (engine::Image* image = img.get()) image->SetColor(CurrentColor);
    Cutscene::StartScene();
}

void AnimatePanel::EndScene(bool isCheck) {
    if (engine::Image* image = img.get()) image->SetColor({0, 0, 0, 0});
    Cutscene::EndScene(isCheck);
}

void AnimatePanel::Update() {
    if (!IsPlaying) return;
    if (timer > TimeOut) EndScene(true);
    // The frame that ends the step still writes its blend over the cleared colour.
    const float dt = engine::Time::deltaTime();
    timer += dt;
    // The factor applies to the gap still left, not to the whole range. With a frame of 0.02 s,
    // timer 0.5 and Speed 1 it is 0.01, so the colour moves 1% of the remaining way; the clamp
    // stops it from overshooting EndColor.
    const float t = std::clamp(dt * timer * Speed, 0.0f, 1.0f);
    CurrentColor = engine::Color(CurrentColor.r + (EndColor.r - CurrentColor.r) * t,
                                 CurrentColor.g + (EndColor.g - CurrentColor.g) * t,
                                 CurrentColor.b + (EndColor.b - CurrentColor.b) * t,
                                 CurrentColor.a + (EndColor.a - CurrentColor.a) * t);
    if (engine::Image* image = img.get()) image->SetColor(CurrentColor);
}

// ---------------------------------------------------------------- the walk

void CutscenePlayerMoveToPoint::StartScene() {
    // IsPlaying has to be true before Walk starts, since its loop leaves as soon as it finds the
    // flag false.
    Cutscene::StartScene();
    velocityFilter = InputFilter(10, 1);
    player = Players::Player::Current();
    Players::Player* p = player.get();
    if (!p) {
        EndScene(true);
        return;
    }
    playerTransform = p->transform();
    agent = p->agent.get();
    // The player component is off during the walk so that its own control does not compete with
    // the navigation agent and the moves sent from Update; EndScene reverses both switches.
    p->SetEnabled(false);
    if (engine::NavMeshAgent* a = agent.get()) a->SetEnabled(true);
    walking = StartCoroutine(Walk());
}

// Sets the destination again every quarter of a second, so a moving end point is followed, and
// ends the step when the body is within DistanceToPoint. A missing body or end point also leaves
// the loop, which keeps the frame from waiting on it.
engine::Coroutine CutscenePlayerMoveToPoint::Walk() {
    for (;;) {
        engine::Transform* body = playerTransform.get();
        engine::Transform* end = EndPosition.get();
        if (!IsPlaying || !body || !end || Vec3::Distance(body->position(), end->position()) <= DistanceToPoint) break;
        if (engine::NavMeshAgent* a = agent.get(); a && a->enabled()) a->SetDestination(end->position());
        co_await engine::WaitForSeconds(0.25f);
    }
    // Cleared first so that EndScene does not stop the coroutine it is being called from.
    walking = {};
    EndScene(true);
}

void CutscenePlayerMoveToPoint::Update() {
    if (!IsPlaying) return;
    Players::Player* p = player.get();
    engine::NavMeshAgent* a = agent.get();
    engine::Transform* end = EndPosition.get();
    if (!p || !a || !end) return;
    Players::AnimationController* locomotion = p->animController.get();
    if (!locomotion) return;
    const Vector3 direction = Vec3::Normalized(a->steeringTarget() - p->transform()->position());
    velocityFilter.AddSample({direction.x, direction.z});
    const engine::Vector2 filtered = velocityFilter.GetValue();
    // The height is dropped and the filtered direction is normalised again, because filtering can
    // shorten it: (0.3, 0.4) becomes (0.6, 0, 0.8), and with MoveSpeed 2 the move is (1.2, 0,
    // 1.6).
    const Vector3 move = Vec3::Normalized(Vector3(filtered.x, 0, filtered.y)) * MoveSpeed;
    Players::AnimationController::Input input;
    input.camMove = move;
    input.inputMove = Vector3(0);
    input.lookPos = end->position() + Vector3(0, 1, 0);
    locomotion->Move(input);
}

void CutscenePlayerMoveToPoint::EndScene(bool isCheck) {
    // The base first: the frame's check may start the next frame, which must find the body's
    // own control on again.
    IsPlaying = false;
    if (engine::NavMeshAgent* a = agent.get()) a->SetEnabled(false);
    if (Players::Player* p = player.get()) p->SetEnabled(true);
    // Needed when the manager ends the step early; otherwise Walk would wake later and call
    // EndScene(true) for a frame already left.
    if (walking.valid()) StopCoroutine(walking);
    walking = {};
    Cutscene::EndScene(isCheck);
}

// ---------------------------------------------------------------- the camera

void CustscenCameraControl::StartScene() {
    Cutscene::StartScene();
    Players::Player* p = Players::Player::Current();
    Target = p ? p->transform() : nullptr;
    CameraManager* cameras = CameraManager::Instance();
    PoolManager* pools = PoolManager::Instance();
    // Inside this class CameraMode names the template field, so the type has to be written
    // Game::CameraMode. Without a template or a pool the camera keeps its current mode and is only
    // held in place.
    cameraMode = CameraMode && pools ? pools->GetFromPool<Game::CameraMode>(*CameraMode) : nullptr;
    if (cameras) {
        if (Game::CameraMode* mode = cameraMode.get()) cameras->SetMode(mode, true);
        cameras->SetCameraTarget(Target.get());
        if (engine::Camera* camera = cameras->ViewCamera.get()) cameraTransform = camera->transform();
    }
    Hold();
    // A camera step in the next frame takes the camera over; the start mode comes back only
    // when none does.
    isChangeMode = true;
    if (mainManager)
        if (const CutsceneManager::Frame* next = mainManager->NextFrame())
            for (const auto& step : next->Scenes)
                if (step && step.get() != this && dynamic_cast<CustscenCameraControl*>(step.get())) isChangeMode = false;
}

void CustscenCameraControl::Hold() {
    engine::Transform* camera = cameraTransform.get();
    engine::Transform* at = CameraPosition.get();
    if (!camera || !at) return;
    camera->SetPosition(at->position());
    if (engine::Transform* target = Target.get()) camera->LookAt(target->position() + Vector3(0, 1, 0));
}

void CustscenCameraControl::LateUpdate() {
    // Done in LateUpdate, after the frame's Update calls, so that movement made there is already
    // in the view direction.
    if (IsPlaying) Hold();
}

void CustscenCameraControl::EndScene(bool isCheck) {
    IsPlaying = false;
    // The start mode takes the camera before the copy goes back, so the manager never holds a
    // pooled mode as its current one.
    const bool running = mainManager && mainManager->Inited();
    // An aborted cutscene never reaches the next frame's camera step, so the start mode is
    // restored even when isChangeMode is false.
    if (isChangeMode || !running)
        if (CameraManager* cameras = CameraManager::Instance()) cameras->SetMode(cameras->ActivateModeOnStart.get());
    if (Game::CameraMode* mode = cameraMode.get())
        if (PoolManager* pools = PoolManager::Instance()) pools->ReturnToPool(mode);
    // Forgotten after its return, so a second EndScene cannot hand the same copy back twice.
    cameraMode = nullptr;
    Cutscene::EndScene(isCheck);
}

}  // namespace Missions
}  // namespace Game
