/*
 * Lets a user drive the camera kit by hand and gives its modes something to follow and show. Menu
 * rows turn a clicked label into an input preset, a cursor state or a camera effect, while the
 * dummy walker asks for the current camera mode on each fixed step and turns that mode's input
 * into movement. The camera, input and effect managers are the shared state between these pieces,
 * and they are checked for null before use. The blood splash and the ring's projector each hold a
 * countdown that a trigger call refills and Update runs down, so one call plays out over many
 * frames.
 */
#include "game/camera_input/KitDemo.h"

#include <chrono>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/scene/Application.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/CursorLocking.h"
#include "game/camera_input/KitInputPresets.h"
#include "game/core/LocalizationManager.h"
#include "game/core/PoolManager.h"

namespace Game {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {
float ScreenW() { return static_cast<float>(engine::Screen::width()); }
float ScreenH() { return static_cast<float>(engine::Screen::height()); }
}  // namespace

// --- shared menu rows ---

void Kit::DemoMenu::Rows(const Vector2& pos, const std::string& title, bool& on, const std::vector<std::string>& buttons,
                         float width, const std::function<void(const std::string&)>& pressed) {
    // The toggle hands back its new state, which goes straight into the caller's flag, so a click
    // shows or hides the buttons within the same pass.
    on = engine::GUI::Toggle(Rect(pos.x, pos.y, 150, 30), on, title);
    if (!on) return;
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        // The first button starts 40 below the toggle's top and each further one 40 lower: with
        // pos.y at 10 the buttons start at 50, 90 and 130.
        const Rect r(pos.x, pos.y + 30 + 10 + 40.0f * static_cast<float>(k), width, 30);
        if (engine::GUI::Button(r, buttons[k])) pressed(buttons[k]);
    }
}

void Kit::DemoMenu::PlayEffect(const std::string& name) {
    EffectManager* effects = EffectManager::Instance();
    if (!effects) return;
    // Stays null for a label that no branch knows, and then nothing is played.
    CameraEffect* effect = nullptr;
    if (name == "Earthquake") effect = effects->Create<Earthquake>();
    else if (name == "Yes") effect = effects->Create<Yes>();
    else if (name == "No") effect = effects->Create<No>();
    else if (name == "FireKick") effect = effects->Create<FireKick>();
    else if (name == "Stomp") effect = effects->Create<Stomp>();
    else if (name == "Sprint") effect = effects->Create<SprintShake>();
    else if (name == "Fall") {
        auto* fall = effects->Create<Fall>();
        // Settings on the concrete type must be made before Play below, which is why this branch
        // keeps the typed pointer first and widens it afterwards.
        fall->ImpactVelocity = 2;
        effect = fall;
    } else if (name == "Explosion") {
        auto* blast = effects->Create<ExplosionCFX>();
        engine::Camera* camera = CameraManager::Instance() ? CameraManager::Instance()->ViewCamera.get() : nullptr;
        const Vector3 at = camera ? camera->transform()->position() : Vector3(0);
        // The blast lands at a random point within 2 units of the view camera, or of the world
        // origin when there is no camera.
        blast->position = at + engine::Random::insideUnitSphere() * 2.0f;
        effect = blast;
    }
    if (effect) effect->Play();
}

void Kit::DemoMenu::StopAllEffects() {
    EffectManager* effects = EffectManager::Instance();
    if (!effects) return;
    // Stopped effects stay in the manager's list. The stop step runs for each entry, whether or
    // not it was playing, so OnStop has to tolerate an effect that is already idle.
    for (const auto& e : effects->effects)
        if (CameraEffect* effect = e.get()) {
            effect->Playing = false;
            effect->OnStop();
        }
}

void Kit::DemoMenu::Start() {
    engine::Application::SetTargetFrameRate(60);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Only the remainder below one second becomes the seed, so it lies between 0 and 999: a clock
    // count of 1234567 ms gives 567.
    engine::Random::InitState(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000));
}

// --- the menus' camera-mode buttons ---

void Kit::DemoMenu::ModeButton(const std::string& button, engine::Transform* body) {
    CameraManager* manager = CameraManager::Instance();
    InputManager* input = InputManager::Instance();
    if (!manager || !input) return;
    // Shared by the modes that follow a body. A null body leaves the manager's present target in
    // place, and the effects are stopped last, once the preset and cursor are set.
    auto follow = [&](InputPreset preset, bool lock) {
        if (body) manager->SetCameraTarget(body);
        input->SetInputPreset(preset);
        if (lock) CursorLocking::Lock();
        else CursorLocking::Unlock();
        StopAllEffects();
    };
    if (button == "ThirdPerson") follow(InputPreset::ThirdPerson, true);
    else if (button == "FPS") follow(InputPreset::FPS, true);
    else if (button == "RTS") follow(InputPreset::RTS, false);
    else if (button == "RPG") follow(InputPreset::RPG, false);
    else if (button == "Orbit") {
        // Orbit does not go through follow, so the camera target is not replaced by the body here.
        input->SetInputPreset(InputPreset::Orbit);
        CursorLocking::Unlock();
        StopAllEffects();
    } else if (button == "Dead") {
        StopAllEffects();
    }
}

// --- the dummy's menu ---

void DummyDemo::Press(const std::string& button) { Kit::DemoMenu::ModeButton(button, player.get()); }

void DummyDemo::OnGUI() {
    if (skin) engine::GUI::SetSkin(skin);
    if (showEffects)
        Kit::DemoMenu::Rows(effectsGUIPos, "Camera effects", displayEffects,
                            {"Earthquake", "Yes", "No", "FireKick", "Stomp", "Fall", "Explosion"}, 100,
                            [](const std::string& b) { Kit::DemoMenu::PlayEffect(b); });
    Kit::DemoMenu::Rows(gameModesGUIPos, "Camera modes", showGameModes,
                        {"ThirdPerson", "RTS", "RPG", "Orbit", "LookAt", "Dead", "FPS", "Debug"}, 100,
                        [this](const std::string& b) { Press(b); });
    // The skin is global to the GUI, so it is cleared again to keep it from reaching whatever
    // draws next.
    if (skin) engine::GUI::SetSkin(nullptr);
}

// --- help ---

namespace {

// Builds the common key lines first, then those of the mode. A mode without a case, such as FPS or
// None, gets the common lines alone. The pointers refer to string literals, so they remain valid
// after both vectors are gone.
std::vector<const char*> HelpLines(Modes::Type mode) {
    std::vector<const char*> lines = {"按 Tab 键锁定鼠标光标", "按 Escape 键解锁鼠标光标", "按 'H' 键显示/隐藏此窗口", ""};
    std::vector<const char*> more;
    switch (mode) {
        case Modes::Type::ThirdPerson:
            more = {"WASD - 在场景中移动", "右键 - 瞄准", "左键 - 射击", "空格键 - 跳跃", "C 键 - 蹲下",
                    "左Shift键 - 冲刺", "CapsLock键 - 走路", "----------------------------", "你也可以使用游戏手柄！"};
            break;
        case Modes::Type::RTS:
            more = {"使用右键设置路径点位置。", "使用右键攻击敌人。", "要移动相机，将鼠标移动到屏幕边缘，使用 WSAD 或拖动画面。",
                    "使用鼠标滚轮缩放相机。", "使用 '[' 和 ']' 旋转相机。"};
            break;
        case Modes::Type::RPG:
            more = {"使用右键设置路径点位置。", "使用右键攻击敌人。", "使用鼠标滚轮缩放相机。", "使用 '[' 和 ']' 旋转相机。"};
            break;
        case Modes::Type::LookAt: more = {"随机选择相机位置和目标。", "你可以再次点击 LookAt 按钮以重复此过程。"}; break;
        case Modes::Type::Orbit:
            more = {"使用右键旋转相机。", "使用左键和平移相机。", "使用鼠标滚轮缩放相机。", "双击中键重置相机目标。"};
            break;
        case Modes::Type::Dead: more = {"相机没有控制，只是围绕角色旋转。"}; break;
        default: break;
    }
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

}  // namespace

std::string HelpScreen::Text(Modes::Type mode) {
    std::string text;
    for (const char* l : HelpLines(mode)) text += std::string(l) + "\n";
    return text;
}

std::string HelpScreen::LocalizedText(Modes::Type mode) {
    std::string text;
    // The blank separator line has no text to look up and is passed through as an empty string.
    // The Game:: qualifier is needed because the plain name would find this class's own
    // LocalizedText, which takes a mode.
    for (const char* l : HelpLines(mode)) text += (*l ? Game::LocalizedText(l) : std::string()) + "\n";
    return text;
}

void HelpScreen::Update() {
    // The H key and the on-screen toggle in OnGUI write the same flag, so either one can undo the
    // other.
    if (engine::Input::GetKeyDown(engine::KeyCode::H)) show = !show;
}

void HelpScreen::OnGUI() {
    if (skin) engine::GUI::SetSkin(skin);
    show = engine::GUI::Toggle(Rect(guiPos.x, guiPos.y, 100, 30), show, "Help");
    showLiveGUI = engine::GUI::Toggle(Rect(showLiveGUIPos.x, showLiveGUIPos.y, 150, 30), showLiveGUI, "Live configuration");
    CameraManager* manager = CameraManager::Instance();
    CameraMode* mode = manager ? manager->GetCurrentCameraMode() : nullptr;
    // Written on every pass rather than on a change, so a mode that becomes current later picks up
    // the setting too.
    if (mode) mode->EnableLiveGUI = showLiveGUI;
    if (show) {
        // A copy of the box style, so the font size and alignment set below do not leak into the
        // skin's own style.
        engine::GUIStyle style = skin ? skin->box : engine::GUI::skin().box;
        style.fontSize = 12;
        style.alignment = engine::TextAnchor::MiddleLeft;
        // The callback is optional. When it is set and reports a dead body, the respawn hint
        // replaces the help text in a lower box, 50 high instead of 200.
        if (TargetDead && TargetDead())
            engine::GUI::Box(Rect(guiPos.x, guiPos.y + 30, 300, 50), Game::LocalizedText(RespawnHint), style);
        else
            engine::GUI::Box(Rect(guiPos.x, guiPos.y + 30, 300, 200), LocalizedText(mode ? mode->Type() : Modes::Type::None), style);
    }
    if (skin) engine::GUI::SetSkin(nullptr);
}

// --- outside-driven input ---

void TestCustomInput::Update() {
    InputManager* input = InputManager::Instance();
    if (!input) return;
    // Clears the inputs before the preset's type is checked, so this happens each frame even when
    // the current preset is not a CustomInput and nothing is fed in afterwards.
    input->ResetInputArray();
    auto* custom = dynamic_cast<CustomInput*>(input->GetInputPresetCurrent());
    if (!custom) return;
    custom->OnZoom(engine::Input::GetAxis("Mouse ScrollWheel"));
    const Vector2 mouse = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonUp(0)) {
        Vector3 ground;
        // The ground point only decides whether the click hit somewhere walkable; what is passed
        // on is the screen position.
        if (GameInput::FindWaypointPosition(mouse, ground)) custom->OnWaypoint(mouse);
    }
    // Panning is reported on each frame the left button is held, while a waypoint is reported
    // once, on its release.
    if (engine::Input::GetMouseButton(0)) custom->OnPan(mouse);
}

// --- spawning the character ---

bool SpawnDespawn::Spawn() {
    // Returns false when there is no template or the instantiation fails, and then the camera is
    // left untouched. A missing camera manager is no failure: the character is still made, just
    // not followed.
    if (!Character) return false;
    engine::GameObject* made = engine::Instantiate(*Character, position, engine::Quaternion(1, 0, 0, 0));
    if (!made) return false;
    // Only the newest character is remembered, so Despawn acts on the one spawned last.
    CharacterControllerCurrent = made;
    if (CameraManager* manager = cameraManager.get()) {
        manager->SetCameraTarget(made->transform());
        manager->SetMode(manager->ActivateModeOnStart.get());
    }
    return true;
}

void SpawnDespawn::Despawn() {
    engine::GameObject* current = CharacterControllerCurrent.get();
    if (!current) return;
    // Read before the object is destroyed, so that the next Spawn puts the character back where
    // this one stood.
    position = current->transform()->position();
    engine::DestroyImmediate(current);
    if (CameraManager* manager = cameraManager.get()) manager->SetMode(static_cast<CameraMode*>(nullptr));
}

// --- the dummy character ---

void DummyPlayer::Start() {
    CameraManager* manager = CameraManager::Instance();
    if (manager && manager->ViewCamera.get()) cam = manager->ViewCamera->transform();
    inputManager = InputManager::Instance();
    // Starting with its own position as the goal keeps the walker still in the overhead modes
    // until a first waypoint arrives.
    targetPos = transform()->position();
}

// Called only from FixedUpdate, which has already checked the input manager for null; any new
// caller has to do the same.
void DummyPlayer::Overhead(InputPreset preset) {
    InputManager* input = inputManager.get();
    input->SetInputPreset(preset);
    const Input& way = input->GetInput(InputType::WaypointPos);
    // Both checks are needed: the input may be invalid, or its variant may hold some other type
    // than a position. In either case the previous goal stands.
    if (way.Valid)
        if (const auto* p = std::get_if<Vector3>(&way.Value)) targetPos = *p;
    const Vector3 d = targetPos - transform()->position();
    // The step is the remaining distance times the frame time, so the walker slows as it nears the
    // goal: 10 units away with a 0.02 s step it moves 0.2. Without the 1 unit cut-off it would
    // creep on ever more slowly.
    if (Vec3::SqrMagnitude(d) > 1) {
        transform()->SetForward(d);
        const Vector3 at = transform()->position() + d * engine::Time::deltaTime();
        transform()->SetPosition(at);
        if (auto* body = GetComponent<engine::Rigidbody>()) body->MovePosition(at);
    }
}

void DummyPlayer::FixedUpdate() {
    InputManager* input = inputManager.get();
    CameraManager* manager = CameraManager::Instance();
    CameraMode* mode = manager ? manager->GetCurrentCameraMode() : nullptr;
    // No movement at all until the inputs are valid and some camera mode is active, since the mode
    // decides how the inputs are read.
    if (!input || !input->IsValid || !mode) return;
    switch (mode->Type()) {
        case Modes::Type::ThirdPerson: {
            input->SetInputPreset(InputPreset::ThirdPerson);
            const Vector2 m = input->GetInput<Vector2>(InputType::Move, Vector2(0));
            engine::Transform* c = cam.get();
            if (!c) return;
            // The camera's pitch is dropped and the rest normalized, so looking down neither slows
            // the walk nor pushes the body into the ground.
            const Vector3 forward = Vec3::Normalized(Vector3(c->forward().x, 0, c->forward().z));
            Vector3 move = forward * m.y + c->right() * m.x;
            // Caps diagonal input: 1 forward and 1 sideways would give a length of about 1.41.
            // Shorter stick deflections keep their length.
            if (Vec3::SqrMagnitude(move) > 1) move = Vec3::Normalized(move);
            if (input->GetInput<bool>(InputType::Walk, false)) move *= 0.5f;
            // Compares the squared length, so sprinting takes a deflection above about 0.71.
            // Walking halves the move first, leaving at most 0.25 here, so Walk always wins over
            // Sprint.
            const bool sprint = input->GetInput<bool>(InputType::Sprint, false) && Vec3::SqrMagnitude(move) > 0.5f;
            if (sprint) move *= 1.5f;
            const bool aim = input->GetInput<bool>(InputType::Aim, false);
            // Sprint takes precedence over Aim when both are held.
            mode->SetCameraConfigMode(sprint ? "Sprint" : aim ? "Aim" : "Default");
            // A fixed 0.1 units per physics step, not scaled by time, so the speed depends on the
            // fixed step rate. Sprinting at full deflection gives 0.15.
            transform()->SetPosition(transform()->position() + move * 0.1f);
            if (Vec3::SqrMagnitude(move) > 0) transform()->SetForward(move);
            // Comes after the turn toward the move, so an aiming character faces where the camera
            // looks and sidesteps.
            if (aim) transform()->SetForward(forward);
            break;
        }
        // The two overhead views walk alike, each on its own preset.
        case Modes::Type::RPG: Overhead(InputPreset::RPG); break;
        case Modes::Type::RTS: Overhead(InputPreset::RTS); break;
        default: break;
    }
}

// --- the wave's score and spawner ---

void ZombieHUD::Awake() {
    instance = this;
    // A label assigned beforehand is kept; only an empty one is filled from the same object.
    if (!Text.get()) Text = GetComponent<engine::Text>();
}

void ZombieHUD::Update() {
    engine::Text* text = Text.get();
    if (!text) return;
    // Position and font size are fractions of the screen, recomputed each frame so they follow a
    // resize: 0.03 of a height of 1000 gives a font size of 30.
    if (auto* rect = text->GetComponent<engine::RectTransform>()) rect->SetPosition(Vector3(Pos2.x * ScreenW(), Pos2.y * ScreenH(), 0));
    text->SetFontSize(static_cast<int>(Size2 * ScreenH()));
    text->SetText(std::to_string(worms) + "\n\n" + std::to_string(zombies));
}

void ZombieHUD::OnGUI() {
    if (!HUD) return;
    engine::GUI::DrawTexture(Rect(Position.x * ScreenW(), Position.y * ScreenH(), Size.x * ScreenW(), Size.y * ScreenH()), HUD.get(),
                             engine::ScaleMode::ScaleToFit);
}

engine::GameObject* ZombieSpawner::SpawnZombieAt(const Vector3& p) {
    return ZombiePrefab ? engine::Instantiate(*ZombiePrefab, p, engine::Quaternion(1, 0, 0, 0)) : nullptr;
}

engine::GameObject* ZombieSpawner::SpawnWormAt(const Vector3& p) {
    return WormPrefab ? engine::Instantiate(*WormPrefab, p, engine::Quaternion(1, 0, 0, 0)) : nullptr;
}

void ZombieSpawner::SpawnHell() {
    // Ten of each kind, twenty in all, made at the spawner's own position.
    for (int i = 0; i < 10; ++i) {
        SpawnZombie();
        SpawnWorm();
    }
}

void ZombieSpawner::SpawnHellOnce() {
    // The flag is set here only, so calling SpawnHell directly neither checks it nor uses up the
    // single wave.
    if (spawnHell) return;
    spawnHell = true;
    SpawnHell();
}

// --- emitters ---

void SFXEmitter::Awake() {
    // Emptied first, so running this again cannot enter a particle system twice.
    emmiters.clear();
    for (auto* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) emmiters.emplace_back(ps);
}

void SFXEmitter::Emit(const Vector3& position) {
    transform()->SetPosition(position);
    for (const auto& e : emmiters)
        if (auto* ps = e.get()) ps->Emit(1);
}

void BloodSFX::Emit(const Vector3& position) {
    // Without templates the child particle systems serve as the splash. With them, a missing pool
    // manager or a null entry means no splash at all, not a return to the particles.
    if (Templates.empty()) {
        SFXEmitter::Emit(position);
        return;
    }
    transform()->SetPosition(position);
    // The index stays inside the list only as long as Range leaves out its upper bound.
    const engine::Template* t = Templates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(Templates.size())))];
    PoolManager* pools = PoolManager::Instance();
    if (!t || !pools) return;
    if (engine::GameObject* splash = pools->GetFromPool(*t, position, engine::Quaternion(1, 0, 0, 0)))
        pools->ReturnToPoolWithDelay(splash, 5);
}

void BloodScreenSplash::Awake() {
    instance = this;
    bloodRenderer = GetComponent<engine::Renderer>();
}

void BloodScreenSplash::Update() {
    engine::Renderer* r = bloodRenderer.get();
    if (r)
        if (auto material = r->material()) {
            engine::Color c = material->color();
            // The alpha falls in a straight line from MaxAlpha: halfway through the fade, 0.5 of 1
            // s left, it is 0.25. The countdown runs on below zero, and the clamp then holds the
            // alpha at 0.
            c.a = engine::Mathf::Clamp01(timeout / FadeoutTimer) * MaxAlpha;
            material->SetColor(c);
        }
    timeout -= engine::Time::deltaTime();
}

// --- health bar ---

Rect HealthBar::FullRect() const {
    const float x = PosX * ScreenW(), y = PosY * ScreenH();
    const float f = health / 100;
    // The bar shrinks from the top: the part lost moves the top edge down. At health 50 the offset
    // is 100 and k is 2.5, which gives a bar 97.5 high starting 100 below y.
    const float o = 200 - 200 * f;
    const float k = health > 0.1f ? 5 * engine::Mathf::Clamp01(1 - f) : 0;
    return Rect(x, y + o, 50, 200 - o - k);
}

void HealthBar::OnGUI() {
    const float x = PosX * ScreenW(), y = PosY * ScreenH();
    // The empty bar goes first, since the full one is painted over it.
    if (HealthBarEmpty) engine::GUI::DrawTexture(Rect(x, y, 50, 200), HealthBarEmpty.get());
    else engine::GUI::Box(Rect(x, y, 50, 200), "");
    const Rect full = FullRect();
    if (HealthBarFull) engine::GUI::DrawTexture(full, HealthBarFull.get());
    else engine::GUI::Box(full, "");
}

// --- target ring ---

void RTSProjector::Awake() {
    instance = this;
    projector_ = GetComponent<engine::Projector>();
}

void RTSProjector::Enable() {
    if (auto* p = projector_.get()) p->SetEnabled(true);
}

void RTSProjector::Disable() {
    if (auto* p = projector_.get()) p->SetEnabled(false);
}

void RTSProjector::Project(const Vector3& pos, const engine::Color& color) {
    engine::Projector* p = projector_.get();
    if (!p) return;
    if (p->material) p->material->SetColor(color);
    // Each call restarts the pulse from the beginning, even when one is still running, and puts
    // the projector Distance above the point.
    p->SetEnabled(true);
    p->fieldOfView = FovMax;
    timeout = AnimTimeout;
    transform()->SetPosition(pos + Vector3(0, Distance, 0));
}

void RTSProjector::Update() {
    engine::Projector* p = projector_.get();
    timeout -= engine::Time::deltaTime();
    if (!p) return;
    // Once the time is up the ring rests at its widest and stays visible; hiding it takes a call
    // to Disable.
    if (timeout <= 0) {
        p->fieldOfView = FovMax;
        return;
    }
    // Two shrinking pulses.
    const float t = timeout / AnimTimeout;
    // Each half of the countdown maps to u running from 0.5 down to 0. With the default angles the
    // view starts at 30, passes 20 at t = 0.75, nears 10, then jumps back to 30 at t = 0.5 for the
    // second pulse.
    const float u = t <= 0.5f ? t : t - 0.5f;
    p->fieldOfView = FovMin + 2 * u * (FovMax - FovMin);
}

}  // namespace Game
