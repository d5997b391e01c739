#pragma once
// The mission-facing parts of the interface: the completion panel that lists a finished
// mission's or achievement's rewards and holds the game until it has faded out; the quest list
// screen with one record per active mission, from which the player marks a mission for the
// arrow or cancels it; the arrow's option toggle; and the 3D arrow that floats by the player and
// points at the marked mission's current target.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISprite.h"
#include "game/missions/UniversalReward.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

class Qwest;

// One line of the completion panel (both line templates carry it).
class QwestCompleteLineContent : public engine::Behaviour {
public:
    engine::Ptr<engine::Image> ImageSample;
    engine::Ptr<engine::Text> TextSample;
};

class QwestCompletePanel : public engine::Behaviour {
public:
    static constexpr engine::Color White{1, 1, 1, 1};
    static constexpr engine::Color Green{0, 1, 0, 1};
    static constexpr engine::Color Red{1, 0, 0, 1};

    float DeactivateDelay = 0;  // not read
    engine::Ptr<engine::CanvasGroup> CanvasGroup;
    engine::Ptr<engine::GameObject> MissionCompletePanel;
    engine::Ptr<engine::Transform> ContentContainer;
    const engine::Template* LineWithTextSample = nullptr;
    const engine::Template* LineWithImageSample = nullptr;
    engine::Ptr<engine::Text> HeaderText;

    // Throws "Qwest Complete Panel Not Find" when none was created.
    static QwestCompletePanel* Instance() { return instance.Get(); }

    // The panel on, its header and one pooled line per reward part; the game paused unless it
    // already was.
    void ShowCompletedQwestInfo(const std::string& headerMessage, const UniversalReward& reward);
    // Waits frame by frame for CanvasGroup's opacity to fall to 0.1, then resumes what the panel
    // paused and switches it off.
    void HideQwestInfo();

    bool Showing() const { return rewardShow; }
    bool TimeWasFreezed() const { return timeWasFreezed; }
    const std::string& Header() const { return header; }
    const UniversalReward& ShownReward() const { return shownReward; }
    int ShownCount() const { return shownCount; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }
    void Update() override;

private:
    engine::Coroutine Hiding();
    void AddTextLine(const std::string& text, const engine::Color& color);

    static inline engine::SceneSingleton<QwestCompletePanel> instance{{.missingText = "Qwest Complete Panel Not Find"}};
    bool timeWasFreezed = false;
    bool rewardShow = false;
    std::string header;
    UniversalReward shownReward;
    int shownCount = 0;
    engine::CoroutineHandle hiding;
};

// One record of the quest list screen.
class QwestUIRecord : public engine::Behaviour {
public:
    std::weak_ptr<class Qwest> Qwest;

    class Qwest* Shown() const { return Qwest.lock().get(); }
    // The record's mission becomes the marked one and the arrow is refreshed.
    void RecordClick();
    // The record's mission is given up: its countdown ends first, then it fails back to
    // available.
    void CancelQwest();
};

// The quest list screen: record 0 shows when no mission is active, record i the i-th active one.
class QwestPanelManager : public engine::Behaviour {
public:
    engine::SpriteRef markSprite;
    engine::SpriteRef defaultSprite;
    std::vector<engine::Ptr<QwestUIRecord>> Records;
    // Where more records come from when more missions are active than records 1 and up can
    // show; they go beside record 1.
    const engine::Template* RecordTemplate = nullptr;

    void OnPanelOpen();
    void ReloadRecords();
    void ReviewRecords();

protected:
    void OnEnable() override { OnPanelOpen(); }
};

// The arrow option's toggle.
class QwestArrowToggle : public engine::Behaviour {
public:
    void Toggle(bool isChecked);

protected:
    // Shows the stored option.
    void OnEnable() override;
};

class DirectionArrow : public engine::Behaviour {
public:
    static constexpr float AmpValue = 0.3f;  // bobbing amplitude, metres

    engine::Vector3 Shift{0, 1.2f, 0};  // above the player's aim height
    float AnimSpeed = 0.4f;             // bobbing phase per physics step

    // currShift = Shift + the height offset of the player or its vehicle.
    void RefreshShift(const engine::Vector3& offset) {
        currShift = Shift + offset;
        shiftSet = true;
    }
    const engine::Vector3& CurrShift() const { return currShift; }
    float AnimValue() const { return animValue; }

    // One step of an arrow floating by the player at `shift` and pointing at `target`: bobbing
    // along its own forward at phase `animValue` (advanced by `animSpeed`, wrapping past pi to
    // -pi); above the driven vehicle with its model's arrow offset, eased toward the ragdoll's
    // hips over `stepTime`, or above the body. Shared by every arrow that points for the player.
    static void Place(engine::Transform& arrow, const engine::Vector3& shift, float& animValue, float animSpeed,
                      const engine::Vector3& target, float stepTime);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Vector3 currShift{0};
    bool shiftSet = false;
    float animValue = 0;
};

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
