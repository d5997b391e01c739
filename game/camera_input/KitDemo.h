#pragma once
// The camera kit's demonstration pieces that stand on the kit alone: the dummy character's menu
// and its walker, the help window, the outside-driven input test, spawning and despawning the
// character, the wave's score display and spawner, the effect emitters, the blood splash, the
// old-style health bar and the target ring's projector. No game code places them; the demo
// scenes do. Menus are immediate-mode rows at pixel rectangles.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UIAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/InputManager.h"

namespace Game {

namespace Kit {
// What the demo menus share: the rows, and the effect and preset buttons.
struct DemoMenu {
    // A 150 x 30 toggle at `pos`; while on, `buttons` below it (width each, 30 high, 40 apart).
    static void Rows(const engine::Vector2& pos, const std::string& title, bool& on, const std::vector<std::string>& buttons,
                     float width, const std::function<void(const std::string&)>& pressed);
    // The effect of that button's name made (or reused) and played.
    static void PlayEffect(const std::string& name);
    // Every effect's playing flag cleared, with its stop step.
    static void StopAllEffects();
    // 60 frames a second and the random generator seeded from the time of day.
    static void Start();
    // A camera-mode button of the dummy and several-bodies menus, around `body`: the preset, the
    // cursor and the effects (the mode itself is left alone).
    static void ModeButton(const std::string& button, engine::Transform* body);
};
}  // namespace Kit

class DummyDemo : public engine::Behaviour {
public:
    engine::Ptr<engine::Transform> player;
    engine::Vector2 effectsGUIPos{10, 10};
    engine::Vector2 gameModesGUIPos{170, 10};
    const engine::GUISkin* skin = nullptr;
    bool showEffects = true;
    bool displayEffects = false;
    bool showGameModes = false;

    // A mode button by its label.
    void Press(const std::string& button);

protected:
    void Awake() override { Kit::DemoMenu::Start(); }
    void OnGUI() override;
};

class HelpScreen : public engine::Behaviour {
public:
    engine::Vector2 guiPos{10, 300};
    engine::Vector2 showLiveGUIPos{120, 300};
    const engine::GUISkin* skin = nullptr;
    bool show = true;
    bool showLiveGUI = false;

    // The help text for the current camera mode, as the box shows it.
    static std::string Text(Modes::Type mode);
    // The same lines as the table keys them (the texts in Chinese), in the current language.
    static std::string LocalizedText(Modes::Type mode);
    // Asked for while the camera target's body is dead.
    static constexpr const char* RespawnHint = "按 'R' 键复活玩家。";
    // Whether the camera target's body is dead (then the box asks for "R").
    std::function<bool()> TargetDead;

protected:
    void Update() override;
    void OnGUI() override;
};

class TestCustomInput : public engine::Behaviour {
protected:
    void Update() override;
};

class SpawnDespawn : public engine::Behaviour {
public:
    const engine::Template* Character = nullptr;
    engine::Ptr<engine::GameObject> CharacterControllerCurrent;
    engine::Vector3 position{0, 0, 0};

    bool Spawn();
    void Despawn();

protected:
    void Start() override { cameraManager = CameraManager::Instance(); }

private:
    engine::Ptr<CameraManager> cameraManager;
};

class DummyPlayer : public engine::Behaviour {
public:
    engine::Vector3 TargetPos() const { return targetPos; }

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    // Walks to the last way-point under the given overhead preset.
    void Overhead(InputPreset preset);
    engine::Ptr<engine::Transform> cam;
    engine::Ptr<InputManager> inputManager;
    engine::Vector3 targetPos{0, 0, 0};
};

class ZombieHUD : public engine::Behaviour {
public:
    static ZombieHUD* Instance() { return instance.get(); }
    std::shared_ptr<engine::Texture2D> HUD;
    engine::Vector2 Position{0.8f, 0.85f};
    engine::Vector2 Size{0.2f, 0.15f};
    engine::Vector2 Pos2{0.85f, 0.9f};
    float Size2 = 0.03f;
    engine::Ptr<engine::Text> Text;
    int zombies = 0, worms = 0;

    void ZombieKilled() { ++zombies; }
    void WormKilled() { ++worms; }

protected:
    void Awake() override;
    void Update() override;
    void OnGUI() override;

private:
    static inline engine::Ptr<ZombieHUD> instance;
};

class ZombieSpawner : public engine::Behaviour {
public:
    // A camera event volume fires the wave by name.
    ENGINE_MESSAGES(engine::Behaviour, {"SpawnHell", &ZombieSpawner::SpawnHell}, {"SpawnHellOnce", &ZombieSpawner::SpawnHellOnce})
    static ZombieSpawner* Instance() { return instance.get(); }
    const engine::Template* ZombiePrefab = nullptr;
    const engine::Template* WormPrefab = nullptr;
    bool spawnHell = false;

    engine::GameObject* SpawnZombieAt(const engine::Vector3& p);
    engine::GameObject* SpawnWormAt(const engine::Vector3& p);
    engine::GameObject* SpawnZombie() { return SpawnZombieAt(transform()->position()); }
    engine::GameObject* SpawnWorm() { return SpawnWormAt(transform()->position()); }
    void SpawnHell();
    void SpawnHellOnce();

protected:
    void Awake() override { instance = this; }

private:
    static inline engine::Ptr<ZombieSpawner> instance;
};

// Emitters of hit effects: each moves to the point and lets its child particle systems emit one
// particle (the blood one may take a pooled template instead).
class SFXEmitter : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::ParticleSystem>> emmiters;
    virtual void Emit(const engine::Vector3& position);

protected:
    void Awake() override;
};

class BloodSFX : public SFXEmitter {
public:
    static BloodSFX* Instance() { return instance.get(); }
    std::vector<const engine::Template*> Templates;
    void Emit(const engine::Vector3& position) override;

protected:
    void Awake() override {
        SFXEmitter::Awake();
        instance = this;
    }

private:
    static inline engine::Ptr<BloodSFX> instance;
};

class SparksSFX : public SFXEmitter {
public:
    static SparksSFX* Instance() { return instance.get(); }

protected:
    void Awake() override {
        SFXEmitter::Awake();
        instance = this;
    }

private:
    static inline engine::Ptr<SparksSFX> instance;
};

class WaterSpraySFX : public SFXEmitter {
public:
    static WaterSpraySFX* Instance() { return instance.get(); }

protected:
    void Awake() override {
        SFXEmitter::Awake();
        instance = this;
    }

private:
    static inline engine::Ptr<WaterSpraySFX> instance;
};

class BloodScreenSplash : public engine::Behaviour {
public:
    static BloodScreenSplash* Instance() { return instance.get(); }
    float FadeoutTimer = 1.0f;
    float MaxAlpha = 0.5f;
    void Hit() { timeout = FadeoutTimer; }
    float Timeout() const { return timeout; }

protected:
    void Awake() override;
    void Update() override;

private:
    static inline engine::Ptr<BloodScreenSplash> instance;
    engine::Ptr<engine::Renderer> bloodRenderer;
    float timeout = 0;
};

class HealthBar : public engine::Behaviour {
public:
    static HealthBar* Instance() { return instance.get(); }
    float PosX = 0.02f, PosY = 0.1f;
    std::shared_ptr<engine::Texture2D> HealthBarFull, HealthBarEmpty;
    void SetHealth(float h) { health = h < 0 ? 0.1f : h; }
    float Health() const { return health; }
    // The full bar's rectangle (GUI pixels) for the present health.
    engine::Rect FullRect() const;

protected:
    void Awake() override { instance = this; }
    void OnGUI() override;

private:
    static inline engine::Ptr<HealthBar> instance;
    float health = 100;
};

class RTSProjector : public engine::Behaviour {
public:
    static RTSProjector* Instance() { return instance.get(); }
    float AnimTimeout = 0.5f;
    float Distance = 5;
    float FovMax = 30;
    float FovMin = 10;

    void Enable();
    void Disable();
    void Project(const engine::Vector3& pos, const engine::Color& color);
    engine::Projector* projector() const { return projector_.get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    static inline engine::Ptr<RTSProjector> instance;
    engine::Ptr<engine::Projector> projector_;
    float timeout = 0;
};

}  // namespace Game
