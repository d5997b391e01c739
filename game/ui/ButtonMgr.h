#pragma once
// A publisher button of the menus (rewarded video, payment, more games, privacy policy,
// customer service, exit, age mark, language). At start it decides from the channel and the
// host's answers whether it is shown, once: later answers do not move it. The more-games,
// privacy, customer-service and exit buttons get their click from here; the others are bound to
// the operations below in the scene.

#include "engine/scene/SceneAll.h"
#include "engine/ui/Selectable.h"

namespace Game {

class ButtonMgr : public engine::Behaviour {
public:
    enum class BTN { REWARD = 0, ORDER = 1, MOREGAME = 2, YINSI = 3, KEFU = 4, EXIT = 5, AGE = 6, LANG = 7 };

    static constexpr const char* AgeSpriteFolder = "My/Textrues/";

    BTN name = BTN::REWARD;
    // The button on the same object, looked up at start (may be none).
    engine::Ptr<engine::Button> btn;

    void exit();
    void clickYS();
    void more();
    // A rewarded video / a payment whose callback only logs.
    void clickReward();
    void clickBuy();
    // "lang" from "zh" to "en", from anything else to "zh", and the texts follow.
    void changeLang();

    // Whether a button of the kind shows, asking the host anew for each kind's test.
    static bool Shows(BTN kind);

protected:
    void Start() override;

private:
    void OnClick();
    void SetUpAgeMark();
};

}  // namespace Game
