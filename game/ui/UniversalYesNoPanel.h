#pragma once
// The shared modal question: a header (optional), a message and yes / no buttons with an action
// each. While it is shown the game is paused, unless something else had paused it already, and
// hiding it resumes only a pause it made itself.

#include <functional>
#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Game {

class UniversalYesNoPanel : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> Content;        // the dialog root
    engine::Ptr<engine::GameObject> HeaderContent;  // shown only with a header
    engine::Ptr<engine::Text> HeaderText;
    engine::Ptr<engine::Text> MessageText;
    engine::Ptr<engine::Button> YesButton;

    static UniversalYesNoPanel* Instance() { return instance.Get(); }

    // An empty header leaves the header hidden; the yes button is interactable unless
    // disableYesBitton.
    void DisplayOffer(const std::string& header, const std::string& message, std::function<void()> onYesAction,
                      std::function<void()> onNoAction, bool disableYesBitton);
    // No header, no "no" action, the yes button interactable.
    void DisplayOffer(const std::string& message, std::function<void()> onYesAction);
    // The action (if any), then HidePanel.
    void YesClick();
    void NoClick();
    // Resumes the game if this showing paused it, hides Content and forgets both actions.
    void HidePanel();

    bool timeWasFrozen() const { return timeWasFrozen_; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Answer(std::function<void()> action);

    std::function<void()> yesAction;
    std::function<void()> noAction;
    bool timeWasFrozen_ = false;

    static inline engine::SceneSingleton<UniversalYesNoPanel> instance;
};

}  // namespace Game
