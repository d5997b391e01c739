#include "game/bridge/Constant.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Host.h"
#include "engine/scene/Application.h"
#include "game/core/LocalizationManager.h"

namespace Game {

namespace {

// The live bridge's fields, or those of a bridge just constructed when none is live.
ConstantState& State() {
    if (Constant* c = Constant::Instance()) return *c;
    return engine::PlainSingleton<ConstantState>();
}

bool OnDevice() { return engine::Host::Current()->IsDevice(); }

// On the device with test mode off: the calls that reach the host.
bool ReachesHost(const ConstantState& s) { return !s.isTest && OnDevice(); }

std::string Text(bool v) { return v ? "True" : "False"; }
std::string Text(int v) { return std::to_string(v); }
const std::string& Text(const std::string& v) { return v; }

// One getter: the cached value is logged, then test mode, off-device and device answers.
template <class T, class Call>
T Get(const char* logPrefix, T ConstantState::*cache, T testAnswer, Call call) {
    ConstantState& s = State();
    engine::Debug::Log(logPrefix + Text(s.*cache));
    if (s.isTest) return testAnswer;
    if (!OnDevice()) return s.*cache;
    s.*cache = call(*engine::Host::Current());
    return s.*cache;
}

// The callback of a request becomes the event's only listener.
void Replace(engine::Event<>& event, engine::EventToken& request, std::function<void()> callback) {
    event.Clear();
    request = event.Add(callback ? std::move(callback) : [] {});
}

// Runs the pending request's callback once and forgets it; false when none was pending. A
// request made by the callback itself stays pending.
bool FireOnce(engine::Event<>& event, engine::EventToken& request) {
    if (request == 0 || !event.HasListeners()) {
        request = 0;
        return false;
    }
    const engine::EventToken fired = request;
    request = 0;
    event.Invoke();
    event.Remove(fired);
    return true;
}

void Success(const char* what, engine::Event<> ConstantState::*event, engine::EventToken ConstantState::*request) {
    Constant* c = Constant::Instance();
    if (!c) {
        engine::Debug::LogWarning(std::string("RewardNode: ") + what + " with no live bridge; ignored");
        return;
    }
    if (!FireOnce(c->*event, c->*request))
        engine::Debug::LogWarning(std::string("RewardNode: ") + what + " with no pending request; ignored");
}

// A call without answer: its log line (always, or only out of test mode), then the host.
void Tell(const std::string& logLine, bool logInTestMode, const std::string& method,
          const std::vector<engine::HostArg>& args = {}) {
    ConstantState& s = State();
    if (logInTestMode || !s.isTest) engine::Debug::Log(logLine);
    if (ReachesHost(s)) engine::Host::Current()->Call(method, args);
}

}  // namespace

bool Constant::getReward() {
    return Get<bool>("getReward：", &ConstantState::bReward, false,
                     [](engine::Host& h) { return h.CallBool("getReward"); });
}

bool Constant::getOrder() {
    return Get<bool>("getOrder：", &ConstantState::bOrder, false, [](engine::Host& h) { return h.CallBool("getOrder"); });
}

std::string Constant::getChannel() {
    return Get<std::string>("getChannel：", &ConstantState::sChannel, "none",
                            [](engine::Host& h) { return h.CallString("getChannel"); });
}

int Constant::getAge() {
    return Get<int>("getAge：", &ConstantState::nAge, 18, [](engine::Host& h) { return h.CallInt("getAge"); });
}

int Constant::getStatus() {
    return Get<int>("getStatus", &ConstantState::nStatus, 0, [](engine::Host& h) { return h.CallInt("getStatus"); });
}

bool Constant::getAdProj() {
    return Get<bool>("getAdProj", &ConstantState::bAdProj, false,
                     [](engine::Host& h) { return h.CallBool("getAdProj"); });
}

int Constant::getPlan() {
    return Get<int>("getPlan", &ConstantState::nPlan, 0, [](engine::Host& h) { return h.CallInt("getPlan"); });
}

std::string Constant::getCopyRighter() {
    ConstantState& s = State();
    if (OnDevice()) s.copyRighter = engine::Host::Current()->CallString("getRuanZhu");
    return s.copyRighter;
}

void Constant::exit() {
    ConstantState& s = State();
    engine::Debug::Log("exit");
    // Off the device the game ends as closing its window ends it: the loop stops and the
    // quit saves the stores.
    if (ReachesHost(s)) engine::Host::Current()->Call("exit");
    else engine::Application::Quit();
}

void Constant::moreGame() { Tell("moreGame", true, "moreGame"); }

void Constant::clickYS() { Tell("clickYS", false, "clickYS"); }

void Constant::clickKF() {
    Constant* c = Instance();
    const std::string email = c ? c->CustomerServiceEmail : std::string();
    Tell("clickKF", false, "openDialog", {std::string("客服邮箱"), email});
}

void Constant::openVideo(std::function<void()> callback) {
    ConstantState& s = State();
    engine::Debug::Log("openVideo");
    Replace(s.rewardEvent, s.rewardRequest, std::move(callback));
    if (ReachesHost(s)) engine::Host::Current()->Call("openVideo");
    else FireOnce(s.rewardEvent, s.rewardRequest);
}

void Constant::pay(int num, std::function<void()> callback) {
    ConstantState& s = State();
    engine::Debug::Log("pay" + std::to_string(num));
    Replace(s.orderEvent, s.orderRequest, std::move(callback));
    if (ReachesHost(s)) engine::Host::Current()->Call("pay", {num});
    else FireOnce(s.orderEvent, s.orderRequest);
}

void Constant::changeState(int num) { Tell("changeState" + std::to_string(num), true, "changeState", {num}); }

void Constant::showTip(const std::string& text) { Tell("showTip：" + text, false, "showTip", {text}); }

void Constant::wuchu() { Tell("wuchu", false, "wuchu"); }

void Constant::RewardSuccess() { Success("RewardSuccess", &ConstantState::rewardEvent, &ConstantState::rewardRequest); }

void Constant::BuySuccess() { Success("buySuccess", &ConstantState::orderEvent, &ConstantState::orderRequest); }

void Constant::UpdateCopyrightText() {
    const std::string holder = getCopyRighter();
    engine::Text* text = gameText.get();
    if (!text || holder.empty() || holder == copyrightHolder) return;
    const std::string& old = text->text();
    const std::size_t lastBreak = old.rfind('\n');
    std::string kept = lastBreak == std::string::npos ? std::string() : old.substr(0, lastBreak + 1);
    text->SetText(kept + LocalizedText("著作权人：") + holder);
    copyrightHolder = holder;
}

void Constant::Awake() {
    engine::Debug::Log("Constant Start");
    instance.Register(this);  // the first live bridge wins; a later one still runs the rest
    // Off the device the desktop stand-in may keep a channel of its own choosing for the bridge.
    if (!OnDevice())
        if (auto channel = engine::Host::Current()->StoredChannel()) sChannel = *channel;
    if (engine::GameObject::Find(engine::Host::ReceiverName)) {
        engine::Debug::Log("RewardNode already exists in the scene.");
    } else if (RewardNode) {
        engine::GameObject* node = engine::Instantiate(*RewardNode);
        node->SetName(engine::Host::ReceiverName);
        engine::Debug::Log("RewardNode instantiated from prefab.");
    } else {
        engine::Debug::LogError("RewardNode prefab not found in Resources/my/prefabs.");
    }
    UpdateCopyrightText();
}

bool Constant::IsChannel(const std::string& name) {
    for (const char* known : Channels)
        if (name == known) return true;
    return false;
}

void Constant::OnDestroy() { instance.Unregister(this); }

}  // namespace Game
