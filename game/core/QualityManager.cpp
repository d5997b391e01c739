/*
 * Keeps the quality preset, far clip distance and traffic counts in the profile and applies them
 * to the renderer, camera, fog and traffic. SetQuality stores a preset straight away but leaves
 * the rendering changes to the waiting panel, which runs them two frame ends later. updateQuality
 * then makes the buttons and sliders read the stored values again. Start sends the stored settings
 * down the same path, with applyingStored set so that the traffic limits stay as they are.
 */
#include "game/core/QualityManager.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "game/core/BaseProfile.h"
#include "game/core/SystemSettingsList.h"
#include "game/core/TrafficSlots.h"

namespace Game {

namespace {

std::string Key(SystemSettingsList key) { return std::string(engine::ToString(key)); }
constexpr const char* VehiclesKey = "MaxCountVehicles";
constexpr const char* PedestriansKey = "MaxCountPedestrians";

}  // namespace

// ---------------------------------------------------------------- stored values

int QualityManager::StoredLevel() {
    return BaseProfile::ResolveValue<int>(Key(SystemSettingsList::QualityLevel), LowQualityLevelIndex);
}

QualityLvls QualityManager::QualityLvl() {
    switch (StoredLevel()) {
        case MidQualityLevelIndex: return QualityLvls::Mid;
        case HighQualityLevelIndex: return QualityLvls::High;
        case UltraQualityLevelIndex: return QualityLvls::Ultra;
        // An unknown stored number is treated as Low.
        default: return QualityLvls::Low;
    }
}

int QualityManager::FarClipPlane() {
    return BaseProfile::ResolveValue<int>(Key(SystemSettingsList::FarClipPlane), LowQualityClipPlane);
}
void QualityManager::SetFarClipPlane(int value) { BaseProfile::StoreValue(value, Key(SystemSettingsList::FarClipPlane)); }

int QualityManager::CountVehicles() { return BaseProfile::ResolveValue<int>(VehiclesKey, 5); }
void QualityManager::SetCountVehiclesValue(int value) {
    // The range is enforced on writing only; CountVehicles returns the stored number as it is.
    BaseProfile::StoreValue(std::clamp(value, MinCountVehicles, MaxCountVehicles), VehiclesKey);
}
int QualityManager::CountPedestrians() { return BaseProfile::ResolveValue<int>(PedestriansKey, 5); }
void QualityManager::SetCountPedestriansValue(int value) {
    BaseProfile::StoreValue(std::clamp(value, MinCountPedestrians, MaxCountPedestrians), PedestriansKey);
}

void QualityManager::SetCountPedestrians(int value) {
    // Stored before the callback, so a slider that reads the count back gets the new one.
    SetCountPedestriansValue(value);
    if (RefreshTrafficSlider) RefreshTrafficSlider();
    if (!applyingStored) TrafficSlots::SetLimit(TrafficSlots::Limit::Pedestrians, value);
}

void QualityManager::SetCountVehicles(int value) {
    SetCountVehiclesValue(value);
    if (RefreshTrafficSlider) RefreshTrafficSlider();
    if (!applyingStored) TrafficSlots::SetLimit(TrafficSlots::Limit::Vehicles, value);
}

// ---------------------------------------------------------------- presets

void QualityManager::ChangeQuality(QualityLvls lvl, bool setNow) {
    switch (lvl) {
        case QualityLvls::Low: SetQuality(LowQualityLevelIndex, LowQualityClipPlane, setNow); break;
        case QualityLvls::Mid: SetQuality(MidQualityLevelIndex, MidQualityClipPlane, setNow); break;
        case QualityLvls::High: SetQuality(HighQualityLevelIndex, HighQualityClipPlane, setNow); break;
        case QualityLvls::Ultra: SetQuality(UltraQualityLevelIndex, UltraQualityClipPlane, setNow); break;
    }
}

void QualityManager::ChangeQuality(int level, bool setNow) {
    // Within this range each level up adds 200 to the clip distance. Any other number, including
    // one above Ultra, falls back to Low.
    if (level >= MidQualityLevelIndex && level <= UltraQualityLevelIndex)
        SetQuality(level, 200 * level - 1150, setNow);
    else
        SetQuality(LowQualityLevelIndex, LowQualityClipPlane, setNow);
}

void QualityManager::SetQuality(int level, int farClip, bool change) {
    if (change) {
        if (WaitingPanelController* waiting = WaitingPanelController::Instance()) {
            // Level and clip are captured by value because the callback runs after this method has
            // returned. By then the new values are stored, which ChangeFog depends on since it
            // reads them from the profile.
            waiting->StartWaiting([level, farClip] {
                engine::QualitySettings::SetQualityLevel(level);
                ChangeFog(false);
                if (engine::Camera* camera = engine::Camera::main())
                    camera->farClipPlane = static_cast<float>(farClip);
                else
                    engine::Debug::LogError("QualityManager: no main camera to set the far clip plane on");
            });
        } else {
            engine::Debug::LogError("QualityManager: no WaitingPanelController in the scene; the preset waits for the next start");
        }
    }
    // Low overwrites the stored counts with the minimum. The other presets pass the stored counts
    // on again, so moving up from Low keeps the minimum until the player raises it.
    if (level == LowQualityLevelIndex) {
        SetCountPedestrians(MinCountPedestrians);
        SetCountVehicles(MinCountVehicles);
    } else {
        SetCountPedestrians(CountPedestrians());
        SetCountVehicles(CountVehicles());
    }
    BaseProfile::StoreValue(level, Key(SystemSettingsList::QualityLevel));
    SetFarClipPlane(farClip);
    // Comes after all the stores, because the listeners read the level and clip back from the
    // profile.
    updateQuality.Invoke();
}

void QualityManager::ChangeCameraCliping(float farClip) {
    // The fraction is cut once, so the camera and the profile get the same number: 349.9 becomes
    // 349 in both.
    const int clip = static_cast<int>(farClip);
    if (engine::Camera* camera = engine::Camera::main())
        camera->farClipPlane = static_cast<float>(clip);
    else
        engine::Debug::LogError("QualityManager: no main camera to set the far clip plane on");
    // Must precede ChangeFog, which takes its distances from the stored clip.
    SetFarClipPlane(clip);
    ChangeFog(false);
}

void QualityManager::ChangeFog(bool disable) {
    auto& settings = engine::RenderSettings::Current();
    if (disable || StoredLevel() == LowQualityLevelIndex) {
        settings.fog = false;
        return;
    }
    const int farClip = FarClipPlane();
    settings.fog = true;
    settings.fogMode = engine::FogMode::Linear;
    // Fog is complete exactly at the clip distance, which hides the edge where geometry is cut
    // off.
    settings.fogEndDistance = static_cast<float>(farClip);
    // Integer division: a clip of 450 starts the fog at 112.
    settings.fogStartDistance = static_cast<float>(farClip / 4);
}

void QualityManager::Start() {
    // The stored counts stop at 10 and Low pins them at 3; the city's traffic keeps its own
    // limits until the player picks a preset or a density here.
    struct Applying {
        // A scoped flag, so it is cleared even if SetQuality throws. The panel's callback runs
        // after it is cleared, but that callback does not touch the traffic limits.
        Applying() { applyingStored = true; }
        ~Applying() { applyingStored = false; }
    } applying;
    SetQuality(StoredLevel(), FarClipPlane(), true);
}

// ---------------------------------------------------------------- waiting panel

void WaitingPanelController::StartWaiting(std::function<void()> callback) {
    if (auto* panel = PanelWaiting.get()) panel->SetActive(true);
    // The frame at which LateUpdate hides the panel: started at frame 100, it goes at 110. Another
    // start in the meantime moves the frame on.
    timer = static_cast<float>(engine::Time::frameCount() + 10);
    StartCoroutine(AfterTwoFrames(std::move(callback)));
}

engine::Coroutine WaitingPanelController::AfterTwoFrames(std::function<void()> callback) {
    // Two frame ends give the panel a chance to be drawn before the callback's work holds up a
    // frame.
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (callback) callback();
}

void WaitingPanelController::LateUpdate() {
    // Zero means that no wait is running.
    if (timer == 0 || static_cast<float>(engine::Time::frameCount()) < timer) return;
    if (auto* panel = PanelWaiting.get()) panel->SetActive(false);
    timer = 0;
}

// ---------------------------------------------------------------- settings widgets

void QualityButton::Awake() { QualityManager::updateQuality.Add({this, &QualityButton::Refresh}); }
// Must match the Add in Awake, or the event would go on calling a destroyed button.
void QualityButton::OnDestroy() { QualityManager::updateQuality.Remove(this, &QualityButton::Refresh); }

void QualityButton::Refresh() {
    const bool current = QualityLvl == QualityManager::QualityLvl();
    if (auto* on = OnStateObject.get()) on->SetActive(current);
    if (auto* off = OffStateObject.get()) off->SetActive(!current);
}

void QualityButton::SetQualityLvl() { QualityManager::ChangeQuality(QualityLvl, ApplyNow); }

void QualitySlider::Awake() {
    slider_ = GetComponentInChildren<engine::Slider>(true);
    if (auto* s = slider_.get()) {
        s->SetMinValue(static_cast<float>(QualityManager::MinFarClipPlane));
        s->SetMaxValue(static_cast<float>(QualityManager::MaxFarClipPlane));
    }
    QualityManager::updateQuality.Add({this, &QualitySlider::Refresh});
}

void QualitySlider::OnDestroy() { QualityManager::updateQuality.Remove(this, &QualitySlider::Refresh); }

void QualitySlider::Refresh() {
    // Set without notifying, so that showing the stored value does not come back through
    // ChangeValue as if the player had moved the slider.
    if (auto* s = slider_.get()) s->SetValueWithoutNotify(static_cast<float>(QualityManager::FarClipPlane()));
}

void QualitySlider::ChangeValue(float value) {
    // Without ApplyNow the value is only stored; the camera and fog keep their current distances
    // until something applies it, such as QualityManager::Start.
    if (ApplyNow)
        QualityManager::ChangeCameraCliping(value);
    else
        QualityManager::SetFarClipPlane(static_cast<int>(value));
}

}  // namespace Game
