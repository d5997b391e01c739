/*
 * Registers the pulse animation, the age badges and a start-up hook, and builds the notice scene
 * and the menu's publisher column with its consent panel. RegisterStartupContent fills the
 * engine's registries under names that the user interface components look up, so it belongs before
 * the scenes that use them. The hook and InstallStartupNotice share one flag, which decides at
 * start-up whether the run is led to the notice. The two Build functions create objects in the
 * scene, and the menu one needs an existing canvas to attach to.
 */
#include "content/StartupContent.h"

#include <memory>
#include <string>
#include <vector>

#include "content/Audio.h"
#include "content/Hud.h"
#include "content/UiBuild.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PropertyClip.h"
#include "engine/platform/Resources.h"
#include "engine/render/Texture.h"
#include "engine/scene/Application.h"
#include "engine/ui/UISpriteAssets.h"
#include "game/bridge/Analytics.h"
#include "game/ui/ButtonMgr.h"
#include "game/ui/ButtonScaleEff.h"
#include "game/ui/Health.h"
#include "game/ui/PrivacyViewController.h"
#include "content/RewardContent.h"

namespace content {

using namespace ui_build;
using Game::ButtonMgr;

namespace {

// Joins the two registrations below: the clip is stored under this name and the controller's state
// refers to it, so both must use the same one.
constexpr const char* PulseClip = "ButtonScalePulse";
// The ratings the host may answer with, each with a badge.
constexpr int AgeRatings[] = {8, 12, 16};
constexpr float PulseSeconds = 0.8f;

// ---- the age badges: a coloured rounded square with the rating and a "+" in block digits

// 3 x 5 block glyphs, rows from the top, bit 2 the left column.
constexpr unsigned char Digits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr unsigned char Plus[5] = {0, 2, 7, 2, 0};

// Paints the badge into a pixel buffer and wraps it in a sprite that shares ownership of the
// texture. The age must not be negative, since each character of its decimal text indexes Digits.
engine::SpriteRef AgeBadge(int age, Color color) {
    constexpr int Size = 64, Cell = 5;
    auto texture = std::make_shared<engine::Texture2D>(Size, Size);
    texture->name = "Age" + std::to_string(age);
    std::vector<Color> px(Size * Size, color);
    // Drops pixels outside the square, so a longer number would be clipped instead of writing past
    // the buffer: three digits and the plus need 75 pixels of the 64.
    auto set = [&](int x, int y, Color c) {
        if (x >= 0 && x < Size && y >= 0 && y < Size) px[static_cast<std::size_t>(y * Size + x)] = c;
    };
    // A white frame.
    for (int i = 0; i < Size; ++i)
        for (int w = 0; w < 3; ++w) {
            set(i, w, Color::white());
            set(i, Size - 1 - w, Color::white());
            set(w, i, Color::white());
            set(Size - 1 - w, i, Color::white());
        }
    std::vector<const unsigned char*> glyphs;
    for (char ch : std::to_string(age)) glyphs.push_back(Digits[ch - '0']);
    glyphs.push_back(Plus);
    // A glyph takes three cells plus one of spacing, and the last spacing is taken off. For 12
    // there are three glyphs: 3 * 4 * 5 - 5 = 55 wide, so left is 4, just clear of the 3 pixel
    // frame. For 8 the width is 35 and left is 14.
    const int width = static_cast<int>(glyphs.size()) * 4 * Cell - Cell;
    // The upper edge of the digits, with y growing upwards: (64 + 25) / 2 = 44, so the five rows
    // fill y 43 down to 19.
    const int left = (Size - width) / 2, top = (Size + 5 * Cell) / 2;
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyphs[g][row] & (4 >> col))
                    for (int dy = 0; dy < Cell; ++dy)
                        for (int dx = 0; dx < Cell; ++dx)
                            set(left + (static_cast<int>(g) * 4 + col) * Cell + dx, top - row * Cell - dy - 1, Color::white());
    texture->SetPixels(px);
    texture->Apply();
    auto sprite = std::make_shared<engine::UISprite>();
    sprite->name = texture->name;
    sprite->rect = engine::Rect(0, 0, Size, Size);
    sprite->texture = texture;
    return sprite;
}

// ---- the start-up hook

bool& Armed() {
    // Starts disarmed. Being a function-local static, it is ready whenever it is first asked for,
    // whatever the order of the callers.
    static bool armed = false;
    return armed;
}

}  // namespace

void RegisterStartupContent() {
    // The pulse the animator plays while the game is paused: 1 to 1.4 and back, looping.
    engine::PropertyClip::Register(PulseClip, [](engine::PropertyClip& c) {
        // Both axes get the same keys, so the button keeps its proportions, and the first and last
        // values match, so the loop has no jump.
        for (auto axis : {engine::AnimatedProperty::LocalScaleX, engine::AnimatedProperty::LocalScaleY})
            c.Key("", axis, 0, 1).Key("", axis, 0.5f, 1.4f).Key("", axis, 1, 1);
    });
    engine::AnimatorController::Register(Game::ButtonScaleEff::ControllerPath, [](engine::AnimatorController& c) {
        c.AddLayer("Base Layer").AddState("Pulse").Clip(PulseClip, PulseSeconds).Loop();
    });
    // Paired with AgeRatings by index: 8 green, 12 blue, 16 orange. The loop runs to the length of
    // AgeRatings, so a new rating needs a colour here too.
    const Color colors[] = {{0.2f, 0.65f, 0.3f, 1}, {0.2f, 0.45f, 0.85f, 1}, {0.9f, 0.55f, 0.1f, 1}};
    for (std::size_t i = 0; i < std::size(AgeRatings); ++i)
        engine::UISpriteAssets::Register(ButtonMgr::AgeSpriteFolder + std::to_string(AgeRatings[i]),
                                         AgeBadge(AgeRatings[i], colors[i]));
    // Calling this function again repeats the registrations above but must not add a second hook,
    // which would initialize the notice twice.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Application::RegisterStartupHook([] {
            // The flag is read when the hook runs, not when it is registered, so arming may come
            // before or after registration as long as it precedes start-up.
            if (Armed()) Game::Health::Initialize();
        });
    }
}

// Sets the flag and nothing more; without RegisterStartupContent there is no hook to read it.
void InstallStartupNotice(bool armed) { Armed() = armed; }

void BuildHealthScene() {
    RectTransform* canvas = OwnCanvas("HealthCanvas", nullptr, 0);
    // The background is on the canvas, not on the notice, so it is not part of the object handed
    // to Health below.
    Fill(canvas, {0.05f, 0.06f, 0.08f, 1}, false);
    RectTransform* notice = Span("Notice", canvas);
    Label(At("Title", notice, {0.5f, 1}, {0, -140}, {900, 80}), "健康游戏忠告", 52);
    Label(At("Text", notice, Centre, {0, -20}, {1000, 240}),
          "抵制不良游戏，拒绝盗版游戏。\n注意自我保护，谨防受骗上当。\n适度游戏益脑，沉迷游戏伤身。\n合理安排时间，享受健康生活。", 32);
    auto* health = GameObject::Create("Health")->AddComponent<Game::Health>();
    health->health = notice->gameObject();
    health->NextScene = "Menu";
    BuildRewardHost();
    GameObject::Create("AnalyticsManager")->AddComponent<Game::BaseAnalyticsManager>();
}

namespace {

// A publisher button of the main panel: its kind, and a pulse for the offers.
engine::Button* PublisherButton(const char* name, Transform* parent, Vector2 offset, const char* text, ButtonMgr::BTN kind,
                                bool pulse) {
    engine::Button* b = MakeButton(name, parent, TopRight, offset, {150, 44}, text, pulse ? OfferColor : ButtonColor);
    // The offset now places the button's middle, and the pulse grows it evenly to both sides. At
    // 1.4 the width is 210, so it reaches 105 from the column's centre line, which lies 85 + 24 =
    // 109 from the canvas edge.
    b->GetComponent<RectTransform>()->SetPivot(Centre);
    // No wider (the pulse grows it by 1.4 inside the window), so a long name takes a smaller size.
    if (auto* label = b->GetComponentInChildren<engine::Text>(true)) {
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = 12;
        label->resizeTextMaxSize = 22;
    }
    GameObject* go = b->gameObject();
    // ButtonScaleEff::ControllerPath is the key under which RegisterStartupContent stores the
    // pulse controller.
    if (pulse) {
        go->AddComponent<engine::Animator>();
        go->AddComponent<Game::ButtonScaleEff>();
    }
    go->AddComponent<ButtonMgr>()->name = kind;
    return b;
}

// Connects a click to a ButtonMgr method. The handler keeps its own copy of the action and an
// engine::Ptr, tested at each click, so a button without a manager ignores the click.
template <class F>
void Bind(engine::Button* button, F action) {
    engine::Ptr<ButtonMgr> mgr(button->GetComponent<ButtonMgr>());
    button->onClick.Add([mgr, action] {
        if (mgr) action(*mgr);
    });
}

}  // namespace

void BuildMenuPublisher() {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    engine::Transform* mainT = canvas ? canvas->transform()->Find("MainPanel") : nullptr;
    // Without the canvas or its main panel nothing is built, not even the consent panel.
    if (!mainT) return;
    RectTransform* column = At("Publisher", mainT, TopRight, {-24, -24}, {170, 560});
    // Centres of the rows: -85 is half the column's width, and row 2 lies at -40 - 132 = -172. The
    // step of 66 leaves room for two neighbours at full pulse, 44 * 1.4 = 61.6 high.
    auto y = [](int row) { return Vector2{-85, -40.0f - 66.0f * static_cast<float>(row)}; };
    engine::Button* reward = PublisherButton("Reward", column, y(0), "Free reward", ButtonMgr::BTN::REWARD, true);
    engine::Button* order = PublisherButton("Order", column, y(1), "Buy", ButtonMgr::BTN::ORDER, true);
    PublisherButton("MoreGame", column, y(2), "More games", ButtonMgr::BTN::MOREGAME, true);
    PublisherButton("Privacy", column, y(3), "Privacy policy", ButtonMgr::BTN::YINSI, false);
    PublisherButton("Service", column, y(4), "Customer service", ButtonMgr::BTN::KEFU, false);
    engine::Button* lang = PublisherButton("Lang", column, y(5), "Language switch", ButtonMgr::BTN::LANG, false);
    PublisherButton("Exit", column, y(6), "Quit game", ButtonMgr::BTN::EXIT, false);
    // Three buttons get their click action here; the other four are given just their kind.
    Bind(reward, [](ButtonMgr& m) { m.clickReward(); });
    Bind(order, [](ButtonMgr& m) { m.clickBuy(); });
    Bind(lang, [](ButtonMgr& m) { m.changeLang(); });

    // The age mark: a badge for a rating, a text for an adult one.
    RectTransform* age = At("Age", column, TopRight, {-85, -40.0f - 66.0f * 7 - 10}, {72, 72});
    age->SetPivot(Centre);
    age->gameObject()->AddComponent<ButtonMgr>()->name = ButtonMgr::BTN::AGE;
    Fill(At("img", age, Centre, {0, 0}, {72, 72}), Color::white(), false)->rectTransform()->SetPivot(Centre);
    Label(At("Text", age, Centre, {0, 0}, {150, 40}), "Age rating", 20)->rectTransform()->SetPivot(Centre);

    // The consent panel over the menu, above its panels.
    RectTransform* privacy = Span("PrivacyPanel", canvas->transform());
    CoverHud(*privacy->gameObject());
    auto* group = privacy->gameObject()->AddComponent<engine::CanvasGroup>();
    privacy->gameObject()->AddComponent<engine::NeedsPointer>();
    Fill(privacy, DimColor);
    RectTransform* box = At("Box", privacy, Centre, {0, 0}, {760, 420});
    box->SetPivot(Centre);
    Fill(box, {0.12f, 0.14f, 0.18f, 0.95f});
    Label(At("Title", box, {0.5f, 1}, {0, -60}, {700, 60}), "Privacy policy", 40);
    Label(At("Text", box, Centre, {0, 20}, {700, 160}),
          "We value your privacy. Please read and agree to the privacy policy before playing.", 26);
    engine::Button* accept = MakeButton("Confirm", box, {0.5f, 0}, {0, 40}, {260, 80}, "Agree", AccentColor);
    // With the pivot on its lower edge the button spans 40 to 120 above the box's bottom, below
    // the text, which starts at 150.
    accept->GetComponent<RectTransform>()->SetPivot({0.5f, 0});
    auto* panel = privacy->gameObject()->AddComponent<Game::PrivacyViewController>();
    panel->m_CanvasGroup = group;
    panel->m_AcceptSound = engine::Resources::LoadAudioClip("Sounds/GetAchievment");
    // The click handler may outlive the panel's controller, so it holds a checked pointer as Bind
    // does.
    engine::Ptr<Game::PrivacyViewController> target(panel);
    accept->onClick.Add([target] {
        if (target) target->Confirm();
    });
    // Comes last so that the labels made above are already in the tree it is given.
    Localize(GameObject::Find("UI"));
}

}  // namespace content
