#pragma once
// The HUD's warning banner.
//
// Built so far: the message the game raises and lowers through the HUD notices. The banner's
// panel and pulse come with the HUD widgets.

#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/HudNotices.h"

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
    void Awake() override {
        instance.Register(this);
        // Every banner listens; the one Instance() gives acts, as a direct call reached it.
        HudNotices& notices = HudNotices::Get();
        notices.DangerShown.AddBound(this, [this](const std::string& message) {
            if (Instance() == this) Activate(message);
        });
        notices.DangerHidden.AddBound(this, [this] {
            if (Instance() == this) Deactivate();
        });
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<DangerIndicator> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace UI
}  // namespace Game
