/*
 * Places one shared box beside whichever element asks, fills in its text and starts a timer that
 * hides it. Each new request replaces the previous text, place and timer.
 */
#include "game/ui/UIDescriptor.h"

#include "engine/platform/AppInfo.h"
#include "engine/time/Coroutine.h"

namespace Game {

void UIDescriptor::Awake() { instance.Register(this); }

void UIDescriptor::ShowInfo(engine::RectTransform* element, const std::string& description, float showedTime) {
    if (!element) return;
    if (Container) Container->SetActive(true);
    auto* own = engine::RequireRectTransform(gameObject());
    own->SetParent(element, false);
    own->SetLocalPosition(engine::Vec3::zero);

    // Read after centring on the element, so this is the element's place on screen, which picks
    // the side.
    const engine::Vector3 screen = own->position();
    const float up = screen.y <= engine::AppInfo::ScreenHeight() / 2.0f ? 1.0f : -1.0f;
    const float right = screen.x <= engine::AppInfo::ScreenWidth() / 2.0f ? 1.0f : -1.0f;
    const engine::Rect box = own->rect();
    const engine::Rect target = element->rect();
    // A 200x80 box on a 60x40 element in the lower left moves by (130, 60).
    own->SetLocalPosition({right * (box.width / 2 + target.width / 2), up * (box.height / 2 + target.height / 2), 0});
    own->SetLocalScale(engine::Vec3::one);

    if (DescriptionText) DescriptionText->SetText(description);
    // Otherwise the timer of an earlier tooltip would hide this one too soon.
    StopAllCoroutines();
    if (gameObject()->activeInHierarchy()) StartCoroutine(HideAfter(showedTime));
}

engine::Coroutine UIDescriptor::HideAfter(float seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    HideInfo();
}

void UIDescriptor::HideInfo() {
    if (Container) Container->SetActive(false);
    StopAllCoroutines();
}

}  // namespace Game
