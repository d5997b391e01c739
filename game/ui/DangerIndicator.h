#pragma once
// The HUD's warning banner: a message on a panel whose opacity pulses between MinAlpha and
// MaxAlpha by Duration each frame while it shows. The body, the vehicles and the zone raise and
// lower it through the HUD notices (the first message stays while it shows).

#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/UIAll.h"
#include "game/core/HudNotices.h"

namespace Game {
namespace UI {

class DangerIndicator : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> Panel;
    engine::Ptr<engine::Text> Text;
    // The opacity step per frame.
    float Duration = 0.01f;
    float MaxAlpha = 1;
    float MinAlpha = 0;
    bool IsActive = false;
    // The message shown.
    std::string Message;

    // The registered banner, else the first in the loaded scenes, else null.
    static DangerIndicator* Instance() { return instance.Get(); }

    // Ignored while active (the first message stays): the text, the panel shown, the pulse.
    void Activate(const std::string& message);
    // When active: the panel hidden, the pulse stopped.
    void Deactivate();

    // The panel's opacity now (1 without an image).
    float PanelAlpha() const;
    engine::Image* PanelImage() const { return panelImage.get(); }

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }
    // The pulse stops with the object; the next activation starts it again.
    void OnDisable() override;

private:
    // Once per frame after drawing.
    engine::Coroutine Pulse();
    void PulseStep();

    engine::Ptr<engine::Image> panelImage;
    bool increase = true;
    engine::CoroutineHandle pulse;
    bool pulsing = false;

    static inline engine::SceneSingleton<DangerIndicator> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace UI
}  // namespace Game
