#pragma once
// The countdown of the one timed mission; it fails the mission when the time runs out. Its text
// shows "mm:ss" while a countdown runs.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

class Qwest;

class QwestTimerManager : public engine::Behaviour {
public:
    engine::Ptr<engine::Text> TimerText;

    // Throws "Qwest Timer Manager not found!" when none was created.
    static QwestTimerManager* Instance() { return instance.Get(); }

    // A countdown of timerValue seconds for the mission (replacing any running one).
    void StartCountdown(float timerValue, Qwest* qwest);
    // Idle: no mission, the text emptied and hidden.
    void EndCountdown();
    void AddAdditionalTime(float value) { currentTimerValue += value; }
    // Adds the full time x procent and logs the whole seconds added.
    void AddAdditionalTimeOfProcentMaxTime(float procent);
    // Ends the countdown when that mission is the timed one.
    void QwestCanceled(Qwest* qwest);

    bool Counting() const { return countdown; }
    float CurrentTimerValue() const { return currentTimerValue; }
    float MaxTimerValue() const { return maxTimerValue; }
    Qwest* CurrentQwest() const { return currentQwest.lock().get(); }

    // minutes with at least two digits, ":", seconds with two (05:09, 100:00).
    static std::string TimeText(float seconds);

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }
    void FixedUpdate() override;

private:
    void RefreshText();
    void ShowText(bool on);

    static inline engine::SceneSingleton<QwestTimerManager> instance{{.missingText = "Qwest Timer Manager not found!"}};
    bool countdown = false;
    float currentTimerValue = 0;
    float maxTimerValue = 0;
    std::weak_ptr<Qwest> currentQwest;
    float displayedMin = 0;
    float displayedSec = 0;
};

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
