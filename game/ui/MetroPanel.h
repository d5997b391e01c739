#pragma once
// The HUD panel open while the player picks a metro station on the full-screen map: the game
// pauses, the map shows whole and centred, every station's map mark shows the metro sprite and
// the current station and the terminus are marked; the terminus's icon pulses. Closing it
// resumes the game, gives the marks their normal sprite back and returns the map to its corner.

#include <memory>

#include "engine/base/Math.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"

namespace Game {
class MenuPanelManager;
namespace Traffic {
class Metro;
class MetroManager;
}  // namespace Traffic
namespace UI {

class MetroPanel : public engine::Behaviour {
public:
    struct AnimationSetup {
        float Scale = 2;
        engine::Color StartColor{1, 1, 1, 1};
        engine::Color EndColor{1, 0.85f, 0.2f, 1};
        float timePerFrame = 2;
    };

    // The station icons on the map outside and inside the metro.
    std::shared_ptr<engine::Sprite> MenuMapSprite;
    std::shared_ptr<engine::Sprite> MetroMapSprite;
    // A station mark's icon scale.
    float NormalScale = 20;
    engine::Ptr<engine::Animator> MetroPaneleAnimator;
    engine::Ptr<MenuPanelManager> MenuManager;
    AnimationSetup AnimationSettings;

    engine::Ptr<Traffic::MetroManager> manager;
    engine::Ptr<Traffic::Metro> animatedMetro;
    float timer = 0;

    static MetroPanel* Instance() { return instance.Get(); }
    static MetroPanel* Registered() { return instance.Registered(); }

    // Opens the panel through the menu manager, unless the player is dead.
    void Open();
    // Marks each station in list order: the current one, else the terminus, else plain.
    void CheckSelected();
    // A tap on a station's mark while in the metro: the terminus rides there, another station
    // becomes the terminus; then the marks are refreshed. Ignored outside the metro.
    static void MetroMarkTapped(Traffic::Metro* station);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<MetroPanel> instance;
};

}  // namespace UI
}  // namespace Game
