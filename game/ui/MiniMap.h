#pragma once
// The mini-map: an orthographic camera over the city that follows its target.
//
// Built so far: the target, which the game names through the HUD notices (the body on
// resurrection and after a swap, the vehicle driven, the body again on getting out), and its size
// (full screen while the metro's station map is open). The map comes with the mini-map.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/HudNotices.h"

namespace Game {
namespace UI {

class MiniMap : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> Target;

    // Full screen (true) or the corner.
    void ChangeMapSize(bool fullScreen) { FullScreen = fullScreen; }
    bool FullScreen = false;

    // Throws "MiniMap is not initialized" before one registers.
    static MiniMap* Instance() { return instance.Get(); }
    // The registered map or null.
    static MiniMap* Registered() { return instance.Registered(); }

protected:
    void Awake() override {
        instance.Register(this);
        // Only the registered map follows what the game names.
        HudNotices::Get().MiniMapTarget.AddBound(this, [this](engine::GameObject* target) {
            if (Registered() == this) Target = target;
        });
        HudNotices::Get().MiniMapSizeChanged.AddBound(this, [this](bool fullScreen) {
            if (Registered() == this) ChangeMapSize(fullScreen);
        });
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<MiniMap> instance;
};

}  // namespace UI
}  // namespace Game
