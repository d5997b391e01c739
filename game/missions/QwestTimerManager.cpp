#include "game/missions/QwestTimerManager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/time/Time.h"
#include "game/core/InGameLogManager.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

std::string QwestTimerManager::TimeText(float seconds) {
    const float minutes = std::floor(seconds / 60);
    const float secs = std::floor(std::fmod(seconds, 60.0f));
    return engine::Format("{0:00}:{1:00}", minutes, secs);
}

void QwestTimerManager::StartCountdown(float timerValue, Qwest* qwest) {
    currentTimerValue = maxTimerValue = timerValue;
    countdown = true;
    currentQwest = qwest ? qwest->weak_from_this() : std::weak_ptr<Qwest>();
    // A fresh countdown always writes its text.
    displayedMin = displayedSec = -1;
    RefreshText();
    ShowText(true);
}

void QwestTimerManager::EndCountdown() {
    countdown = false;
    if (auto* text = TimerText.get()) text->SetText("");
    currentTimerValue = 0;
    currentQwest.reset();
    displayedMin = displayedSec = 0;
    ShowText(false);
}

void QwestTimerManager::AddAdditionalTimeOfProcentMaxTime(float procent) {
    const float added = maxTimerValue * procent;
    currentTimerValue += added;
    InGameLogManager::Instance()->RegisterNewMessage(MessageType::AddQuestTime,
                                                     engine::Format("{0}", static_cast<int>(std::trunc(added))));
}

void QwestTimerManager::QwestCanceled(Qwest* qwest) {
    if (qwest && CurrentQwest() == qwest) EndCountdown();
}

void QwestTimerManager::FixedUpdate() {
    if (!countdown) return;
    // Time left runs out by the engine's time rule: steps summed in floats leave a hair above
    // zero, which must not put the failure a step later still (it comes the step after zero).
    if (!engine::TimeReached(0, currentTimerValue)) {
        currentTimerValue -= engine::Time::deltaTime();
        RefreshText();
        return;
    }
    // Held through the failure, which may drop the hub's last reference.
    std::shared_ptr<Qwest> qwest = currentQwest.lock();
    if (qwest) Missions::GameEventManager::Instance()->QwestFailed(qwest.get());
    EndCountdown();
}

void QwestTimerManager::RefreshText() {
    // The last step below zero shows 00:00, not a negative time.
    const float shown = std::max(currentTimerValue, 0.0f);
    const float minutes = std::floor(shown / 60);
    const float seconds = std::floor(std::fmod(shown, 60.0f));
    if (minutes == displayedMin && seconds == displayedSec) return;
    displayedMin = minutes;
    displayedSec = seconds;
    if (auto* text = TimerText.get()) text->SetText(TimeText(shown));
}

void QwestTimerManager::ShowText(bool on) {
    if (auto* text = TimerText.get()) text->gameObject()->SetActive(on);
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
