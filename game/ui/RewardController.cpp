/*
 * Reports a panel state to the bridge at once, or hands a panel name to the canvas picked at
 * start. The canvas hides the other panels and shows the named one, whose enabling starts the wait
 * for its own close button. Closing hides panel and container and may report the panel's own
 * state; the two reward buttons close first and request a video afterwards. The animation and
 * delay switches are read from the live host, and both count as on when there is none.
 */
#include "game/ui/RewardController.h"

#include "game/bridge/Constant.h"

namespace Game {

namespace {

engine::GameObject* ChildObject(engine::GameObject& parent, std::string_view name) {
    engine::Transform* t = parent.transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

void ScaleXY(engine::Transform& t, float x, float y) { t.SetLocalScale({x, y, t.localScale().z}); }

// The host's switches, or a host's defaults when none lives.
bool ShowsAnimation() {
    RewardController* host = RewardController::Instance();
    return host ? host->isShowAni : true;
}
bool DelaysCloseButtons() {
    RewardController* host = RewardController::Instance();
    return host ? host->isDelayShows : true;
}

}  // namespace

// ---------------------------------------------------------------- host

void RewardController::Awake() {
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void RewardController::Start() {
    engine::GameObject* portrait = ChildObject(*gameObject(), PortraitCanvas);
    engine::GameObject* landscape = ChildObject(*gameObject(), LandscapeCanvas);
    if (!portrait || !landscape) {
        engine::Debug::LogError("未找到指定 Canvas ");
        return;
    }
    engine::GameObject* shown = isPortrait ? portrait : landscape;
    (isPortrait ? landscape : portrait)->SetActive(false);
    shown->SetActive(true);
    currentCanvas = shown->GetComponent<RewardCanvas>();
    isReward = Constant::getReward();
}

void RewardController::OnDestroy() {
    // A newer host may have taken the place already; its registration must survive the end of an
    // older one.
    if (instance.get() == this) instance.reset();
}

void RewardController::ChangeThePanelState(int state, const std::string& rewardPanel) {
    if (!isReward || rewardPanel.empty()) {
        Constant::changeState(state);
    } else if (state == 1 && Constant::getChannel() == "Sarnic") {
        Constant::changeState(1);
    } else if (RewardCanvas* canvas = currentCanvas.get()) {
        // The state argument is not passed on here: what may be reported later is the panel's own
        // panelState, on close.
        canvas->ShowThisRewardPanel(rewardPanel);
    }
}

// ---------------------------------------------------------------- canvas

void RewardCanvas::Start() {
    if (engine::GameObject* container = ChildObject(*gameObject(), ContainerName)) rewardPanel = container;
    if (!rewardPanel) {
        engine::Debug::LogError("未找到指定对象，无法初始化");
        return;
    }
    rewardPanel->SetActive(false);
    if (rewardPanels.empty()) {
        engine::Debug::LogError("未找到指定对象，无法初始化");
        return;
    }
    for (auto& panel : rewardPanels)
        if (engine::GameObject* go = panel.get()) go->SetActive(false);
}

void RewardCanvas::ShowThisRewardPanel(const std::string& name) {
    if (rewardPanels.empty()) {
        engine::Debug::LogError("未找到指定对象，请添加后再试");
        return;
    }
    engine::GameObject* chosen = nullptr;
    for (auto& panel : rewardPanels) {
        engine::GameObject* go = panel.get();
        if (!go) continue;
        if (go->name() != name) go->SetActive(false);
        else chosen = go;
    }
    if (!chosen) return;
    if (engine::GameObject* container = rewardPanel.get()) container->SetActive(true);
    if (!ShowsAnimation()) {
        chosen->SetActive(true);
        return;
    }
    // Shrunk before it is activated, so the panel is not seen at full size before the pop begins.
    chosen->transform()->SetLocalScale({0.1f, 0.1f, 1});
    chosen->SetActive(true);
    // If the same panel is shown again midway, two pops would both write its scale, one growing it
    // while the other shrinks it.
    if (popping_.IsRunning()) StopCoroutine(popping_);
    popping_ = StartCoroutine(Pop(chosen));
}

// An overshoot to 1.2 and a settle back to 1.
engine::Coroutine RewardCanvas::Pop(engine::Ptr<engine::GameObject> panel) {
    // From 0.1 in steps of 0.075 the fifteenth step gives 1.225 and ends the growth; five steps of
    // 0.05 then bring it to about 0.975, the first value not above 1. The panel is tested again
    // after each wait because it may be destroyed meanwhile.
    while (panel && panel->transform()->localScale().x < 1.2f) {
        engine::Transform& t = *panel->transform();
        ScaleXY(t, t.localScale().x + 0.075f, t.localScale().y + 0.075f);
        co_await engine::WaitForSecondsRealtime(0.01f);
    }
    while (panel && panel->transform()->localScale().x > 1.0f) {
        engine::Transform& t = *panel->transform();
        ScaleXY(t, t.localScale().x - 0.05f, t.localScale().y - 0.05f);
        co_await engine::WaitForSecondsRealtime(0.01f);
    }
}

void RewardCanvas::OnCloseBtnClick(RewardPanel* panel) {
    if (!panel) return;
    panel->gameObject()->SetActive(false);
    if (engine::GameObject* container = rewardPanel.get()) container->SetActive(false);
    if (panel->isChangeState) Constant::changeState(panel->panelState);
}

namespace {

// The video's callback: what would be granted, and for which panel state.
void RewardVideo(RewardPanel* panel, const char* what) {
    // Copied now, because the callback may run after the panel is gone and must not reach into it.
    const int state = panel->panelState;
    Constant::openVideo([what, state] {
        engine::Debug::Log(what);
        if (state == 1) engine::Debug::Log("111");
        else if (state == 2) engine::Debug::Log("222");
    });
}

}  // namespace

void RewardCanvas::OnGetRewardBtnClick(RewardPanel* panel) {
    if (!panel) return;
    // Closing comes first, so any state report goes out before the video is even requested,
    // whether or not it is then watched.
    OnCloseBtnClick(panel);
    RewardVideo(panel, "领取奖励");
}

void RewardCanvas::OnDoubleRewardBtnClick(RewardPanel* panel) {
    if (!panel) return;
    OnCloseBtnClick(panel);
    RewardVideo(panel, "领取双倍奖励");
}

// ---------------------------------------------------------------- panel

void RewardPanel::OnEnable() {
    if (!closeBtn) closeBtn = ChildObject(*gameObject(), CloseButtonName);
    if (!closeBtn) {
        engine::Debug::LogError("未找到指定对象，请添加后再试");
        return;
    }
    // Hidden again on each enabling, so a panel shown a second time goes through the wait for its
    // button anew.
    closeBtn->SetActive(false);
    StartCoroutine(ShowCloseButton());
}

engine::Coroutine RewardPanel::ShowCloseButton() {
    if (DelaysCloseButtons()) co_await engine::WaitForSecondsRealtime(delayTime);
    engine::GameObject* button = closeBtn.get();
    if (!button) co_return;
    if (!ShowsAnimation()) {
        button->SetActive(true);
        co_return;
    }
    button->transform()->SetLocalScale({0.1f, 0.1f, 1});
    button->SetActive(true);
    // About nine steps of 0.1 take the scale from 0.1 to 1, without the overshoot of Pop.
    while (closeBtn && closeBtn->transform()->localScale().x < 1.0f) {
        engine::Transform& t = *closeBtn->transform();
        ScaleXY(t, t.localScale().x + 0.1f, t.localScale().y + 0.1f);
        co_await engine::WaitForSecondsRealtime(0.005f);
    }
}

}  // namespace Game
