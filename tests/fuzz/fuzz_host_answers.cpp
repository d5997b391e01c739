// The host's answers to the bridge's questions, as the device gives them: the channel's name and
// the age rating, read by the menu's publisher buttons (which show, the age badge's picture).
//
// Input: the first byte picks how the host answers (bit 0: the channel as a number, not a text;
// bit 1: the age as a text, not a number); the next four bytes are the age; the rest is the
// channel's text.
// Holds: nothing throws or crashes; the bridge gives the host's answer, or the type's default
// when the host answered another type; the age badge shows exactly one of its picture and its
// text.

#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/Host.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/World.h"
#include "engine/ui/UIAll.h"
#include "game/bridge/Constant.h"
#include "game/ui/ButtonMgr.h"
#include "tests/fuzz/FuzzBridge.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::shared_ptr<engine::ScriptedHost> host;

// The menu's age badge: a picture and a text under a button.
Game::ButtonMgr* AgeBadge() {
    auto* go = engine::GameObject::Create("Age");
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>();
    auto* img = engine::GameObject::Create("img", go->transform());
    img->AddComponent<engine::RectTransform>();
    img->AddComponent<engine::Image>();
    auto* text = engine::GameObject::Create("Text", go->transform());
    text->AddComponent<engine::RectTransform>();
    text->AddComponent<engine::Text>();
    auto* badge = go->AddComponent<Game::ButtonMgr>();
    badge->name = Game::ButtonMgr::BTN::AGE;
    return badge;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const bool started = (host = fuzz::StartBridge("FuzzHostAnswers"), true);
    (void)started;
    if (size < 5) return 0;
    const bool channelAsNumber = data[0] & 1, ageAsText = data[0] & 2;
    std::int32_t age = 0;
    std::memcpy(&age, data + 1, sizeof age);
    const std::string channel(fuzz::Text(data + 5, size - 5));
    if (channelAsNumber) host->SetAnswer("getChannel", static_cast<int>(channel.size()));
    else host->SetAnswer("getChannel", channel);
    if (ageAsText) host->SetAnswer("getAge", std::to_string(age));
    else host->SetAnswer("getAge", static_cast<int>(age));

    const std::string got = Game::Constant::getChannel();
    fuzz::Require(got == (channelAsNumber ? std::string() : channel), "the bridge did not give the host's channel");
    fuzz::Require(Game::Constant::getAge() == (ageAsText ? 0 : age), "the bridge did not give the host's age");
    for (int kind = 0; kind <= 7; ++kind) (void)Game::ButtonMgr::Shows(static_cast<Game::ButtonMgr::BTN>(kind));

    Game::ButtonMgr* badge = AgeBadge();
    engine::World::Current().Step(0.02f);
    engine::GameObject* go = badge->gameObject();
    if (go->activeSelf()) {
        const bool picture = go->transform()->Find("img")->gameObject()->activeSelf();
        const bool text = go->transform()->Find("Text")->gameObject()->activeSelf();
        fuzz::Require(picture != text, "the age badge shows both or neither of its picture and its text");
    }
    engine::DestroyImmediate(go);

    return 0;
}
