#pragma once
// The HUD's warning banner.
//
// Built so far: the message callers raise and lower. The banner's panel and pulse come with the
// HUD widgets.

#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace UI {

class DangerIndicator : public engine::Behaviour {
public:
    bool IsActive = false;
    std::string Message;

    // The registered banner, else the first in the loaded scenes, else null.
    static DangerIndicator* Instance() { return instance.Get(); }

    // Ignored while active (the first message stays).
    void Activate(const std::string& message) {
        if (IsActive) return;
        Message = message;
        IsActive = true;
    }
    void Deactivate() { IsActive = false; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<DangerIndicator> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace UI
}  // namespace Game
