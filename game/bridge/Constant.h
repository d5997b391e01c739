#pragma once
// The game's single entry to the application's Android side (the host). Each operation calls one
// host method by name on the host current at that moment; answers are cached here. A call reaches
// the host only on the device (the host says it is one) and, unless an operation says otherwise,
// only when test mode is off; otherwise getters give their test-mode or off-device answers and
// requests complete at once. Log lines are written before the call.
//
// Results the host delivers later (a video watched, a payment made) arrive as messages on the
// persistent object "RewardNode" (RewardNode.h), which fires the bridge's events. There is one
// pending request per kind: a request replaces the listener of an older one, and its callback
// runs once, when its success arrives (or at once in test mode or off the device).
//
// The bridge is a scene component; the first live one is the instance every static call uses.
// Without one the calls act as a bridge just constructed would (test mode).

#include <functional>
#include <string>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Graphic.h"

namespace Game {

// The bridge's fields, with the values it is constructed with.
struct ConstantState {
    bool isTest = true;
    int nStatus = 0;
    bool bAdProj = true;
    bool bReward = true;
    bool bOrder = false;
    int nPlan = 0;
    std::string sChannel = "Velmor";
    int nAge = 8;
    // Fired when a rewarded video / a payment succeeds; each request replaces the listener.
    engine::Event<> rewardEvent;
    engine::Event<> orderEvent;
    // Rights-holder text: the cached answer of getCopyRighter, or the scene's value.
    std::string copyRighter;

    // The listener each pending request put on its event (0: none pending).
    engine::EventToken rewardRequest = 0;
    engine::EventToken orderRequest = 0;
};

class Constant : public engine::Behaviour, public ConstantState {
public:
    // The template of the callback receiver, made when the scene has no "RewardNode" (scene value).
    const engine::Template* RewardNode = nullptr;
    // The text whose last line names the rights holder (scene value, optional).
    engine::Ptr<engine::Text> gameText;
    // The rights holder last written into gameText.
    std::string copyrightHolder;
    // Passed with the customer-service dialog (a build setting).
    std::string CustomerServiceEmail;

    // The distribution channels the game knows: test mode's, the overseas one and the stores.
    static constexpr const char* Channels[] = {"none", "overseas", "Velmor", "Sarnic", "Dunelo", "Kemra", "Trelgo"};
    static bool IsChannel(const std::string& name);

    // The first live bridge; null when there is none.
    static Constant* Instance() { return instance.Get(); }

    // ---- getters: "name：" + the cached value is logged before the call (booleans "True"/"False")
    static bool getReward();
    static bool getOrder();
    static std::string getChannel();
    static int getAge();
    static int getStatus();
    static bool getAdProj();
    static int getPlan();
    // On the device also in test mode; no log line.
    static std::string getCopyRighter();

    // ---- requests
    // On the device (test mode off) the device ends the game; in test mode or off the device the
    // application quits at once, as closing the window does.
    static void exit();
    static void moreGame();
    static void clickYS();
    static void clickKF();
    // A rewarded video; the callback runs once when it is watched (at once in test mode or off
    // the device). A later request replaces one still pending.
    static void openVideo(std::function<void()> callback);
    // A payment; the callback runs once when it succeeds (at once in test mode or off the device).
    static void pay(int num, std::function<void()> callback);
    // A game-state report: 1 scene loader started, 2 its video, 3 zone result, 5 panel change.
    static void changeState(int num);
    // A toast.
    static void showTip(const std::string& text);
    static void wuchu();

    // The last line of gameText becomes "著作权人：" + the rights holder (when there is one and it
    // changed since the last write).
    void UpdateCopyrightText();

    // ---- the receiver's side (RewardNode): a success runs the pending request's callback once
    static void RewardSuccess();
    static void BuySuccess();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::SceneSingleton<Constant> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

}  // namespace Game
