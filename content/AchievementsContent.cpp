/*
 * Builds the achievement and daily bonus parts of the scene: achievement components under the
 * event manager's object, a timed notice for a finished achievement, and a panel of seven daily
 * rewards with Take and Close buttons. RegisterAchievementTemplates has to run before
 * BuildAchievements, because the bonus panel looks up its tile and reward line templates by name.
 * BuildAchievements then finds the event manager, the shop and the canvas in the scene, and leaves
 * out what depends on one that isn't there. Once built, the small behaviours here do the running
 * work: they time out the notice, turn the playing controls off and on, and keep the tile texts in
 * step with the bonus manager's list.
 */
#include "content/AchievementsContent.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/Hud.h"
#include "content/UiBuild.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/CoversBelow.h"
#include "engine/ui/UIAll.h"
#include "game/missions/Achievement.h"
#include "game/missions/DailyBonusesManager.h"
#include "game/missions/GameEventManager.h"
#include "game/progress/GameItem.h"
#include "game/shop/ShopManager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
namespace M = Game::Missions;

namespace {

// A flat square of one colour with a band across it, made once per name.
engine::SpriteRef Badge(const std::string& name, Color body, Color band) {
    // The band fills rows 12 to 19, eight of the 32, which leaves twelve rows of body colour on
    // either side of it.
    constexpr int n = 32;
    auto texture = std::make_shared<engine::Texture2D>(n, n);
    texture->name = name;
    std::vector<Color> px(static_cast<std::size_t>(n * n), body);
    // Pixels lie row by row in one vector, so row 12 starts at index 12 * 32 = 384.
    for (int y = 12; y < 20; ++y)
        for (int x = 0; x < n; ++x) px[static_cast<std::size_t>(y * n + x)] = band;
    texture->SetPixels(px);
    texture->Apply();
    auto sprite = std::make_shared<engine::UISprite>();
    sprite->name = name;
    sprite->rect = engine::Rect(0, 0, n, n);
    sprite->texture = texture;
    return sprite;
}

using ui_build::At;
using ui_build::Span;
using ui_build::Fill;

// Adds white, centred text to an existing rect. Callers that want another alignment or a shrinking
// font change the returned Text, as the pop-up's name and the bonus line do.
engine::Text* Label(RectTransform* rt, const std::string& text, int size) {
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->SetColor({1, 1, 1, 1});
    // The words take no touches themselves, so a tap on a button's text is left for the button's
    // own image.
    label->SetRaycastTarget(false);
    return label;
}

// The coloured image is the button's target graphic and the text sits on a child stretched over
// it. No click handler is set here: the caller adds one to the returned button.
engine::Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                           const std::string& text) {
    RectTransform* rt = At(name, parent, anchor, offset, size);
    engine::Image* image = Fill(rt, {0.2f, 0.55f, 0.25f, 1});
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    Label(Span("Text", rt), text, 24);
    return button;
}

// The pop-up goes after a few seconds of real time: the completion panel may have paused the game.
class PopUpTimeout : public engine::Behaviour {
public:
    // Seconds the object stays on after being enabled.
    float Seconds = Achievements::PopUpSeconds;

protected:
    // The count restarts at each enable, so a notice shown again gets its full time and not what
    // was left from the last one.
    void OnEnable() override { shown = 0; }
    void Update() override {
        shown += engine::Time::unscaledDeltaTime();
        if (shown >= Seconds) gameObject()->SetActive(false);
    }

private:
    float shown = 0;
};

// Creates a child of the hub holding one achievement of the given kind. The one name serves as
// object name, title and description, and it also names the badge. The gems flag tells what the
// amount counts: 20 with true is 20 gems, 5000 with false is money. The component is returned
// typed, so a kind with further conditions can have them filled in by the caller.
template <class Kind>
Kind* AddAchievement(Transform* hub, const std::string& name, Color colour, int money, bool gems, int experience) {
    auto* achievement = GameObject::Create(name, hub)->AddComponent<Kind>();
    achievement->achievementName = name;
    achievement->achievementDiscription = name;
    achievement->achievementPicture = Badge("Achievement" + name, colour, {1, 1, 1, 1});
    achievement->Rewards.MoneyReward = money;
    achievement->Rewards.RewardInGems = gems;
    achievement->Rewards.ExperienceReward = experience;
    return achievement;
}

// While the bonus panel shows, the playing controls under it are off: nothing behind it takes a
// touch, and the HUD tutorial, which explains only controls that are showing, waits until the
// panel has gone to show its first step.
class ControlsOffWhileShown : public engine::Behaviour {
public:
    // The object to switch off. It has to be set before the first enable, since OnEnable does
    // nothing while it is null.
    engine::Ptr<GameObject> Controls;

protected:
    // Controls that are already off stay untouched and unrecorded, so closing the panel doesn't
    // turn on something another part of the game had hidden.
    void OnEnable() override {
        GameObject* controls = Controls.get();
        if (!controls || !controls->activeSelf()) return;
        controls->SetActive(false);
        hidden = true;
    }
    // Undoes only what OnEnable did. The flag is cleared before the lookup, so it doesn't linger
    // when the controls object has gone in the meantime.
    void OnDisable() override {
        if (!hidden) return;
        hidden = false;
        if (GameObject* controls = Controls.get()) controls->SetActive(true);
    }

private:
    // True from the moment this behaviour turned the controls off until its next disable.
    bool hidden = false;
};

void BuildHubAchievements(GameObject& hubObject) {
    using Game::Vehicles::VehicleList;
    Transform* hub = hubObject.transform();
    AddAchievement<M::KillAchievement>(hub, "Exterminator", {0.8f, 0.1f, 0.1f, 1}, 5000, false, 500);
    AddAchievement<M::DieAchievment>(hub, "Never Give Up", {0.3f, 0.3f, 0.3f, 1}, 20, true, 0);
    AddAchievement<M::GetLevellAchievement>(hub, "Rising Star", {0.9f, 0.8f, 0.2f, 1}, 2000, false, 0);
    AddAchievement<M::GetStoreAchievement>(hub, "Big Spender", {0.2f, 0.7f, 0.3f, 1}, 10, true, 0);
    AddAchievement<M::DrownTankAchievement>(hub, "Submariner", {0.1f, 0.3f, 0.7f, 1}, 30, true, 0);
    auto* thief = AddAchievement<M::CarThiefAchievement>(hub, "Car Thief", {0.6f, 0.2f, 0.6f, 1}, 3000, false, 300);
    // This kind needs a list besides its rewards: the three vehicle types that count towards it.
    thief->carsYouNeed = {VehicleList::Universal, VehicleList::Police, VehicleList::Taxi};
    auto* daredevil = AddAchievement<M::SuicideAchievment>(hub, "Daredevil", {0.9f, 0.4f, 0.1f, 1}, 50, true, 0);
    // Five kinds of death are listed for this one, while "Never Give Up" above has no such list.
    daredevil->deathYouNeed = {M::DethType::Drowing, M::DethType::Falling, M::DethType::Explosion,
                               M::DethType::CarAccident, M::DethType::Shooting};
    AddAchievement<M::TaxiDriverAchievement>(hub, "Taxi Driver", {0.95f, 0.8f, 0.1f, 1}, 4000, false, 400);
    AddAchievement<M::GetZirvaneCollectionAchievement>(hub, "Zirvane Collector", {0.2f, 0.8f, 0.8f, 1}, 5000, false, 500);
    AddAchievement<M::GetBruloxCollectionAchievement>(hub, "Brulox Collector", {0.7f, 0.5f, 0.2f, 1}, 5000, false, 500);
    AddAchievement<M::GetValdoranCollectionAchievement>(hub, "Valdoran Collector", {0.5f, 0.8f, 0.2f, 1}, 5000, false,
                                                        500);
}

GameObject* BuildPopUp(Transform* canvas) {
    // A notice across the top row of the HUD for a few seconds: above the completion panel that
    // comes with it (its box starts 82 units down on the shortest canvas) and between the shop's
    // buttons and the pause button on the narrowest.
    RectTransform* popUp = At(std::string(Achievements::PopUp), canvas, {0.5f, 1}, {0, -6}, {420, 72});
    popUp->gameObject()->AddComponent<engine::CoversBelow>()->reason = "an achievement's notice over the HUD's top row";
    // Over the completion panel that comes with it too, not greyed under its dimming; it takes no taps.
    auto* ownCanvas = popUp->gameObject()->AddComponent<engine::Canvas>();
    ownCanvas->SetOverrideSorting(true);
    ownCanvas->SetSortingOrder(CoveringSortingOrder + 1);
    Fill(popUp, {0.08f, 0.09f, 0.12f, 1}, false);
    // With its pivot on the left edge the picture covers 10 to 66 of the 420 units. The name, hung
    // from the right edge, covers 76 to 410, which leaves 10 units between them.
    Fill(At("Picture", popUp, {0, 0.5f}, {10, 0}, {56, 56}), {1, 1, 1, 1}, false)->rectTransform()->SetPivot({0, 0.5f});
    engine::Text* name = Label(At("AchevmentNameText", popUp, {1, 0.5f}, {-10, 0}, {334, 60}), "", 28);
    name->rectTransform()->SetPivot({1, 0.5f});
    // Long names shrink, down to size 14, to stay inside the 334 by 60 box; short ones keep 28.
    name->resizeTextForBestFit = true;
    name->resizeTextMinSize = 14;
    name->resizeTextMaxSize = 28;
    popUp->gameObject()->AddComponent<PopUpTimeout>();
    // Starts hidden. The timeout is already attached, so whatever activates the object also starts
    // its count.
    popUp->gameObject()->SetActive(false);
    return popUp->gameObject();
}

// Walks the item objects found in the scene and returns the first with this ID, or null when none
// has it. The items must therefore exist before the bonus panel is built.
Game::Items::GameItem* ItemById(int id) {
    for (auto* item : engine::FindObjectsOfType<Game::Items::GameItem>(true))
        if (item->ID == id) return item;
    return nullptr;
}

// Builds the panel's tile list, reward lines and two buttons, creates the manager and hands it
// these parts, then fills its seven bonuses. The panel ends up switched off.
void BuildBonusPanel(Transform* canvas) {
    RectTransform* panel = Span(std::string(Achievements::BonusPanel), canvas);
    CoverHud(*panel->gameObject());
    panel->gameObject()->AddComponent<engine::NeedsPointer>();
    Fill(panel, {0, 0, 0, 0.7f});
    Label(At("Title", panel, {0.5f, 1}, {0, -60}, {800, 70}), "Daily bonus", 48);

    RectTransform* listRect = At("BonusList", panel, {0.5f, 0.5f}, {0, 80}, {1100, 150});
    listRect->SetPivot({0.5f, 0.5f});
    RectTransform* content = Span("Content", listRect);
    auto* row = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    // The chosen tile grows by 1.3 (the manager's), into the spacing.
    row->spacing = 40;
    // Seven tiles of 116 with six gaps of 40 take 812 + 240 = 1052 units, which fits the list's
    // 1100. An eighth day or a wider tile would need a wider list.
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    auto* scroll = listRect->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->SetContent(content);

    RectTransform* rewards = At("Rewards", panel, {0.5f, 0.5f}, {0, -90}, {500, 150});
    rewards->SetPivot({0.5f, 0.5f});
    // Reward lines stack here at 48 units each, so money, gems and an item together take 144 of
    // the 150 units.
    rewards->gameObject()->AddComponent<engine::VerticalLayoutGroup>();

    // The manager stays awake while its panel is off.
    auto* manager = GameObject::Create("DailyBonusesManager", canvas)->AddComponent<M::DailyBonusesManager>();
    // The click handlers capture this Ptr instead of the raw pointer and test it at each click, so
    // a click does nothing once it yields null.
    engine::Ptr<M::DailyBonusesManager> target(manager);
    engine::Button* take = MakeButton("GetBonus", panel, {0.5f, 0}, {-130, 60}, {220, 70}, "Take");
    take->onClick.Add([target] {
        if (auto* m = target.get()) m->ProceedCurrentBonus();
    });
    engine::Button* close = MakeButton("Close", panel, {0.5f, 0}, {130, 60}, {220, 70}, "Close");
    close->onClick.Add([target] {
        if (auto* m = target.get()) m->HideBonusesPanel();
    });
    // The desktop's keys for the panel's two buttons (the README's table lists them).
    for (auto [button, key, pad] : {std::tuple{take, engine::KeyCode::Return, engine::PadButton::A},
                                    std::tuple{close, engine::KeyCode::Backspace, engine::PadButton::B}}) {
        auto* shortcut = button->gameObject()->AddComponent<engine::KeyShortcut>();
        shortcut->Keys = {key};
        shortcut->PadButtons = {pad};
    }

    manager->BonusListRect = scroll;
    manager->EmptyBonus = engine::Templates::Find(Achievements::BonusButtonTemplate);
    manager->BonusInfoPrimitivePrefab = engine::Templates::Find(Achievements::BonusLineTemplate);
    manager->GetBonusButton = take->gameObject();
    manager->ContentContainer = rewards;
    const Color received{0.35f, 0.35f, 0.35f, 1};
    struct Day {
        // Zero means no reward of that kind, and a day may have both: the fifth gives 2000 money
        // and 5 gems.
        int money, gems;
        Color colour;
    };
    const Day days[] = {{500, 0, {0.9f, 0.8f, 0.2f, 1}},  {0, 5, {0.3f, 0.6f, 0.95f, 1}},  {1000, 0, {0.9f, 0.8f, 0.2f, 1}},
                        {0, 10, {0.3f, 0.6f, 0.95f, 1}}, {2000, 5, {0.5f, 0.9f, 0.4f, 1}}, {0, 20, {0.3f, 0.6f, 0.95f, 1}},
                        {3000, 0, {0.9f, 0.3f, 0.3f, 1}}};
    // The index is zero-based while names count from one: index 0 gives the badges "BonusDay1" and
    // "BonusDay1Received". Order in the manager's list is the order of days, because the tiles use
    // BonusID as an index into it.
    for (std::size_t i = 0; i < std::size(days); ++i) {
        M::DailyBonus bonus;
        const std::string day = "Day" + std::to_string(i + 1);
        bonus.Icon = Badge("Bonus" + day, days[i].colour, {1, 1, 1, 1});
        bonus.ReceivedIcon = Badge("Bonus" + day + "Received", received, {0.6f, 0.6f, 0.6f, 1});
        bonus.Money = days[i].money;
        bonus.Gems = days[i].gems;
        // The last day alone carries an item on top of its money. If ItemById finds none, Item is
        // null and the tile shows just the 3000.
        if (i + 1 == std::size(days)) bonus.Item = ItemById(Achievements::BonusItemID);
        manager->Bonuses.push_back(bonus);
    }
    // The panel is switched off before the next behaviour is added, so that one has its Controls
    // by the time it is first enabled. Without a "Game/Controls" object under the canvas the
    // behaviour isn't added at all.
    panel->gameObject()->SetActive(false);
    if (Transform* controls = canvas->Find("Game/Controls"))
        panel->gameObject()->AddComponent<ControlsOffWhileShown>()->Controls = controls->gameObject();
}

}  // namespace

namespace {

// A bonus tile's day and reward, read from the bonus it shows.
class BonusTileTexts : public engine::Behaviour {
public:
    engine::Ptr<M::DailyBonusUIButton> Tile;
    engine::Ptr<engine::Text> Day, Reward;

protected:
    void OnEnable() override { Show(); }
    void Update() override { Show(); }

private:
    // Runs on enable and each frame, so the texts follow a BonusID or a bonus that changes later.
    // An ID outside the manager's list leaves the texts as they are. For BonusID 4 the day reads
    // "Day 5" and the reward "2000 $" with "5 gems" on the line below.
    void Show() {
        M::DailyBonusesManager* manager = M::DailyBonusesManager::Instance();
        if (!Tile || !manager || Tile->BonusID < 0 || Tile->BonusID >= static_cast<int>(manager->Bonuses.size())) return;
        const M::DailyBonus& bonus = manager->Bonuses[static_cast<std::size_t>(Tile->BonusID)];
        std::string reward;
        if (bonus.Money) reward = std::to_string(bonus.Money) + " $";
        // One reward a line.
        if (bonus.Gems) reward += (reward.empty() ? "" : "\n") + std::to_string(bonus.Gems) + " gems";
        if (bonus.Item) reward += (reward.empty() ? "" : "\n") + bonus.Item->ShopVariables.Name;
        const std::string day = "Day " + std::to_string(Tile->BonusID + 1);
        // Text is set only when it differs, which spares the label a needless change every frame.
        if (Day && Day->text() != day) Day->SetText(day);
        if (Reward && Reward->text() != reward) Reward->SetText(reward);
    }
};

}  // namespace

// Registers builders for the two templates: the tile for one day and the line for one reward. Each
// builder receives an empty root object and puts the layout and components on it.
void RegisterAchievementTemplates() {
    engine::Templates::Register(std::string(Achievements::BonusButtonTemplate), [](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetSizeDelta({116, 140});
        auto* image = Fill(rt, {1, 1, 1, 1});
        root.AddComponent<engine::Button>()->SetTargetGraphic(image);
        auto* tile = root.AddComponent<M::DailyBonusUIButton>();
        // The same image is the button's graphic and the tile's picture.
        tile->Image = image;
        // The day along the top, the reward along the bottom, on dark bands over the picture.
        auto* texts = root.AddComponent<BonusTileTexts>();
        texts->Tile = tile;
        // The bands take 30 units at the top and 44 at the bottom of the 140, so 66 units of the
        // picture stay uncovered.
        RectTransform* top = At("DayBand", rt, {0.5f, 1}, {0, 0}, {116, 30});
        Fill(top, {0, 0, 0, 0.55f}, false);
        texts->Day = Label(Span("Day", top), "", 20);
        RectTransform* bottom = At("RewardBand", rt, {0.5f, 0}, {0, 0}, {116, 44});
        Fill(bottom, {0, 0, 0, 0.55f}, false);
        texts->Reward = Label(Span("Reward", bottom), "", 15);
    });
    engine::Templates::Register(std::string(Achievements::BonusLineTemplate), [](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->SetSizeDelta({500, 48});
        auto* line = root.AddComponent<M::BonusInfoPrimitive>();
        // The icon covers 0 to 44 of the 500 units and the words, hung from the right edge, 60 to
        // 500, so they start 16 units after it.
        line->IconImage = Fill(At("Icon", rt, {0, 0.5f}, {0, 0}, {44, 44}), {1, 1, 1, 1}, false);
        line->IconImage->rectTransform()->SetPivot({0, 0.5f});
        // The words start just right of the icon: centred in their box, short ones stood far off it.
        line->InfoText = Label(At("Info", rt, {1, 0.5f}, {0, 0}, {440, 44}), "", 26);
        line->InfoText->alignment = engine::TextAnchor::MiddleLeft;
        line->InfoText->rectTransform()->SetPivot({1, 0.5f});
    });
}

// Needs the event manager, shop, items and canvas to be in the scene already. Without an event
// manager no achievements are made, but the pop-up and bonus panel still are; without a canvas the
// achievements and shop icons are still set up.
void BuildAchievements() {
    GameObject* hubObject = GameObject::Find("GameEventManager");
    auto* hub = hubObject ? hubObject->GetComponent<M::GameEventManager>() : nullptr;
    if (hub) BuildHubAchievements(*hubObject);
    // The shop shows money and gems with these; the bonus lines take them from there.
    if (auto* shop = engine::FindObjectOfType<Game::Shop::ShopManager>(true)) {
        // Icons the shop already has are kept; a badge fills in just where one is empty.
        if (!shop->ShopIcons.Money) shop->ShopIcons.Money = Badge("MoneyIcon", {0.2f, 0.7f, 0.25f, 1}, {0.9f, 0.85f, 0.2f, 1});
        if (!shop->ShopIcons.Gems) shop->ShopIcons.Gems = Badge("GemsIcon", {0.3f, 0.6f, 0.95f, 1}, {0.8f, 0.9f, 1, 1});
    }
    GameObject* canvas = GameObject::Find("UI/Canvas");
    if (!canvas) return;
    GameObject* popUp = BuildPopUp(canvas->transform());
    // The pop-up is built inactive and handed to the event manager, which holds the reference for
    // showing it.
    if (hub) hub->achievmentUI = popUp;
    BuildBonusPanel(canvas->transform());
}

}  // namespace content
