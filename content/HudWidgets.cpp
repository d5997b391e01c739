/*
 * Builds the widgets of the playing HUD from code and connects them to the hero's stats, weapon
 * slots and values. RegisterHudWidgets puts the blink clip and controller under fixed names, and
 * MakeStatBar later loads the controller by that name, so registration belongs before building.
 * BuildHudWidgets looks up "UI/Canvas/Game" and runs the builders on it, which share the small
 * helpers for rectangles, fills and labels. Health and stamina each go to one StatDisplayPair,
 * which passes every update on to a bar and a text. AddWorldHealthBar stands apart from the
 * canvas: it makes a bar of world sprites over a body and gives it to that body's health.
 */
#include "content/HudWidgets.h"

#include "content/Npcs.h"
#include "content/UiBuild.h"

#include <string>
#include <vector>

#include "content/Economy.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PropertyClip.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/damage/HitEntity.h"
#include "game/player/Player.h"
#include "game/ui/DangerIndicator.h"
#include "game/ui/HudWidgets.h"
#include "game/ui/PlayerInfoDisplay.h"
#include "game/ui/StatBar.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using Game::Economy::PlayerInfoType;

// A stat has one display; the hero's health and stamina show as a bar and a text together.
class StatDisplayPair : public Game::Stats::CharacterStatDisplay {
public:
    // Each handle is checked before use, so a view that has gone is skipped and the other still
    // updates.
    std::vector<engine::Ptr<Game::Stats::CharacterStatDisplay>> Views;

    // Sends the maximum before the current value, so a view already has the new range when the
    // value arrives.
    void UpdateDisplayValue() override {
        for (const auto& v : Views)
            if (auto* view = v.get()) {
                view->SetMax(max);
                view->SetCurrent(current);
            }
    }
    // The views get the amount as well as the new value, since each shows a change in its own way.
    void OnChanged(float amount) override {
        for (const auto& v : Views)
            if (auto* view = v.get()) view->OnChanged(amount);
    }
    void BlinkLow() override {
        for (const auto& v : Views)
            if (auto* view = v.get()) view->BlinkLow();
    }
};

// Built on the first call and shared by each Fill after that; the image's colour does the tinting,
// so one white sprite serves all colours. The 16 pixels fill the 4 by 4 texture.
engine::SpriteRef White() {
    static const engine::SpriteRef white = [] {
        auto sprite = std::make_shared<engine::UISprite>();
        sprite->name = "HudWidgetWhite";
        auto texture = std::make_shared<engine::Texture2D>(4, 4);
        texture->SetPixels(std::vector<Color>(16, Color::white()));
        texture->Apply();
        sprite->texture = texture;
        sprite->rect = engine::Rect(0, 0, 4, 4);
        return sprite;
    }();
    return white;
}

// Makes a new texture and sprite on each call. Four pixels at 4 pixels per unit measure one world
// unit, so an object's local scale is directly its size in units.
std::shared_ptr<engine::Sprite> WorldWhite(Vector2 pivot) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    texture->SetPixels(std::vector<Color>(16, Color::white()));
    texture->Apply();
    return engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 4), pivot, 4);
}

// Anchors and pivot share the parent's top left corner, so x runs right and a negative y runs
// down: {20, -176} puts the corner 20 in and 176 below the top.
RectTransform* TopLeft(const std::string& name, engine::Transform* parent, Vector2 offset, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

// Stretches over the whole parent. With these anchors the size delta is a difference from the
// parent's size, so zero means exactly as large and a negative value leaves a margin.
RectTransform* Span(const std::string& name, engine::Transform* parent) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return rt;
}

// Taps pass through unless raycast is true, so backgrounds and flashes don't take them from what
// lies below. Pass true where the image is a button's target.
engine::Image* Fill(RectTransform* rt, Color color, bool raycast = false) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetSprite(White());
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

// Text does not take raycasts, so a tap on a button's label reaches the image under it.
engine::Text* Label(RectTransform* rt, const std::string& text, int size, engine::TextAnchor alignment) {
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->alignment = alignment;
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace

void RegisterHudWidgets() {
    // A short white flash over the bar: up and back down in a quarter second.
    engine::PropertyClip::Register(HudWidgets::BlinkClip, [](engine::PropertyClip& c) {
        // Key times are fractions of the clip and the empty path means the animator's own object.
        // Over the state's 0.25 seconds the peak of 0.8 falls at 0.1 seconds, so the flash rises
        // faster than it fades.
        c.Key("", engine::AnimatedProperty::ColorA, 0, 0).Key("", engine::AnimatedProperty::ColorA, 0.4f, 0.8f);
        c.Key("", engine::AnimatedProperty::ColorA, 1, 0);
    });
    engine::AnimatorController::Register(HudWidgets::BlinkController, [](engine::AnimatorController& c) {
        c.AddTrigger("Blink");
        engine::AnimatorLayer& base = c.AddLayer("Base Layer");
        base.AddState("Idle");
        base.AddState("Blink").Clip(HudWidgets::BlinkClip, 0.25f);
        // The flash starts at once on the trigger, without blending, and the exit time of 1 lets
        // it run to its end before Idle returns.
        base.AddAnyStateTransition("Blink").If("Blink").Duration(0);
        base.state("Blink").AddTransition("Idle").ExitTime(1).Duration(0);
    });
}

namespace {

// A bar with its blink overlay (the animator's object) as the last child.
Game::UI::StatBar* MakeStatBar(engine::Slider& slider, Color color) {
    RectTransform* blink = Span("Blink", slider.transform());
    // Starts with alpha 0, so the overlay can't be seen until the clip raises it.
    Fill(blink, {1, 1, 1, 0});
    auto* animator = blink->gameObject()->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(HudWidgets::BlinkController));
    // Unscaled time lets a flash finish even while the game's time is stopped.
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    auto* bar = slider.gameObject()->AddComponent<Game::UI::StatBar>();
    bar->DoSetColor = true;
    bar->BarColor = color;
    bar->slider = &slider;
    return bar;
}

// Makes the parts a slider needs: a dark back, a stretched area and in it the fill that the slider
// resizes. It only displays, so it is not interactive, and it stands full until a value is set.
engine::Slider* NewBar(const std::string& name, engine::Transform* parent, Vector2 offset, Vector2 size) {
    RectTransform* rt = TopLeft(name, parent, offset, size);
    Fill(rt, {0, 0, 0, 0.5f});
    RectTransform* area = Span("Fill Area", rt);
    RectTransform* fill = Span("Fill", area);
    Fill(fill, Color::white());
    auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
    slider->SetInteractable(false);
    slider->SetFillRect(fill);
    slider->SetValue(1);
    return slider;
}

Game::UI::StatText* MakeStatText(const std::string& name, engine::Transform* bar) {
    RectTransform* rt = Span(name, bar);
    auto* text = rt->gameObject()->AddComponent<Game::UI::StatText>();
    // Left empty here; the text appears once the stat's values reach the StatText.
    text->text = Label(rt, "", 16, engine::TextAnchor::MiddleCenter);
    return text;
}

// The stat shows on the pair (a bar and a text); the stat's values go out at once.
void Show(Game::Stats::CharacterStat& stat, GameObject& host, Game::UI::StatBar* bar, Game::UI::StatText* text) {
    auto* pair = host.AddComponent<StatDisplayPair>();
    // Both views sit on objects of the HUD; the pair holds handles to them and does not own them.
    pair->Views = {engine::Ptr<Game::Stats::CharacterStatDisplay>(bar), engine::Ptr<Game::Stats::CharacterStatDisplay>(text)};
    stat.StatDisplay = pair;
    pair->Setup(stat.Max, stat.Current);
}

// The health bar is already on the HUD and is found by path; if it or its slider is missing, only
// the health display is left out. The stamina bar is always made here, 20 high, from 176 to 196
// below the top.
void BuildStatDisplays(Game::Players::Player& player, GameObject& game) {
    GameObject* hp = GameObject::Find("UI/Canvas/Game/HpBar");
    engine::Slider* hpSlider = hp ? hp->GetComponent<engine::Slider>() : nullptr;
    if (hpSlider) {
        Game::UI::StatBar* bar = MakeStatBar(*hpSlider, {0.2f, 0.8f, 0.3f, 0.9f});
        Show(player.Health, *hp, bar, MakeStatText("HpText", hp->transform()));
    }
    engine::Slider* stamina = NewBar("StaminaBar", game.transform(), {20, -176}, {284, 20});
    Game::UI::StatBar* bar = MakeStatBar(*stamina, {0.25f, 0.6f, 1, 0.9f});
    Show(player.stats.stamina, *stamina->gameObject(), bar, MakeStatText("StaminaText", stamina->transform()));
}

// Makes one empty line of text; the type tells the display which of the player's values to show.
Game::UI::PlayerIntInfoDisplay* IntDisplay(const std::string& name, engine::Transform* parent, Vector2 offset, PlayerInfoType type) {
    RectTransform* rt = TopLeft(name, parent, offset, {165, 24});
    auto* display = rt->gameObject()->AddComponent<Game::UI::PlayerIntInfoDisplay>();
    display->InfoType = type;
    display->TextLink = Label(rt, "", 18, engine::TextAnchor::MiddleLeft);
    return display;
}

void BuildValueDisplays(GameObject& game) {
    // Along the top, right of the shop's buttons.
    RectTransform* values = TopLeft("PlayerValues", game.transform(), {360, -12}, {640, 60});
    // Columns start 170 apart and are 165 wide, which leaves a gap of 5. The second row starts 28
    // lower, 4 below the first row's height of 24.
    IntDisplay("Money", values, {0, 0}, PlayerInfoType::Money);
    IntDisplay("Gems", values, {170, 0}, PlayerInfoType::Gems);
    IntDisplay("Level", values, {340, 0}, PlayerInfoType::LvL);
    IntDisplay("UpgradePoints", values, {0, -28}, PlayerInfoType::UpgradePoints);
    RectTransform* vip = TopLeft("VipLevel", values, {300, 0}, {24, 24});
    auto* vipDisplay = vip->gameObject()->AddComponent<Game::UI::PlayerVipLevelDisplay>();
    // The VIP bonus's icon in its own colours; nothing before the first VIP level.
    vipDisplay->ImageLink = Fill(vip, engine::Color::white());

    engine::Slider* experience = NewBar("Experience", values, {170, -30}, {300, 18});
    // NewBar leaves the fill white and no StatBar sits on this slider to colour it, so the colour
    // is set here.
    if (auto* fill = experience->fillRect())
        if (auto* image = fill->GetComponent<engine::Image>()) image->SetColor({0.95f, 0.75f, 0.2f, 0.9f});
    auto* display = experience->gameObject()->AddComponent<Game::UI::PlayerExperienceDisplay>();
    display->SliderLink = experience;
    display->TextLink = Label(Span("Text", experience->transform()), "", 14, engine::TextAnchor::MiddleCenter);
}

// Beside the upgrades button: tapping it opens the upgrades as the button does.
void BuildLevelUped(GameObject& game) {
    // Looked up once, while building. If the button is not there yet, the badge still appears but
    // tapping it does nothing.
    GameObject* upgrades = GameObject::Find(std::string(Economy::Canvas) + "/UpgradesButton");
    RectTransform* rt = TopLeft("LevelUped", game.transform(), {314, -20}, {40, 30});
    // This fill takes raycasts, because it is the surface the badge's button is tapped on.
    engine::Image* image = Fill(rt, {1, 0.8f, 0.1f, 1}, true);
    Label(Span("Text", rt), "Up", 16, engine::TextAnchor::MiddleCenter)->SetColor({0.1f, 0.1f, 0.1f, 1});
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    const engine::Ptr<engine::Button> target(upgrades ? upgrades->GetComponent<engine::Button>() : nullptr);
    // Forwards the tap to the upgrades button's own listeners, so what opening means stays defined
    // in one place. The handle is checked on each tap, since that button may be gone by then.
    button->onClick.Add([target] {
        if (auto* b = target.get()) b->onClick.Invoke();
    });
    rt->gameObject()->AddComponent<Game::UI::LevelUpedButton>();
}

// The banner component sits on the root and what it shows sits on the child panel. So the panel
// can be switched off while the component's own object stays active.
void BuildDanger(GameObject& game) {
    auto* root = GameObject::Create("Danger", game.transform())->AddComponent<RectTransform>();
    root->SetAnchors({0.5f, 1}, {0.5f, 1});
    root->SetPivot({0.5f, 1});
    root->SetSizeDelta({560, 56});
    root->SetAnchoredPosition({0, -100});
    RectTransform* panel = Span("Panel", root);
    // Fully clear at the start; the banner's MinAlpha and MaxAlpha give the range for the pulse.
    Fill(panel, {0.85f, 0.1f, 0.1f, 0});
    engine::Text* text = Label(Span("Text", panel), "", 26, engine::TextAnchor::MiddleCenter);
    auto* banner = root->gameObject()->AddComponent<Game::UI::DangerIndicator>();
    banner->Panel = panel->gameObject();
    banner->Text = text;
    banner->MaxAlpha = 0.85f;
    banner->MinAlpha = 0.25f;
    banner->Duration = 0.02f;
    panel->gameObject()->SetActive(false);
}

// One button per weapon slot of the hero, in a row across the weapon choice panel.
void BuildWeaponSlots(Game::Players::Player& player) {
    auto* manager = engine::FindObjectOfType<Game::Weapons::WeaponManager>(true);
    GameObject* panel = manager ? manager->chooseWeaponPanel.get() : nullptr;
    auto* holder = player.GetComponent<Game::Weapons::WeaponController>();
    // Without a weapon panel or a WeaponController on the player there is nothing to fill, and the
    // panel keeps its size.
    if (!panel || !holder) return;
    const int count = static_cast<int>(holder->WeaponSet.Slots.size());
    auto* panelRt = panel->GetComponent<RectTransform>();
    const float size = 92, gap = 10;
    // Wide enough for the row, but at least 520: four slots need 4 * 102 + 30 = 438 and get 520,
    // six need 642 and get it.
    panelRt->SetSizeDelta({std::max(520.0f, count * (size + gap) + gap + 20), 220});
    for (int i = 0; i < count; ++i) {
        auto* rt = GameObject::Create("Slot" + std::to_string(i + 1), panelRt)->AddComponent<RectTransform>();
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({size, size});
        // Centres the row on the panel's middle. With four slots the offsets are -153, -51, 51 and
        // 153, steps of 102 (size plus gap).
        rt->SetAnchoredPosition({(i - (count - 1) / 2.0f) * (size + gap), -20});
        engine::Image* back = Fill(rt, {0.2f, 0.22f, 0.28f, 0.95f}, true);
        auto* button = rt->gameObject()->AddComponent<engine::Button>();
        button->SetTargetGraphic(back);
        // The picture above, the slot's number in a strip below it, off the picture.
        RectTransform* iconRt = Span("Icon", rt);
        // Relative to the 92 by 92 button this gives an 80 by 60 picture. Raised by 10 it covers
        // 26 to 86 from the bottom, just above the number's strip, which covers 2 to 26.
        iconRt->SetSizeDelta({-12, -32});
        iconRt->SetAnchoredPosition({0, 10});
        auto* icon = iconRt->gameObject()->AddComponent<engine::Image>();
        icon->SetRaycastTarget(false);
        icon->preserveAspect = true;
        // Shown with an empty slot: its number, faint.
        RectTransform* markRt = Span("WaterMark", rt);
        markRt->SetAnchors({0, 0}, {1, 0});
        markRt->SetPivot({0.5f, 0});
        markRt->SetSizeDelta({0, 24});
        markRt->SetAnchoredPosition({0, 2});
        Label(markRt, std::to_string(i + 1), 18, engine::TextAnchor::MiddleCenter)->SetColor({1, 1, 1, 0.6f});
        auto* helper = rt->gameObject()->AddComponent<Game::UI::UIWeaponHelper>();
        // The index counts from 0, while the object's name and the number shown count from 1.
        helper->RelatedSlotIndex = i;
        helper->Button = button;
        helper->ButtonIcon = back;
        helper->WeaponIcon = icon;
        helper->EmptySlotIcon = ui_build::OutlineSprite();  // an empty slot shows its place and number
        helper->WaterMark = markRt->gameObject();
    }
}

// The on-foot weapon display and its panel button give way to the vehicle's controls.
void BuildHideInVehicle(GameObject& game) {
    auto* hide = game.AddComponent<Game::UI::HideMe>();
    // A name that is not found under the HUD is skipped, so the list holds just the objects that
    // exist at this moment.
    for (const char* name : {"WeaponBack", "WeaponImage", "AmmoText", "ChooseWeaponButton"})
        if (engine::Transform* t = game.transform()->Find(name)) hide->Models.emplace_back(t->gameObject());
}

}  // namespace

// Returns without a playing HUD. The builders find their objects by name or type at this moment,
// so whatever they attach to must exist before the call; a missing one costs its own widget and
// the rest are still built.
void BuildHudWidgets(Game::Players::Player& player) {
    GameObject* game = GameObject::Find("UI/Canvas/Game");
    if (!game) return;
    BuildStatDisplays(player, *game);
    BuildValueDisplays(*game);
    BuildLevelUped(*game);
    BuildDanger(*game);
    BuildWeaponSlots(player);
    BuildHideInVehicle(*game);
    // The police relation bars join the playing HUD: scaled with it below the player's values,
    // and put away with it (the shop, the maps).
    if (GameObject* factions = GameObject::Find(std::string(Npcs::Canvas))) {
        // The cast is not checked, so the object under this name must carry a RectTransform.
        auto* rt = static_cast<RectTransform*>(factions->transform());
        // Passing false keeps the local values instead of the world position; the lines below then
        // stretch it over the HUD with no margin.
        rt->SetParent(game->transform(), false);
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
    }
}

// The bar is a child of the body and moves with it. Back and front are both 0.8 wide and centred
// over the body.
void AddWorldHealthBar(GameObject& root, Game::Damage::HitEntity& body) {
    auto* barObject = GameObject::Create("HealthBar", root.transform());
    barObject->transform()->SetLocalPosition({0, HudWidgets::WorldBarHeight, 0});
    auto* back = GameObject::Create("Back", barObject->transform());
    back->transform()->SetLocalScale({0.8f, 0.09f, 1});
    auto* backRenderer = back->AddComponent<engine::SpriteRenderer>();
    backRenderer->sprite = WorldWhite({0.5f, 0.5f});
    backRenderer->color = {0, 0, 0, 0.6f};
    // Grows from the left edge, in front of the back.
    auto* frontRoot = GameObject::Create("Front", barObject->transform());
    // Two objects share the work: "Fill" keeps the fixed size of 0.8, and this parent stays at
    // scale 1 for the bar to scale. Its origin is the left end, so an x scale of 0.5 leaves the
    // fill from -0.4 to 0.
    frontRoot->transform()->SetLocalPosition({-0.4f, 0, -0.01f});
    auto* front = GameObject::Create("Fill", frontRoot->transform());
    front->transform()->SetLocalScale({0.8f, 0.07f, 1});
    auto* frontRenderer = front->AddComponent<engine::SpriteRenderer>();
    // The pivot on the left edge makes the sprite extend only to the right of its parent's origin.
    frontRenderer->sprite = WorldWhite({0, 0.5f});
    frontRenderer->color = {0.9f, 0.15f, 0.15f, 1};
    auto* label = GameObject::Create("Text", barObject->transform());
    label->transform()->SetLocalPosition({0, 0.16f, 0});
    auto* text = label->AddComponent<engine::TextMesh>();
    text->characterSize = 0.05f;
    text->anchor = engine::TextAnchor::MiddleCenter;
    text->alignment = engine::TextAlignment::Center;
    auto* bar = barObject->AddComponent<Game::UI::WorldStatBar>();
    bar->SpriteFrontTrf = frontRoot->transform();
    bar->TextMesh = text;
    // Hidden until the first hurt.
    for (GameObject* part : {back, frontRoot, label}) part->SetActive(false);
    bar->isSetActive = false;
    body.Health.StatDisplay = bar;
}

}  // namespace content
