#pragma once
// The four graphics presets, the camera's view distance and the traffic limits. All of them are
// profile values: the preset and the view distance apply when the Game scene starts (its
// QualityManager applies the stored ones on its first frame) and, from the settings panel, at
// once. Switching the engine's level is slow, so a change made at once runs behind the waiting
// panel, two end-of-frames later.
//
// The operations are static: the menu's settings store a preset without any QualityManager in
// the scene. Instance() is the Game scene's.

#include <functional>
#include <string>

#include "engine/base/Event.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/Selectable.h"

namespace Game {

enum class QualityLvls { Low = 0, Mid = 1, High = 2, Ultra = 3 };

constexpr auto EnumTableOf(QualityLvls) {
    return engine::MakeEnumTable<QualityLvls>("Game.QualityLvls", {
        {"Low", QualityLvls::Low},
        {"Mid", QualityLvls::Mid},
        {"High", QualityLvls::High},
        {"Ultra", QualityLvls::Ultra},
    });
}

class QualityManager : public engine::Behaviour {
public:
    static constexpr int LowQualityLevelIndex = 6;
    static constexpr int MidQualityLevelIndex = 7;
    static constexpr int HighQualityLevelIndex = 8;
    static constexpr int UltraQualityLevelIndex = 9;
    static constexpr int LowQualityClipPlane = 50;
    static constexpr int MidQualityClipPlane = 250;
    static constexpr int HighQualityClipPlane = 450;
    static constexpr int UltraQualityClipPlane = 650;
    static constexpr int MinFarClipPlane = 100;
    static constexpr int MaxFarClipPlane = 650;
    static constexpr int MinCountVehicles = 3;
    static constexpr int MaxCountVehicles = 10;
    static constexpr int MinCountPedestrians = 3;
    static constexpr int MaxCountPedestrians = 10;

    using UpdateQuality = engine::Event<>;
    // Raised after every preset change. Listeners made from a component's method (or Bound to
    // one) fall silent when that component is destroyed.
    static inline UpdateQuality updateQuality;

    // Throws "QualityManager is not initialized" when the scene has none.
    static QualityManager* Instance() { return instance.Get(); }
    static bool Exists() { return instance.Registered() != nullptr; }

    // The preset of the stored engine level: 7, 8, 9 are Mid, High, Ultra; anything else Low.
    static QualityLvls QualityLvl();
    // The stored engine level (default 6).
    static int StoredLevel();

    // The preset's level and far clip; an unknown preset does nothing.
    static void ChangeQuality(QualityLvls lvl, bool setNow);
    // 7-9 apply that level with far clip 200 * level - 1150; anything else level 6 with 50.
    static void ChangeQuality(int level, bool setNow);
    // With change set the engine level, fog and far clip follow behind the waiting panel; without,
    // only the profile changes and the level waits for the next Game start.
    static void SetQuality(int level, int farClip, bool change);

    // The main camera's far clip (truncated), stored, and the fog re-applied to it.
    static void ChangeCameraCliping(float farClip);
    // Off when asked or at level 6; else linear from a quarter of the stored far clip to it.
    static void ChangeFog(bool disable);

    // Stored clamped to 3-10, the traffic-density slider refreshed; a traffic manager, when the
    // scene has one, takes the value as given. The Game scene's first-frame apply of the stored
    // preset stores the counts but leaves the scene's own limits standing: only a preset or a
    // density the player chooses while the scene runs changes them.
    static void SetCountPedestrians(int value);
    static void SetCountVehicles(int value);
    // Set by the density slider's layer (none: no slider to refresh).
    static inline void (*RefreshTrafficSlider)() = nullptr;

    static int CountVehicles();
    static void SetCountVehiclesValue(int value);
    static int CountPedestrians();
    static void SetCountPedestriansValue(int value);
    static int FarClipPlane();
    static void SetFarClipPlane(int value);

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }
    // The stored preset applies with change set.
    void Start() override;

private:
    static inline bool applyingStored = false;
    static inline engine::SceneSingleton<QualityManager> instance;
};

// Shows `PanelWaiting` for ten frames while a preset switches; the callback runs after the second
// end of frame from StartWaiting.
class WaitingPanelController : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> PanelWaiting;

    // The registered one, else the first found in the scene; null when there is none.
    static WaitingPanelController* Instance() { return instance.Get(); }

    void StartWaiting(std::function<void()> callback);
    bool Waiting() const { return timer != 0; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }
    void LateUpdate() override;

private:
    engine::Coroutine AfterTwoFrames(std::function<void()> callback);

    // The frame number at which the panel goes; 0 while not waiting.
    float timer = 0;
    static inline engine::SceneSingleton<WaitingPanelController> instance{{.missing = engine::WhenMissing::FindInScene}};
};

// A settings button of one preset; its two objects show whether that preset is the current one.
class QualityButton : public engine::Behaviour {
public:
    QualityLvls QualityLvl = QualityLvls::Low;
    bool ApplyNow = false;
    engine::Ptr<engine::GameObject> OnStateObject;
    engine::Ptr<engine::GameObject> OffStateObject;

    void SetQualityLvl();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override { Refresh(); }

private:
    void Refresh();
};

// The view-distance slider (100-650) in its children.
class QualitySlider : public engine::Behaviour {
public:
    bool ApplyNow = false;

    // With ApplyNow the camera follows; without, the value is only stored.
    void ChangeValue(float value);
    engine::Slider* slider() const { return slider_.get(); }

protected:
    // Listens while it lives: the listener is bound to this slider, so a change made after its
    // scene is gone (every Game start makes one) no longer reaches it.
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override { Refresh(); }

private:
    void Refresh();
    engine::Ptr<engine::Slider> slider_;
};

}  // namespace Game
