#pragma once
// The HUD's tooltip box: shown beside an element, on the side toward the screen centre, with a
// text, and hidden again after a time in real seconds (a paused game does not hold it).

#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Game {

class UIDescriptor : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> Container;  // the box
    engine::Ptr<engine::Text> DescriptionText;

    static UIDescriptor* Instance() { return instance.Get(); }

    // Moves under `element` and opens toward the screen centre: up when the element sits in the
    // lower half (down otherwise), right when it sits in the left half (left otherwise), clear of
    // the element by half of both sizes. Hidden again after showedTime seconds of real time.
    void ShowInfo(engine::RectTransform* element, const std::string& description, float showedTime);
    void HideInfo();

protected:
    void Awake() override;
    void OnDisable() override { HideInfo(); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    engine::Coroutine HideAfter(float seconds);

    static inline engine::SceneSingleton<UIDescriptor> instance;
};

}  // namespace Game
