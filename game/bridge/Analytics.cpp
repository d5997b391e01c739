#include "game/bridge/Analytics.h"

namespace Game {

void Analytics::InitialQualitySet(const std::string&, int) {}
void Analytics::PlayBonusGame() {}
void Analytics::PlayOnSlowDevice() {}

void BaseAnalyticsManager::SendEvent(const std::string&) {}
void BaseAnalyticsManager::SendIntEvent(const std::string&, const std::string&, int) {}

void BaseAnalyticsManager::Awake() {
    if (!instance.Register(this)) return;  // a second one's object is on its way out
    engine::DontDestroyOnLoad(gameObject());
}

void BaseAnalyticsManager::OnDestroy() { instance.Unregister(this); }

}  // namespace Game
