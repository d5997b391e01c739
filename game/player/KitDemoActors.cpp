/*
 * Turns button labels and clicks into camera targets, input presets and control of a body, and
 * walks a body along a navigation path. The two menu classes draw rows of buttons and pass the
 * pressed label to their own Press, so the label text is the command. Remote marks a body that
 * takes no local input; the multi-body menu moves that flag when it switches, and the walker obeys
 * it. The walker's Update turns a clicked point or the stick into an agent destination, then the
 * agent's steering point into a filtered direction for one locomotion request per frame.
 */
#include "game/player/KitDemoActors.h"

#include "engine/base/Log.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraManager.h"
#include "game/player/AnimationController.h"
#include "game/weapons/TargetManager.h"

namespace Game {
namespace Players {

using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

// --- the main menu ---

void DemoMain::Start() {
    // A body assigned beforehand is kept. Otherwise the body the camera already follows is taken,
    // and Player stays empty if any link of that chain is absent.
    if (!Player.get())
        if (CameraManager* manager = CameraManager::Instance())
            if (engine::Transform* t = manager->CameraTarget.get()) Player = t->GetComponent<Human>();
    Press("ThirdPerson");
}

void DemoMain::Press(const std::string& button) {
    CameraManager* manager = CameraManager::Instance();
    InputManager* input = InputManager::Instance();
    // Both managers are needed before anything changes, so the preset and the camera target are
    // not switched by halves. The projector and the body are optional and tested where they are
    // used.
    if (!manager || !input) return;
    RTSProjector* projector = RTSProjector::Instance();
    auto hideCrosshair = [] {
        if (auto* aim = TargetManager::Instance()) aim->HideCrosshair = true;
    };
    engine::Transform* body = Player.get() ? Player->transform() : nullptr;
    if (button == "ThirdPerson") {
        if (body) manager->SetCameraTarget(body);
        input->SetInputPreset(InputPreset::ThirdPerson);
        if (projector) projector->Disable();
    } else if (button == "RTS" || button == "RPG") {
        // The two views differ in the preset alone. AIController draws its destination and enemy
        // marks through this same projector.
        input->SetInputPreset(button == "RTS" ? InputPreset::RTS : InputPreset::RPG);
        if (projector) projector->Enable();
        if (body) manager->SetCameraTarget(body);
        hideCrosshair();
    } else if (button == "Orbit") {
        input->SetInputPreset(InputPreset::Orbit);
        if (projector) projector->Disable();
        hideCrosshair();
    }
}

void DemoMain::OnGUI() {
    Kit::DemoMenu::Rows(effectsGUIPos, "Camera effects", displayEffects,
                        {"Earthquake", "Yes", "No", "FireKick", "Stomp", "Fall", "Explosion", "Sprint"}, 100,
                        [](const std::string& b) { Kit::DemoMenu::PlayEffect(b); });
    Kit::DemoMenu::Rows(gameModesGUIPos, "Game modes", showGameModes, {"ThirdPerson", "RTS", "RPG", "Orbit", "LookAt"}, 100,
                        [this](const std::string& b) { Press(b); });
}

// --- several bodies ---

void MultiplayerDemo::Awake() {
    Kit::DemoMenu::Start();
    players.clear();
    currentPlayer.reset();
    engine::Transform* parent = playersParent.get();
    if (!parent) return;
    // Each body found starts as Remote and the first is then released, so at most one of them
    // takes local input. With three bodies, the first is current and the other two stay remote.
    for (engine::Transform* child : parent->children())
        if (auto* h = child->GetComponent<Human>()) {
            h->Remote = true;
            players.emplace_back(h);
        }
    if (!players.empty()) {
        currentPlayer = players.front();
        currentPlayer->Remote = false;
    }
}

void MultiplayerDemo::Start() {
    Human* current = currentPlayer.get();
    if (!current) return;
    const Vector3 p = current->transform()->position();
    engine::Debug::Log("Current player at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")");
    if (CameraManager* manager = CameraManager::Instance()) {
        manager->SetCameraTarget(current->transform());
        if (CameraMode* mode = manager->GetCurrentCameraMode()) mode->SetCameraTarget(current->transform());
    }
}

void MultiplayerDemo::Press(const std::string& button) {
    CameraManager* manager = CameraManager::Instance();
    if (button == "Select None") {
        // currentPlayer is kept although its body becomes remote, so the mode buttons still centre
        // on it.
        if (Human* c = currentPlayer.get()) c->Remote = true;
        return;
    }
    const std::string prefix = "Select Player ";
    if (button.rfind(prefix, 0) == 0) {
        // Labels count from 1 and the list from 0: "Select Player 2" gives n = 2 and picks
        // players[1]. The text after the prefix must begin with a number, because std::stoi throws
        // otherwise; OnGUI builds its labels that way.
        const int n = std::stoi(button.substr(prefix.size()));
        if (n < 1 || n > static_cast<int>(players.size())) return;
        // The old body is made remote before the new one is released. In the opposite order,
        // choosing the body already in control would leave it remote.
        if (Human* old = currentPlayer.get()) old->Remote = true;
        currentPlayer = players[static_cast<std::size_t>(n - 1)];
        if (Human* c = currentPlayer.get()) {
            c->Remote = false;
            if (manager) manager->SetCameraTarget(c->transform());
        }
        return;
    }
    // The mode buttons, as the dummy's menu has them, around the current body.
    Kit::DemoMenu::ModeButton(button, currentPlayer.get() ? currentPlayer->transform() : nullptr);
}

void MultiplayerDemo::OnGUI() {
    if (skin) engine::GUI::SetSkin(skin);
    std::vector<std::string> selects = {"Select None"};
    for (std::size_t i = 0; i < players.size(); ++i) selects.push_back("Select Player " + std::to_string(i + 1));
    Kit::DemoMenu::Rows(effectsGUIPos, "Switch players", switchPlayers, selects, 120, [this](const std::string& b) { Press(b); });
    Kit::DemoMenu::Rows(gameModesGUIPos, "Camera modes", showGameModes, {"ThirdPerson", "RTS", "RPG", "Orbit", "LookAt", "Dead", "FPS"},
                        100, [this](const std::string& b) { Press(b); });
    // Cleared again so the skin applies to these rows and not to whatever is drawn next.
    if (skin) engine::GUI::SetSkin(nullptr);
}

// --- the way-point walker ---

void AIController::Awake() {
    agent = GetComponent<engine::NavMeshAgent>();
    if (auto* a = agent.get()) a->SetEnabled(true);
    animController = GetComponent<AnimationController>();
    human = GetComponent<Human>();
    velocityFilter = InputFilter(10, 1.0f);
    // Starting from its own place, the walker ignores a first target that lies within
    // TargetChangeTolerance.
    targetPos = transform()->position();
}

void AIController::Activate(bool status) {
    SetEnabled(status);
    if (auto* a = agent.get()) a->SetEnabled(status);
    // The old destination is forgotten, so after a switch a click near it counts as a new target
    // again.
    targetPos = transform()->position();
}

void AIController::SetTarget(const Vector3& target) {
    // The distance is taken from the last accepted target, so small moves add up until they pass
    // the tolerance. With the default of 1, a point 0.6 away is dropped and one 1.2 away gives the
    // agent a new destination.
    if (Vec3::Distance(target, targetPos) <= TargetChangeTolerance) return;
    targetPos = target;
    if (auto* a = agent.get()) a->SetDestination(target);
    // The white mark is for a plain walk. An enemy gets its red mark in Update, and a stick target
    // shifts along with the body. Callers must therefore set enemyTarget and stickMove before
    // calling SetTarget.
    if (!enemyTarget.get() && !stickMove)
        if (auto* projector = RTSProjector::Instance()) projector->Project(target, engine::Color::white());
}

void AIController::Update() {
    if (!inputManager.get()) inputManager = InputManager::Instance();
    InputManager* input = inputManager.get();
    Human* body = human.get();
    engine::NavMeshAgent* nav = agent.get();
    const Vector3 here = transform()->position();
    const bool dead = body && body->IsDead();

    // 1-2: where to go.
    if (input && !(body && body->Remote) && !dead) {
        const Input& way = input->GetInput(InputType::WaypointPos);
        const Vector3* point = way.Valid ? std::get_if<Vector3>(&way.Value) : nullptr;
        if (point) {
            enemyTarget.reset();
            // The starting value is the pick radius. With enemies 1.5 and 0.7 from the point, best
            // drops to 1.5, then 0.7, and the second is chosen; one exactly 2 away is not.
            float best = 2;
            for (auto* e : engine::FindObjectsOfType<Damage::HitEntity>()) {
                if (e->IsDead() || e->gameObject()->tag() == "Player") continue;
                const float d = Vec3::Distance(e->transform()->position(), *point);
                if (d < best) {
                    best = d;
                    enemyTarget = e;
                }
            }
            stickMove = false;
            SetTarget(*point);
        } else if (input->InputPreset == InputPreset::RPG) {
            const Input& move = input->GetInput(InputType::Move);
            const Vector2* m = move.Valid ? std::get_if<Vector2>(&move.Value) : nullptr;
            CameraManager* manager = CameraManager::Instance();
            engine::Camera* camera = manager ? manager->ViewCamera.get() : nullptr;
            if (m && camera && engine::Vec2::SqrMagnitude(*m) > 0) {
                const Vector3 f = camera->transform()->forward();
                // The flattened forward is made unit length again, otherwise a camera looking
                // steeply down would shorten the forward part of the walk.
                const Vector3 dir = Vec3::Normalized(Vector3(f.x, 0, f.z)) * m->y + camera->transform()->right() * m->x;
                stickMove = true;
                // Full stick puts the target 10 units ahead and half stick 5. The point travels
                // with the body, so SetTarget accepts a new one whenever it has shifted by more
                // than the tolerance.
                SetTarget(here + dir * 10.0f);
            }
        }
    }

    // 3: the enemy.
    attackEnemy = false;
    if (Damage::HitEntity* enemy = enemyTarget.get()) {
        if (auto* projector = RTSProjector::Instance()) projector->Project(enemy->transform()->position(), engine::Color::red());
        if (enemy->IsDead()) {
            enemyTarget.reset();
            // Dropping the path makes hasPath the gate that stops the walk below, so the body does
            // not go on towards a dead enemy.
            if (nav) nav->ResetPath();
        } else {
            // Squares are compared to spare a root: the default distance of 5 is tested as 25.
            attackEnemy = Vec3::SqrMagnitude(enemy->transform()->position() - here) < AttackDistance * AttackDistance;
        }
    }

    // 4-6: the locomotion request.
    AnimationController::Input request;
    request.lookPos = here + transform()->forward() + Vector3(0, TargetLookOffset, 0);
    bool aim = false;
    if (nav && nav->hasPath()) {
        if (attackEnemy && enemyTarget.get()) {
            if (body) body->Attack(enemyTarget.get());
            nav->Stop();
            // The filter is fed the facing direction while the body stands and attacks. This has
            // to be computed before lookPos is moved onto the enemy a few lines down.
            const Vector3 d = Vec3::Normalized(request.lookPos - here);
            velocityFilter.AddSample(Vector2(d.x, d.z));
            const Vector2 f = velocityFilter.GetValue();
            request.camMove = Vector3(f.x, 0, f.y);
            request.lookPos = enemyTarget->transform()->position() + Vector3(0, 1.6f, 0);
            aim = true;
        } else if (Vec3::SqrMagnitude(nav->destination() - here) > 1) {
            // Lifts the Stop of the attack branch once the enemy is out of reach. Within one unit
            // of the destination neither branch runs and no movement is requested.
            nav->Resume();
            // The steering point is used and not the final destination, so the body follows the
            // bends of the path.
            const Vector3 d = Vec3::Normalized(nav->steeringTarget() - here);
            velocityFilter.AddSample(Vector2(d.x, d.z));
            const Vector2 f = velocityFilter.GetValue();
            request.camMove = Vector3(f.x, 0, f.y);
            request.inputMove = Vector3(0, 1, 0);
            request.lookPos = here + request.camMove + Vector3(0, TargetLookOffset, 0);
        }
    }
    // Called on every frame, so aiming ends by itself on the first frame without an attack.
    if (body) body->Aim(aim);
    // Read outside the remote and dead test above, so a dead body can still be brought back.
    const bool reset = input && input->GetInput<bool>(InputType::Reset, false);
    if (reset) {
        if (CameraManager* manager = CameraManager::Instance()) manager->SetMode(manager->ActivateModeOnStart.get());
        if (body) body->Resurrect();
    }
    request.die = dead;
    request.reset = reset;
    request.smoothAimRotation = true;
    if (AnimationController* ac = animController.get()) ac->Move(request);
}

}  // namespace Players
}  // namespace Game
