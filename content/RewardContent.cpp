#include "content/RewardContent.h"

#include <string>

#include "content/Audio.h"
#include "content/UiBuild.h"
#include "engine/ui/CoversBelow.h"
#include "engine/ui/KeyShortcut.h"
#include "game/ui/BackButton.h"
#include "game/ui/RewardController.h"
#include "game/ui/RewardOffers.h"

namespace content {

using namespace ui_build;

namespace {

// Above every scene's screens: an offer is answered before anything else.
constexpr int RewardSortingOrder = 80;
constexpr const char* GiftPanel = "GiftPanel";

// The desktop key that clicks the button (keys free in play: an offer's key does nothing else).
void Shortcut(engine::Button& button, engine::KeyCode key) { button.gameObject()->AddComponent<engine::KeyShortcut>()->Keys = {key}; }

// A canvas of the host: the dimming container and one panel with its three buttons.
void RewardCanvasOf(const char* name, Transform* host, Vector2 panelSize) {
    RectTransform* rt = OwnCanvas(name, host, RewardSortingOrder);
    rt->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a reward panel over the game, dimming it while shown";
    auto* canvas = rt->gameObject()->AddComponent<Game::RewardCanvas>();
    RectTransform* container = Span(Game::RewardCanvas::ContainerName, rt);
    Fill(container, DimColor);
    container->gameObject()->AddComponent<engine::NeedsPointer>();

    RectTransform* panel = At(GiftPanel, rt, Centre, {0, 0}, panelSize);
    panel->SetPivot(Centre);
    Fill(panel, {0.14f, 0.16f, 0.22f, 0.97f});
    Label(At("Title", panel, {0.5f, 1}, {0, -50}, {panelSize.x - 40, 60}), "Gift reward", 40);
    Label(At("Text", panel, Centre, {0, 30}, {panelSize.x - 40, 80}), "Watch a video to get the reward", 26);
    auto* reward = panel->gameObject()->AddComponent<Game::RewardPanel>();
    reward->panelState = 1;
    engine::Button* get = MakeButton("GetBtn", panel, {0.5f, 0}, {-110, 40}, {200, 72}, "Get", AccentColor);
    engine::Button* twice = MakeButton("DoubleBtn", panel, {0.5f, 0}, {110, 40}, {200, 72}, "Get double", OfferColor);
    for (engine::Button* b : {get, twice}) b->GetComponent<RectTransform>()->SetPivot({0.5f, 0});
    engine::Button* close = MakeButton("CloseBtn", panel, TopRight, {-8, -8}, {56, 56}, "X");
    // Desktop keys: a key acts only while its button shows uncovered, as a click would.
    Shortcut(*get, engine::KeyCode::Return);
    Shortcut(*twice, engine::KeyCode::Tab);
    Shortcut(*close, engine::KeyCode::Delete);
    close->gameObject()->AddComponent<Game::BackButton>();
    canvas->rewardPanels.emplace_back(panel->gameObject());

    engine::Ptr<Game::RewardCanvas> c(canvas);
    engine::Ptr<Game::RewardPanel> p(reward);
    close->onClick.Add([c, p] {
        if (c && p) c->OnCloseBtnClick(p.get());
    });
    get->onClick.Add([c, p] {
        if (c && p) c->OnGetRewardBtnClick(p.get());
    });
    twice->onClick.Add([c, p] {
        if (c && p) c->OnDoubleRewardBtnClick(p.get());
    });
}

}  // namespace

void BuildRewardHost() {
    GameObject* host = GameObject::Create("RewardController");
    auto* controller = host->AddComponent<Game::RewardController>();
    controller->isPortrait = false;
    RewardCanvasOf(Game::RewardController::PortraitCanvas, host->transform(), {560, 720});
    RewardCanvasOf(Game::RewardController::LandscapeCanvas, host->transform(), {720, 420});
    Localize(host);
}

void BuildGameRewards() {
    GameObject* game = GameObject::Find("UI/Canvas/Game");
    if (!game) return;

    engine::Button* money = MakeButton("FreeMoney", game->transform(), TopLeft, {20, -210}, {150, 60}, "+1000 money", OfferColor);
    auto* free = money->gameObject()->AddComponent<Game::FreeMoneyManager>();
    free->MoneyButton = money->gameObject();
    Shortcut(*money, engine::KeyCode::P);
    engine::Ptr<Game::FreeMoneyManager> freeTarget(free);
    money->onClick.Add([freeTarget] {
        if (freeTarget) freeTarget->ButtonClick();
    });

    RectTransform* group = At("GameReward", game->transform(), TopLeft, {20, -280}, {150, 60});
    auto* offers = group->gameObject()->AddComponent<Game::GameReward>();
    RectTransform* props = Span("RewardProps", group);
    engine::Button* gift = MakeButton("Gift", props, BottomLeft, {0, 0}, {150, 60}, "Gift", AccentColor);
    offers->RewardProps = props->gameObject();
    offers->btns.emplace_back(gift);
    gift->onClick.Add([] {
        if (Game::RewardController* host = Game::RewardController::Instance()) host->ChangeThePanelState(1, GiftPanel);
    });
    // The lock over the gift: a video takes it away.
    RectTransform* lock = Span("Lock", props);
    lock->gameObject()->AddComponent<engine::CoversBelow>()->reason = "the gift's lock covers it until its video is watched";
    // Opaque: the gift's own label would show through under the lock's.
    Fill(lock, {0.2f, 0.09f, 0.08f, 1});
    Label(Span("Text", lock), "Unlock", 22);
    lock->gameObject()->AddComponent<Game::VideoNoLockIcon>();
    // The gift's key: while the lock covers the gift a click there meets the lock, so the key
    // takes the lock's button then (its start adds it) and the gift's afterwards.
    Shortcut(*gift, engine::KeyCode::F1);
    lock->gameObject()->AddComponent<engine::KeyShortcut>()->Keys = {engine::KeyCode::F1};
}

}  // namespace content
