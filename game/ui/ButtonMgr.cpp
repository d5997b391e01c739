/*
 * Start hides the object, wires the click and shows the object again only if Shows allows its
 * kind. A click is then sent by kind to the matching host call, while the age mark also picks
 * between a badge image and its text. The remaining methods are operations that pass straight to
 * the host or switch the language.
 */
#include "game/ui/ButtonMgr.h"

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISpriteAssets.h"
#include "game/bridge/Constant.h"
#include "game/core/LocalizationManager.h"

namespace Game {

namespace {

// The match is exact and case-sensitive, against the channel the host reports at the time of the
// call.
bool ChannelIs(std::initializer_list<const char*> channels) {
    const std::string channel = Constant::getChannel();
    for (const char* c : channels)
        if (channel == c) return true;
    return false;
}

engine::GameObject* ChildObject(engine::GameObject& parent, std::string_view name) {
    engine::Transform* t = parent.transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

}  // namespace

bool ButtonMgr::Shows(BTN kind) {
    switch (kind) {
        case BTN::REWARD: return Constant::getReward();
        case BTN::ORDER: return Constant::getOrder();
        case BTN::MOREGAME: return ChannelIs({"Dunelo"});
        // Kinds tested with a negation show by default: a channel named in none of these lists
        // still gets this button and the age mark, but not more games, customer service or
        // language.
        case BTN::YINSI: return !ChannelIs({"none", "overseas"});
        case BTN::KEFU: return ChannelIs({"Dunelo", "Sarnic", "Trelgo"});
        case BTN::EXIT: return true;
        case BTN::AGE: return !ChannelIs({"overseas"});
        case BTN::LANG: return ChannelIs({"Kemra"});
    }
    // Reached only by a value outside the enumerators, which therefore stays hidden.
    return false;
}

void ButtonMgr::Start() {
    gameObject()->SetActive(false);
    btn = GetComponent<engine::Button>();
    if (engine::Button* button = btn.get()) {
        // The handler holds an engine pointer and tests it on each click, so a button that
        // outlives this component does not call into a destroyed object.
        engine::Ptr<ButtonMgr> self(this);
        button->onClick.Add([self] {
            if (self) self->OnClick();
        });
    }
    if (!Shows(name)) return;
    gameObject()->SetActive(true);
    if (name == BTN::AGE) SetUpAgeMark();
}

void ButtonMgr::OnClick() {
    switch (name) {
        case BTN::MOREGAME: Constant::moreGame(); break;
        case BTN::YINSI: Constant::clickYS(); break;
        case BTN::KEFU: Constant::clickKF(); break;
        case BTN::EXIT: Constant::exit(); break;
        // The other kinds do nothing here, so an operation bound to them in the scene runs without
        // a second action from this handler.
        default: break;
    }
}

void ButtonMgr::SetUpAgeMark() {
    engine::GameObject* img = ChildObject(*gameObject(), "img");
    engine::GameObject* text = ChildObject(*gameObject(), "Text");
    const int age = Constant::getAge();
    // From 18 up no badge is looked for and the text stays. At 16 the sprite "16" in
    // AgeSpriteFolder is tried: if it loads, it replaces the image and the text is hidden.
    if (age > 17) {
        if (img) img->SetActive(false);
        return;
    }
    // A rating without a badge of its own shows as the text, not as an empty badge.
    engine::SpriteRef badge = engine::UISpriteAssets::Load(AgeSpriteFolder + std::to_string(age));
    if (!badge) {
        if (img) img->SetActive(false);
        return;
    }
    if (text) text->SetActive(false);
    if (!img) return;
    if (auto* image = img->GetComponent<engine::Image>()) image->SetOverrideSprite(badge);
}

void ButtonMgr::exit() { Constant::exit(); }

void ButtonMgr::clickYS() { Constant::clickYS(); }

void ButtonMgr::more() { Constant::moreGame(); }

void ButtonMgr::clickReward() {
    Constant::openVideo([] { engine::Debug::Log("激励回调成功"); });
}

void ButtonMgr::clickBuy() {
    Constant::pay(0, [] { engine::Debug::Log("计费回调成功"); });
}

void ButtonMgr::changeLang() {
    const std::string lang = engine::PreferenceStore::Default().GetString(LocalizationManager::LangKey) == "zh" ? "en" : "zh";
    LocalizationManager::GetInstance().setLang(lang);
}

}  // namespace Game
