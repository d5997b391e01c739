#pragma once
// Call points for an analytics service the build does not carry: the benchmark scene and the
// quality set-up report through them, and every one of them does nothing.

#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

class Analytics {
public:
    static void InitialQualitySet(const std::string& qualityName, int qualityValue);
    static void PlayBonusGame();
    static void PlayOnSlowDevice();
};

class IAnalyticsManager {
public:
    virtual ~IAnalyticsManager() = default;
    virtual void SendEvent(const std::string& eventName) = 0;
    virtual void SendIntEvent(const std::string& eventName, const std::string& valueName, int value) = 0;
};

// The run's one analytics manager: the first one made survives scene loads, and any later one
// is destroyed as it wakes.
class BaseAnalyticsManager : public engine::Behaviour, public IAnalyticsManager {
public:
    // Null until one has woken.
    static IAnalyticsManager* Instance() { return instance.Get(); }

    void SendEvent(const std::string& eventName) override;
    void SendIntEvent(const std::string& eventName, const std::string& valueName, int value) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::SceneSingleton<BaseAnalyticsManager> instance{
        {.missing = engine::WhenMissing::ReturnNull, .second = engine::WhenSecond::DestroyNewcomer}};
};

}  // namespace Game
