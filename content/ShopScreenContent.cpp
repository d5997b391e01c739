#include "content/ShopScreenContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/Assets.h"
#include "content/Economy.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/Font.h"
#include "engine/ui/CoversBelow.h"
#include "engine/ui/UIAll.h"
#include "game/missions/Training.h"
#include "game/player/PlayerManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/PreviewRoom.h"
#include "game/shop/SalesManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/StuffManager.h"
#include "game/ui/BackButton.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/ShopDialogs.h"
#include "game/ui/TouchPad.h"
#include "game/weapons/Weapon.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using Game::Items::GameItem;
using Game::Items::ItemsTypes;
using Game::Shop::PrevewAnimationController;
using AnimType = PrevewAnimationController::PreviewAnimType;

namespace {

// ---------------------------------------------------------------- layout helpers

// A rectangle anchored and pivoted at `anchor` of its parent, `position` from there.
RectTransform* At(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

RectTransform* Stretch(const std::string& name, engine::Transform* parent, Vector2 offsetMin = {0, 0}, Vector2 offsetMax = {0, 0}) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
    return rt;
}

engine::Image* Back(RectTransform* rt, Color color, bool raycast = true) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

engine::Text* Words(engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                    const std::string& text, int fontSize, engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    auto* label = At(name, parent, anchor, position, size)->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetRaycastTarget(false);
    label->alignment = align;
    return label;
}

engine::Button* Press(engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                      const std::string& text, Color color, std::function<void()> action) {
    RectTransform* rt = At(name, parent, anchor, position, size);
    Back(rt, color);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    if (!text.empty()) Words(rt, "Label", {0.5f, 0.5f}, {0, 0}, size, text, 20, engine::TextAnchor::MiddleCenter);
    if (action) button->onClick.Add(std::move(action));
    return button;
}

engine::Slider* Bar(engine::Transform* parent, const std::string& name, Vector2 position, Color color) {
    RectTransform* rt = At(name, parent, {0, 1}, position, {260, 14});
    Back(rt, {0.2f, 0.2f, 0.24f, 1}, false);
    RectTransform* fill = Stretch("Fill", rt);
    Back(fill, color, false);
    auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
    slider->SetFillRect(fill);
    slider->SetInteractable(false);
    return slider;
}

// ---------------------------------------------------------------- icons

// A 64 x 64 icon made in code: a frame in the kind's colour and a mark in the item's own.
engine::SpriteRef MakeIcon(const std::string& name, Color frame, Color mark, int shape) {
    constexpr int n = 64;
    auto texture = std::make_shared<engine::Texture2D>(n, n);
    texture->name = name + "ShopIcon";
    std::vector<Color> pixels(n * n, Color(0, 0, 0, 0));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
            const bool border = x < 4 || y < 4 || x >= n - 4 || y >= n - 4;
            bool inside = false;
            switch (shape % 4) {
                case 0: inside = dx * dx + dy * dy < 0.36f; break;                    // disc
                case 1: inside = std::abs(dx) < 0.6f && std::abs(dy) < 0.25f; break;  // bar
                case 2: inside = std::abs(dx) + std::abs(dy) < 0.6f; break;           // diamond
                default: inside = std::abs(dx) < 0.45f && std::abs(dy) < 0.45f; break;  // square
            }
            if (border) pixels[static_cast<std::size_t>(y * n + x)] = frame;
            else if (inside) pixels[static_cast<std::size_t>(y * n + x)] = mark;
        }
    texture->SetPixels(0, 0, n, n, pixels);
    texture->Apply();
    auto sprite = engine::UISprite::Create(name + "ShopIcon", "", engine::Rect(0, 0, n, n));
    std::const_pointer_cast<engine::UISprite>(sprite)->texture = texture;
    return sprite;
}

Color KindColor(ItemsTypes type) {
    switch (type) {
        case ItemsTypes::Weapon: return {0.8f, 0.3f, 0.25f, 1};
        case ItemsTypes::PatronContainer: return {0.85f, 0.7f, 0.2f, 1};
        case ItemsTypes::Clothes: return {0.3f, 0.5f, 0.9f, 1};
        case ItemsTypes::Accessory: return {0.6f, 0.4f, 0.9f, 1};
        case ItemsTypes::Ability: return {0.3f, 0.85f, 0.9f, 1};
        case ItemsTypes::Pack: return {0.5f, 0.8f, 0.4f, 1};
        case ItemsTypes::Bonus: return {0.95f, 0.85f, 0.3f, 1};
        case ItemsTypes::PowerUp: return {0.95f, 0.45f, 0.75f, 1};
        case ItemsTypes::Vehicle: return {0.6f, 0.6f, 0.65f, 1};
        default: return {0.5f, 0.5f, 0.5f, 1};
    }
}

// A stable colour from the item's name.
Color NameColor(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return {0.35f + 0.6f * static_cast<float>(h & 0xff) / 255, 0.35f + 0.6f * static_cast<float>((h >> 8) & 0xff) / 255,
            0.35f + 0.6f * static_cast<float>((h >> 16) & 0xff) / 255, 1};
}

// One colour over the whole sprite: a back or a plain button, stretched over its element.
engine::SpriteRef SolidSprite(const std::string& name, Color color) {
    constexpr int n = 8;
    auto texture = std::make_shared<engine::Texture2D>(n, n);
    texture->name = name + "ShopIcon";
    texture->SetPixels(0, 0, n, n, std::vector<Color>(n * n, color));
    texture->Apply();
    auto sprite = engine::UISprite::Create(name + "ShopIcon", "", engine::Rect(0, 0, n, n));
    std::const_pointer_cast<engine::UISprite>(sprite)->texture = texture;
    return sprite;
}

// A sale badge made in code: the words in white bold on the sale red, drawn from the shared
// font's glyphs at twice the 44 x 20 the badge shows. Without the font files only the red is left.
engine::SpriteRef MakeSaleBadge(const std::string& name, const std::string& words) {
    constexpr int w = 88, h = 40;
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    texture->name = name + "SaleBadge";
    const Color red(0.9f, 0.2f, 0.2f, 1), white(1, 1, 1, 1);
    std::vector<Color> pixels(static_cast<std::size_t>(w * h), red);
    engine::FontAtlas& font = engine::FontAtlas::Shared();
    engine::TextSettings settings;
    settings.fontSize = 26;
    settings.fontStyle = engine::FontStyle::Bold;
    settings.alignment = engine::TextAnchor::MiddleCenter;
    settings.wrap = false;
    settings.richText = false;
    const engine::TextLayout layout = font.Layout(words, settings, {static_cast<float>(w), static_cast<float>(h)});
    const std::vector<std::uint8_t>& atlas = font.pixels();
    const int aw = font.width(), ah = font.height();
    for (const engine::GlyphQuad& glyph : layout.glyphs) {
        const engine::Rect& r = glyph.rect;
        if (r.width <= 0 || r.height <= 0) continue;
        for (int y = std::max(0, static_cast<int>(std::floor(r.y))); y < std::min(h, static_cast<int>(std::ceil(r.yMax()))); ++y)
            for (int x = std::max(0, static_cast<int>(std::floor(r.x))); x < std::min(w, static_cast<int>(std::ceil(r.xMax()))); ++x) {
                const float u = glyph.uv.x + (static_cast<float>(x) + 0.5f - r.x) / r.width * glyph.uv.width;
                const float v = glyph.uv.y + (static_cast<float>(y) + 0.5f - r.y) / r.height * glyph.uv.height;
                const int ax = std::clamp(static_cast<int>(u * static_cast<float>(aw)), 0, aw - 1);
                const int ay = std::clamp(static_cast<int>(v * static_cast<float>(ah)), 0, ah - 1);
                const std::size_t at = static_cast<std::size_t>(ay) * static_cast<std::size_t>(aw) + static_cast<std::size_t>(ax);
                if (at >= atlas.size()) continue;
                const float cover = static_cast<float>(atlas[at]) / 255;
                Color& p = pixels[static_cast<std::size_t>(y * w + x)];
                p = Color(p.r + (white.r - p.r) * cover, p.g + (white.g - p.g) * cover, p.b + (white.b - p.b) * cover, 1);
            }
    }
    texture->SetPixels(0, 0, w, h, pixels);
    texture->Apply();
    auto sprite = engine::UISprite::Create(name + "SaleBadge", "", engine::Rect(0, 0, w, h));
    std::const_pointer_cast<engine::UISprite>(sprite)->texture = texture;
    return sprite;
}

// The day's sales name their discount: the sales manager's badges for 10, 20 and 30 %, and a
// plain "SALE" badge on each tile for any other discount; the badge's picture says it all, so its
// text label goes.
void DrawSaleBadges(Game::Shop::ShopManager& shop, GameObject& catalogue) {
    if (auto* sales = catalogue.GetComponent<Game::Shop::SalesManager>())
        sales->SalesSprites = {MakeSaleBadge("Sale10", "-10%"), MakeSaleBadge("Sale20", "-20%"), MakeSaleBadge("Sale30", "-30%")};
    GameObject* elements = shop.Links.Elements.get();
    if (!elements) return;
    const engine::SpriteRef plain = MakeSaleBadge("Sale", "SALE");
    for (auto* tile : elements->GetComponentsInChildren<Game::Shop::ShopItem>(true)) {
        engine::Image* badge = tile->SaleImage.get();
        if (!badge) continue;
        badge->SetColor({1, 1, 1, 1});
        badge->SetSprite(plain);
        if (engine::Transform* label = badge->transform()->Find("Label")) engine::DestroyImmediate(label->gameObject());
    }
}

// ---------------------------------------------------------------- preview models

namespace Models {
constexpr const char* Long = "PreviewWeaponLong";
constexpr const char* Short = "PreviewWeaponShort";
constexpr const char* Melee = "PreviewWeaponMelee";
constexpr const char* Heavy = "PreviewWeaponHeavy";
constexpr const char* Gift = "PreviewGift";
constexpr const char* Orb = "PreviewOrb";
constexpr const char* Car = "PreviewCar";
}  // namespace Models

// A held weapon: along +z from the right hand, its fore grip where the left hand goes.
void HeldWeapon(GameObject& go, Vector3 size, Vector3 foreGrip, Color color) {
    auto metal = assets::Material(std::string("Preview") + go.name(), color);
    assets::AddVisual(go, "Body", assets::Shape::Cube, metal, {0, 0, size.z * 0.5f - 0.05f}, size);
    // The hand target sits on the fore grip: the left hand goes where it is.
    auto* grip = GameObject::Create("ForeGrip", go.transform());
    grip->transform()->SetLocalPosition(foreGrip);
    auto* target = grip->AddComponent<Game::Shop::PreviewHandTarget>();
    auto* hint = GameObject::Create("ElbowHint", go.transform());
    hint->transform()->SetLocalPosition(foreGrip + Vector3(-0.3f, -0.3f, -0.2f));
    target->LeftHandTargetOnPlayer = grip->transform();
    target->LeftHandHintOnWeapon = hint->transform();
    target->LeftHandHintOnPlayer = hint->transform();
}

void RegisterPreviewModels() {
    auto Register = [](const char* name, std::function<void(GameObject&)> build) { engine::Templates::Register(name, std::move(build)); };
    Register(Models::Long, [](GameObject& go) { HeldWeapon(go, {0.06f, 0.12f, 0.8f}, {0, 0, 0.1f}, {0.2f, 0.2f, 0.22f, 1}); });
    Register(Models::Short, [](GameObject& go) { HeldWeapon(go, {0.05f, 0.1f, 0.25f}, {0, -0.02f, 0.05f}, {0.25f, 0.25f, 0.28f, 1}); });
    Register(Models::Heavy, [](GameObject& go) { HeldWeapon(go, {0.14f, 0.16f, 1.0f}, {0, 0, 0.2f}, {0.3f, 0.32f, 0.25f, 1}); });
    Register(Models::Melee, [](GameObject& go) {
        assets::AddVisual(go, "Body", assets::Shape::Cube, assets::Material("PreviewMelee", {0.5f, 0.35f, 0.2f, 1}), {0, 0, 0.4f},
                          {0.05f, 0.05f, 0.8f});
    });
    Register(Models::Gift, [](GameObject& go) {
        assets::AddVisual(go, "Box", assets::Shape::Cube, assets::Material("PreviewGift", {0.9f, 0.3f, 0.5f, 1}), {0, 0.2f, 0},
                          {0.4f, 0.4f, 0.4f});
        assets::AddVisual(go, "Ribbon", assets::Shape::Cube, assets::Material("PreviewRibbon", {0.95f, 0.85f, 0.3f, 1}),
                          {0, 0.2f, 0}, {0.42f, 0.42f, 0.08f});
    });
    Register(Models::Orb, [](GameObject& go) {
        assets::AddVisual(go, "Orb", assets::Shape::Sphere, assets::Material("PreviewOrb", {0.3f, 0.85f, 0.95f, 1}), {0, 0.3f, 0},
                          {0.4f, 0.4f, 0.4f});
    });
    Register(Models::Car, [](GameObject& go) {
        auto paint = assets::Material("PreviewCarPaint", {0.7f, 0.15f, 0.15f, 1});
        assets::AddVisual(go, "Body", assets::Shape::Cube, paint, {0, 0.5f, 0}, {1.8f, 0.6f, 4.2f});
        assets::AddVisual(go, "Cabin", assets::Shape::Cube, paint, {0, 1.0f, -0.2f}, {1.6f, 0.5f, 2.2f});
        auto tyre = assets::Material("PreviewCarTyre", {0.08f, 0.08f, 0.08f, 1});
        for (float x : {-0.85f, 0.85f})
            for (float z : {-1.3f, 1.3f})
                assets::AddVisual(go, "Wheel", assets::Shape::Cylinder, tyre, {x, 0.35f, z}, {0.7f, 0.25f, 0.7f},
                                  engine::Quat::Euler(0, 0, 90));
    });
}

// How the preview room shows each catalogue item.
void SetPreview(GameItem& item) {
    using namespace Game::Items;
    PreviewVariables& v = item.PreviewVariables;
    switch (item.Type) {
        case ItemsTypes::Weapon: {
            v.CameraPosition = PreviewCameraPositions::Weaponry;
            v.DummyPosition = PreviewDummyPositions::Weaponry;
            const auto* weapon = static_cast<GameItemWeapon&>(item).Weapon;
            const auto* w = weapon ? weapon->GetPrototypeComponent<Game::Weapons::Weapon>() : nullptr;
            const auto type = w ? w->Type : Game::Weapons::WeaponTypes::None;
            using WT = Game::Weapons::WeaponTypes;
            const bool melee = w && w->Archetype == Game::Weapons::WeaponArchetype::Melee;
            if (melee || type == WT::Melee) {
                v.PreviewModel = engine::Templates::Find(Models::Melee);
                v.PreviewAnimation = AnimType::BaseBoll;
            } else if (type == WT::Pistol) {
                v.PreviewModel = engine::Templates::Find(Models::Short);
                v.PreviewAnimation = AnimType::Pistol;
            } else if (type == WT::Heavy) {
                v.PreviewModel = engine::Templates::Find(Models::Heavy);
                v.PreviewAnimation = AnimType::Minigun;
            } else if (type == WT::Shotgun) {
                v.PreviewModel = engine::Templates::Find(Models::Long);
                v.PreviewAnimation = AnimType::Shotgun;
            } else {
                v.PreviewModel = engine::Templates::Find(Models::Long);
                v.PreviewAnimation = AnimType::Rifle;
            }
            break;
        }
        case ItemsTypes::Clothes:
            v.CameraPosition = PreviewCameraPositions::Wardrobe;
            v.DummyPosition = PreviewDummyPositions::Wardrobe;
            v.PreviewAnimation = AnimType::Body;
            break;
        case ItemsTypes::Accessory:
            v.CameraPosition = PreviewCameraPositions::WardrobeHead;
            v.DummyPosition = PreviewDummyPositions::Wardrobe;
            v.PreviewAnimation = AnimType::ShowMeThatShit;
            break;
        case ItemsTypes::Ability:
            v.CameraPosition = PreviewCameraPositions::Сounter;
            v.DummyPosition = PreviewDummyPositions::Wardrobe;
            v.ItemPosition = PreviewItemPositions::Сounter;
            v.PreviewModel = engine::Templates::Find(Models::Orb);
            v.PreviewAnimation = AnimType::SuperLanding;
            break;
        case ItemsTypes::Vehicle:
            v.CameraPosition = PreviewCameraPositions::Garage;
            v.DummyPosition = PreviewDummyPositions::Garage;
            v.ItemPosition = PreviewItemPositions::Garage;
            v.PreviewModel = engine::Templates::Find(Models::Car);
            v.PreviewAnimation = AnimType::Idle;
            break;
        default:
            v.CameraPosition = PreviewCameraPositions::Сounter;
            v.DummyPosition = PreviewDummyPositions::Wardrobe;
            v.ItemPosition = PreviewItemPositions::Сounter;
            v.PreviewModel = engine::Templates::Find(Models::Gift);
            v.PreviewAnimation = AnimType::Idle;
            break;
    }
}

// ---------------------------------------------------------------- tiles

std::string TilePrice(const GameItem* item) {
    return std::to_string(Game::Shop::ShopManager::SalePrice(item)) + (item->ShopVariables.gemPrice ? " gems" : " $");
}

// Marks the tile's item as equipped while it is, keeps the owned marks true after a purchase, and
// the price the one Buy charges: the day's sales are drawn after the tiles are made.
class TileMarks : public engine::Behaviour {
public:
    engine::Ptr<Game::Shop::ShopItem> Tile;
    engine::Ptr<GameObject> EquippedMark;
    engine::Ptr<engine::Text> Price;

protected:
    void Update() override {
        Game::Shop::ShopItem* tile = Tile.get();
        if (!tile || !tile->GameItem) return;
        tile->ShowOwned();
        if (GameObject* mark = EquippedMark.get()) mark->SetActive(Game::Shop::StuffManager::AlredyEquiped(tile->GameItem.get()));
        if (engine::Text* price = Price.get()) {
            std::string text = TilePrice(tile->GameItem.get());
            if (price->text() != text) price->SetText(std::move(text));
        }
    }
};

// The equip button says what a press does.
class EquipLabel : public engine::Behaviour {
public:
    engine::Ptr<engine::Image> ButtonImage;
    engine::Ptr<engine::Text> Label;
    engine::SpriteRef Unequip;

protected:
    void Update() override {
        if (Label && ButtonImage) Label->SetText(ButtonImage->sprite() == Unequip ? "Take off" : "Equip");
    }
};

// The player's money and gems. Gems or money gained while the screen shows (the gems dialog's
// video) redraw the buy panel, so a tile now affordable offers its buy button.
class Balance : public engine::Behaviour {
public:
    engine::Ptr<engine::Text> Money, Gems;
    engine::Ptr<Game::Shop::ShopManager> Shop;

protected:
    void Update() override {
        auto* values = Game::Economy::PlayerInfoManager::Instance();
        if (!values) return;
        const int money = Game::Economy::PlayerInfoManager::Money(), gems = Game::Economy::PlayerInfoManager::Gems();
        if (Money) Money->SetText(std::to_string(money) + " $");
        if (Gems) Gems->SetText(std::to_string(gems) + " gems");
        if ((money != money_ || gems != gems_) && seen_)
            if (auto* shop = Shop.get()) shop->UpdateInfo();
        money_ = money;
        gems_ = gems;
        seen_ = true;
    }
    void OnDisable() override { seen_ = false; }

private:
    int money_ = 0, gems_ = 0;
    bool seen_ = false;
};

void DressTiles(Game::Shop::ShopManager& shop) {
    GameObject* elements = shop.Links.Elements.get();
    if (!elements) return;
    for (auto* tile : elements->GetComponentsInChildren<Game::Shop::ShopItem>(true)) {
        GameItem* item = tile->GameItem.get();
        if (!item) continue;
        engine::Transform* t = tile->transform();
        if (auto* label = tile->gameObject()->GetComponentInChildren<engine::Text>(true)) {
            label->SetText(item->ShopVariables.Name);
            label->alignment = engine::TextAnchor::UpperLeft;
            label->SetFontSize(16);
            // One line: a long name takes a smaller size rather than break inside a word.
            label->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
            label->resizeTextForBestFit = true;
            label->resizeTextMinSize = 10;
            label->resizeTextMaxSize = 16;
        }
        // Not owned: the price with its currency; owned: the owned mark.
        engine::Text* price = Words(t, "Price", {1, 0}, {-6, 4}, {100, 24}, TilePrice(item), 16, engine::TextAnchor::MiddleRight);
        tile->HaventIcon = price->gameObject();
        tile->HaveIcon = Words(t, "Owned", {1, 0}, {-6, 4}, {100, 24}, "Owned", 16, engine::TextAnchor::MiddleRight)->gameObject();
        tile->HaveIcon->GetComponent<engine::Text>()->SetColor({0.4f, 0.95f, 0.45f, 1});
        // On the picture's corner, clear of the name beside it.
        RectTransform* badge = At("Sale", t, {0, 1}, {2, -2}, {44, 20});
        tile->SaleImage = Back(badge, {0.9f, 0.2f, 0.2f, 1}, false);
        Words(badge, "Label", {0.5f, 0.5f}, {0, 0}, {44, 20}, "SALE", 12, engine::TextAnchor::MiddleCenter);
        // Right of the icon, between the name above and the price below.
        auto* equipped = Words(t, "Equipped", {0, 0}, {70, 28}, {94, 20}, "Equipped", 14, engine::TextAnchor::MiddleLeft);
        equipped->SetColor({0.45f, 0.8f, 1, 1});
        auto* marks = tile->gameObject()->AddComponent<TileMarks>();
        marks->Tile = tile;
        marks->EquippedMark = equipped->gameObject();
        marks->Price = price;
        equipped->gameObject()->SetActive(false);
        tile->ShowOwned();
        tile->CheckSale();
    }
}

// ---------------------------------------------------------------- info panels

template <class T>
T* InfoPanel(engine::Transform* area, const std::string& name, ItemsTypes type) {
    RectTransform* rt = Stretch(name, area);
    auto* panel = rt->gameObject()->AddComponent<T>();
    panel->Type = type;
    panel->ItemName = Words(rt, "ItemName", {0, 1}, {12, -8}, {400, 34}, "", 26);
    panel->Description = Words(rt, "Description", {0, 1}, {12, -44}, {530, 40}, "", 16, engine::TextAnchor::UpperLeft);
    Words(rt, "LevelLabel", {0, 1}, {12, -88}, {110, 24}, "Level", 18);
    panel->LvlRequirement = Words(rt, "LvlRequirement", {0, 1}, {96, -88}, {60, 24}, "", 18);
    Words(rt, "VipLabel", {0, 1}, {170, -88}, {80, 24}, "VIP", 18);
    panel->VipRequirement = Words(rt, "VipRequirement", {0, 1}, {220, -88}, {60, 24}, "", 18);
    rt->gameObject()->SetActive(false);
    return panel;
}

void BuildInfoPanels(Game::Shop::ShopManager& shop, engine::Transform* screen) {
    Game::Shop::ShopInfoPanelManager* manager = shop.Links.InfoPanelManager.get();
    if (!manager) return;
    // The info area: below the tiles, left of the buy panel.
    engine::Transform* area = manager->transform();
    if (!dynamic_cast<RectTransform*>(area)) {
        // The manager's object came without a rectangle: give the panels one of their own.
        area = At("InfoArea", screen, {0, 0}, {220, 20}, {560, 230});
        manager->transform()->SetParent(area, false);
    }
    Back(static_cast<RectTransform*>(area), {0.1f, 0.12f, 0.16f, 0.92f});
    manager->ReqSatisfiedColor = {0.85f, 0.95f, 0.85f, 1};
    manager->ReqNotSatisfiedColor = {0.95f, 0.3f, 0.25f, 1};

    manager->DefaultInfoPanelPrefab = InfoPanel<Game::Shop::ShopInfoPanel>(area, "DefaultInfo", ItemsTypes::None);
    auto* ammo = InfoPanel<Game::Shop::ShopInfoPanelAmmo>(area, "AmmoInfo", ItemsTypes::PatronContainer);
    ammo->AmmoTypeText = Words(ammo->transform(), "AmmoType", {0, 1}, {12, -120}, {400, 24}, "", 18);
    ammo->CurrAmmoAmountText = Words(ammo->transform(), "AmmoAmount", {0, 1}, {12, -148}, {400, 24}, "", 18);
    auto* power = InfoPanel<Game::Shop::ShopInfoPanelPowerUp>(area, "PowerUpInfo", ItemsTypes::PowerUp);
    Words(power->transform(), "TimeLabel", {0, 1}, {12, -120}, {140, 20}, "Time left", 16);
    power->RemainingTimeSlider = Bar(power->transform(), "RemainingTime", {160, -124}, {0.95f, 0.45f, 0.75f, 1});
    Words(power->transform(), "CooldownLabel", {0, 1}, {12, -148}, {140, 20}, "Cooldown", 16);
    power->RemainingCooldownSlider = Bar(power->transform(), "RemainingCooldown", {160, -152}, {0.5f, 0.5f, 0.9f, 1});
    auto* weapons = InfoPanel<Game::Shop::ShopInfoPanelWeapons>(area, "WeaponInfo", ItemsTypes::Weapon);
    engine::Transform* w = weapons->transform();
    Words(w, "DamageLabel", {0, 1}, {12, -120}, {140, 20}, "Damage", 16);
    weapons->DamageSlider = Bar(w, "Damage", {160, -124}, {0.9f, 0.35f, 0.3f, 1});
    Words(w, "SpeedLabel", {0, 1}, {12, -146}, {140, 20}, "Attack speed", 16);
    weapons->AttackSpeedSlider = Bar(w, "AttackSpeed", {160, -150}, {0.9f, 0.75f, 0.3f, 1});
    weapons->DefenceIgnorenceText = Words(w, "DefenceIgnorence", {0, 1}, {12, -172}, {250, 22}, "", 16);
    weapons->DamageTypeText = Words(w, "DamageType", {0, 1}, {270, -172}, {270, 22}, "", 16);
    RectTransform* ammoBox = At("AmmoTypeContainer", w, {0, 1}, {12, -198}, {530, 28});
    weapons->AmmoTypeContainer = ammoBox->gameObject();
    weapons->AmmoTypeImage = Back(At("AmmoTypeImage", ammoBox, {0, 0.5f}, {0, 0}, {26, 26}), {1, 1, 1, 1}, false);
    weapons->AmmoTypeText = Words(ammoBox, "AmmoTypeText", {0, 0.5f}, {32, 0}, {200, 26}, "", 16);
    const engine::Ptr<Game::Shop::ShopInfoPanelWeapons> weaponsHandle(weapons);
    Press(ammoBox, "BuyAmmo", {1, 0.5f}, {-4, 0}, {150, 26}, "Buy ammo", {0.3f, 0.45f, 0.3f, 1}, [weaponsHandle] {
        if (weaponsHandle) weaponsHandle->JumpToAmmoBuying();
    });
    manager->InfoPanelsPrefabs = {ammo, power, weapons};

    // The blocked-item panel, where the buy panel stands while the item cannot be bought yet.
    RectTransform* blocked = At("BlockedItemPanel", screen, {1, 0}, {-20, 20}, {300, 140});
    Back(blocked, {0.3f, 0.1f, 0.1f, 0.95f});
    Words(blocked, "Title", {0, 1}, {10, -6}, {280, 28}, "Not yet available", 20);
    Words(blocked, "LevelLabel", {0, 1}, {10, -40}, {150, 26}, "Needs level", 18);
    manager->LvlText = Words(blocked, "LvlText", {0, 1}, {150, -40}, {60, 26}, "", 18);
    manager->VIPImage = Back(At("VIPImage", blocked, {0, 0}, {10, 10}, {48, 48}), {1, 1, 1, 1}, false);
    const engine::Ptr<Game::Shop::ShopInfoPanelManager> managerHandle(manager);
    Press(blocked, "GetVip", {1, 0}, {-10, 10}, {150, 48}, "Get VIP", {0.7f, 0.55f, 0.1f, 1}, [managerHandle] {
        if (managerHandle) managerHandle->JumpToVIP();
    });
    manager->BlockedItemPanel = blocked->gameObject();
    blocked->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- dialogs

RectTransform* DialogBox(engine::Transform* placeholder, const std::string& name, const std::string& title, Vector2 size) {
    RectTransform* root = Stretch(name, placeholder);
    Back(root, {0, 0, 0, 0.6f});  // the screen below takes no taps while a dialog shows
    root->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a slot dialog over the shop, which waits below it";
    RectTransform* box = At("Box", root, {0.5f, 0.5f}, {0, 0}, size);
    Back(box, {0.12f, 0.13f, 0.17f, 0.98f});
    Words(box, "Title", {0.5f, 1}, {0, -10}, {size.x - 40, 34}, title, 24, engine::TextAnchor::MiddleCenter);
    return root;
}

template <class Helper>
Helper* SlotButton(engine::Transform* row, Game::Shop::ShopDialogPanel& dialog, const std::string& name, Vector2 position, int index,
                   const std::string& caption) {
    RectTransform* rt = At(name, row, {0, 1}, position, {96, 96});
    auto* image = Back(rt, {1, 1, 1, 1});
    rt->gameObject()->AddComponent<engine::Button>();
    RectTransform* icon = At("ItemIcon", rt, {0.5f, 0.5f}, {0, 6}, {64, 64});
    Back(icon, {1, 1, 1, 1}, false);
    Words(rt, "Caption", {0.5f, 0}, {0, 2}, {96, 18}, caption, 12, engine::TextAnchor::MiddleCenter)->SetColor({0.1f, 0.1f, 0.12f, 1});
    auto* helper = rt->gameObject()->AddComponent<Helper>();
    helper->DialogPanel = &dialog;
    helper->SlotIndex = index;
    helper->ButtonIcon = image;
    helper->ItemIcon = icon->gameObject()->GetComponent<engine::Image>();
    helper->AvailavleColor = {0.85f, 0.9f, 0.95f, 1};
    helper->NotAvailavleColor = {0.35f, 0.35f, 0.38f, 1};
    helper->HighlightedColor = {1, 0.85f, 0.35f, 1};
    dialog.DialogHelpers.emplace_back(helper);
    return helper;
}

void CloseButton(RectTransform* root, Game::Shop::ShopDialogPanel& dialog) {
    engine::Transform* box = root->Find("Box");
    const engine::Ptr<Game::Shop::ShopDialogPanel> handle(&dialog);
    Press(box, "Close", {1, 1}, {-8, -8}, {90, 36}, "Close", {0.5f, 0.2f, 0.2f, 1}, [handle] {
        if (handle) handle->Deinit();
    });
}

const char* SlotTypeName(Game::Weapons::WeaponSlotTypes type) {
    using T = Game::Weapons::WeaponSlotTypes;
    switch (type) {
        case T::Melee: return "Melee";
        case T::Additional: return "Pistol";
        case T::Main: return "Main";
        case T::Heavy: return "Heavy";
        case T::Universal: return "Any";
        default: return "";
    }
}

// The weapon dialog's row: a button for each weapon slot of the scene body that has a kind (the
// bare hands' slot takes no weapon), made when the dialog shows and the slot has none yet.
class WeaponSlotRow : public engine::Behaviour {
public:
    void Fill() {
        auto* dialog = GetComponent<Game::Shop::WeaponDialogPanel>();
        engine::Transform* box = transform()->Find("Box");
        Game::Weapons::WeaponController* weapons = nullptr;
        if (auto* players = Game::Players::PlayerManager::Instance()) weapons = players->DefaultWeaponController.get();
        if (!weapons)
            if (GameObject* body = GameObject::Find(std::string(Economy::Player)))
                weapons = body->GetComponentInChildren<Game::Weapons::WeaponController>(true);
        if (!dialog || !box || !weapons) return;
        int shown = 0;
        for (std::size_t i = 0; i < weapons->WeaponSet.Slots.size(); ++i) {
            const auto type = weapons->WeaponSet.Slots[i].WeaponSlotType;
            if (type == Game::Weapons::WeaponSlotTypes::None) continue;
            const std::string name = "Slot" + std::to_string(i);
            if (!box->Find(name))
                SlotButton<Game::Shop::DialogWeaponSlotHelper>(box, *dialog, name, {32.0f + 120.0f * shown, -60}, static_cast<int>(i),
                                                               SlotTypeName(type));
            ++shown;
        }
        static_cast<RectTransform*>(box)->SetSizeDelta({std::max(400.0f, 120.0f * shown + 40), 190});
    }

protected:
    void OnEnable() override { Fill(); }
};

void BuildDialogs(Game::Shop::ShopManager& shop) {
    engine::Transform* placeholder = shop.Links.DialogPanelPlaceholder.get();
    if (!placeholder) return;
    // The weapon dialog: a button per weapon slot of the scene body, added as they come (the
    // locked slot joins the body after the HUD).
    RectTransform* weaponRoot = DialogBox(placeholder, ShopScreen::WeaponDialog, "Choose a slot", {760, 190});
    auto* weaponDialog = weaponRoot->gameObject()->AddComponent<Game::Shop::WeaponDialogPanel>();
    weaponDialog->DialogPanelTypes = {ItemsTypes::Weapon};
    weaponRoot->gameObject()->AddComponent<WeaponSlotRow>()->Fill();
    CloseButton(weaponRoot, *weaponDialog);

    // The superpower dialog: 3 active and 5 passive slots.
    RectTransform* powerRoot = DialogBox(placeholder, ShopScreen::SuperpowerDialog, "Choose a superpower slot", {700, 330});
    auto* powerDialog = powerRoot->gameObject()->AddComponent<Game::Shop::SuperPowerDialogPanel>();
    powerDialog->DialogPanelTypes = {ItemsTypes::Ability};
    engine::Transform* powerBox = powerRoot->Find("Box");
    for (int i = 0; i < 3; ++i)
        SlotButton<Game::Shop::DialogSuperpowerSlotHelper>(powerBox, *powerDialog, "Active" + std::to_string(i), {40.0f + 120 * i, -56}, i,
                                                           "Active")
            ->Active = true;
    for (int i = 0; i < 5; ++i)
        SlotButton<Game::Shop::DialogSuperpowerSlotHelper>(powerBox, *powerDialog, "Passive" + std::to_string(i), {40.0f + 120 * i, -196},
                                                           i, "Passive")
            ->Active = false;
    CloseButton(powerRoot, *powerDialog);

    // The outfit dialog: what occupies the outfit slots.
    using Game::Items::SkinSlot;
    const SkinSlot outfit[] = {SkinSlot::Hat, SkinSlot::Glass, SkinSlot::Mask, SkinSlot::Body, SkinSlot::Arms,
                               SkinSlot::Thighs, SkinSlot::Foots, SkinSlot::LeftBracelet};
    RectTransform* skinRoot = DialogBox(placeholder, ShopScreen::SkinDialog, "Outfit", {120.0f * std::size(outfit) + 40, 190});
    auto* skinDialog = skinRoot->gameObject()->AddComponent<Game::Shop::SkinDialogPanel>();
    skinDialog->DialogPanelTypes = {ItemsTypes::Clothes, ItemsTypes::Accessory};
    for (std::size_t i = 0; i < std::size(outfit); ++i)
        SlotButton<Game::Shop::DialogSkinSlotHelper>(skinRoot->Find("Box"), *skinDialog, std::string(engine::ToString(outfit[i])),
                                                     {32.0f + 120.0f * i, -60}, static_cast<int>(i), std::string(engine::ToString(outfit[i])))
            ->SlotType = outfit[i];
    CloseButton(skinRoot, *skinDialog);

    // The gems dialog: the base dialog with its offers.
    if (Game::Shop::ShopDialogPanel* gems = shop.BuyGemsPanel.get()) {
        auto* gemsRoot = static_cast<RectTransform*>(gems->transform());
        Back(gemsRoot, {0, 0, 0, 0.6f});
        gemsRoot->gameObject()->AddComponent<engine::CoversBelow>()->reason = "the gems dialog over the shop, which waits below it";
        RectTransform* box = At("Box", gemsRoot, {0.5f, 0.5f}, {0, 0}, {400, 190});
        Back(box, {0.12f, 0.13f, 0.17f, 0.98f});
        Words(box, "Title", {0.5f, 1}, {0, -10}, {360, 34}, "Gems", 24, engine::TextAnchor::MiddleCenter);
        auto* free = SlotButton<Game::Shop::DialogBuyGemsSlotHelper>(box, *gems, "FreeGems", {32, -60}, 0, "Video");
        free->ForFree = true;
        free->ValueText = Words(free->transform(), "Value", {0.5f, 1}, {0, -4}, {90, 20}, "100", 14, engine::TextAnchor::MiddleCenter);
        free->ValueText->SetColor({0.1f, 0.1f, 0.12f, 1});
        // The free offer: a rewarded video for 100 gems; the dialog closes on the tap.
        const engine::Ptr<Game::Shop::ShopManager> handle(&shop);
        const engine::Ptr<Game::Shop::ShopDialogPanel> dialog(gems);
        free->GetComponent<engine::Button>()->onClick.Add([handle, dialog] {
            if (dialog) dialog->Deinit();
            if (handle) handle->AddGems();
        });
        CloseButton(gemsRoot, *gems);
        gems->gameObject()->SetActive(false);
    }
    for (Game::Shop::ShopDialogPanel* dialog : std::vector<Game::Shop::ShopDialogPanel*>{weaponDialog, powerDialog, skinDialog})
        dialog->gameObject()->SetActive(false);
    shop.Links.DialogPanelPrefabs = {weaponDialog, powerDialog, skinDialog};
}

// ---------------------------------------------------------------- the screen while it shows

// While the screen shows the HUD's play panel (controls, bars, pause button) is put away, so
// none of it shows through or answers Escape; it comes back when the screen closes. The HUD's
// panel manager holds it away: a panel that opens and closes meanwhile (a mission's dialog
// under the screen) hands the play panel back to the manager without turning it on under the
// screen.
// A tutorial step's frame and message (drawn over the HUD, framing a control of the play panel)
// go with it and come back with it while the step lasts.
// The screen's preview pad and the HUD's move stick write one axis name, and only one widget
// may hold a name: so this sits on the screen's last child and runs before the others. It puts
// the HUD away before the pad takes the name, and brings it back only after the pad, switched
// off before it, has let the name go.
class HudAway : public engine::Behaviour {
public:
    int ExecutionOrder() const override { return -1; }

protected:
    void OnEnable() override {
        GameObject* hud = GameObject::Find("UI/Canvas/Game");
        if (!hud) return;
        hud_ = hud;
        engine::Transform* above = hud->transform()->parent();
        panels_ = above ? above->GetComponent<Game::MenuPanelManager>() : nullptr;
        auto* view = hud->GetComponent<engine::Animator>();
        if (panels_ && view)
            panels_->KeepAway(view);
        else
            hud->SetActive(false);
        if (auto* tutorial = Game::Missions::TrainingManager::Instance())
            if (GameObject* step = tutorial->TrainingPanel.get(); step && step->activeSelf()) {
                tutorial_ = step;
                step->SetActive(false);
            }
    }
    void OnDisable() override {
        if (GameObject* hud = hud_.get()) {
            auto* view = hud->GetComponent<engine::Animator>();
            if (panels_ && view)
                panels_->LetBack(view);
            else
                hud->SetActive(true);
        }
        auto* tutorial = Game::Missions::TrainingManager::Instance();
        if (GameObject* step = tutorial_.get(); step && tutorial && tutorial->CurrentTraining()) step->SetActive(true);
        hud_ = nullptr;
        panels_ = nullptr;
        tutorial_ = nullptr;
    }

private:
    engine::Ptr<GameObject> hud_;
    engine::Ptr<Game::MenuPanelManager> panels_;
    engine::Ptr<GameObject> tutorial_;
};

}  // namespace

void RegisterShopScreenTemplates() { RegisterPreviewModels(); }

void BuildShopScreenParts(Game::Shop::ShopManager& shop, GameObject& catalogue) {
    GameObject* categories = shop.Links.Categories.get();
    if (!categories) return;
    auto* screen = static_cast<RectTransform*>(categories->transform()->parent());

    // Icons and preview for every item.
    for (GameItem* item : catalogue.GetComponentsInChildren<GameItem>(true)) {
        if (!item->ShopVariables.ItemIcon)
            item->ShopVariables.ItemIcon = MakeIcon(item->gameObject()->name(), KindColor(item->Type), NameColor(item->gameObject()->name()),
                                                    static_cast<int>(item->Type) + 4);
        if (!item->ShopVariables.isDivision && !item->PreviewVariables.PreviewModel) SetPreview(*item);
    }
    for (auto* element : screen->gameObject()->GetComponentsInChildren<Game::Shop::ShopElement>(true)) {
        if (!element->GameItem) continue;
        if (auto* icon = element->Icon.get()) icon->SetColor({1, 1, 1, 1});
        element->SetUP();
    }
    // A category's SetUP hides its container: show the one that is current again.
    if (auto* current = shop.activeCategory.get())
        if (GameObject* container = current->Container.get()) container->SetActive(true);

    // The tiles leave the right side to the preview and the bottom to the info panel.
    if (GameObject* elements = shop.Links.Elements.get()) {
        auto* rect = static_cast<RectTransform*>(elements->transform());
        rect->SetAnchors({0, 0}, {0, 1});
        rect->SetPivot({0, 1});
        rect->SetSizeDelta({560, -350});
        rect->SetAnchoredPosition({220, -80});
    }
    DressTiles(shop);
    DrawSaleBadges(shop, catalogue);

    auto* icons = &shop.ShopIcons;
    icons->Money = MakeIcon("Money", {0.95f, 0.8f, 0.2f, 1}, {0.95f, 0.8f, 0.2f, 1}, 3);
    icons->Gems = MakeIcon("Gems", {0.3f, 0.8f, 0.95f, 1}, {0.3f, 0.8f, 0.95f, 1}, 2);
    // White, tinted by the button's colour: equip plain, take off framed.
    icons->Equip = SolidSprite("Equip", {1, 1, 1, 1});
    icons->Unequip = MakeIcon("Unequip", {1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}, 3);
    icons->LockedSlotSprite = MakeIcon("Locked", {0.6f, 0.15f, 0.15f, 1}, {0.2f, 0.2f, 0.2f, 1}, 3);
    icons->ShopButtonOff = SolidSprite("TabOff", {0.25f, 0.3f, 0.4f, 1});
    icons->ShopCategoryOn = SolidSprite("TabOn", {0.4f, 0.55f, 0.8f, 1});
    icons->ShopItemOn = SolidSprite("TileOn", {0.45f, 0.5f, 0.3f, 1});
    for (auto* element : screen->gameObject()->GetComponentsInChildren<Game::Shop::ShopElement>(true))
        if (auto* back = element->Back.get()) {
            back->SetColor({1, 1, 1, 1});
            back->SetSprite(icons->ShopButtonOff);
        }
    if (GameObject* equip = shop.Links.EquipButton.get()) {
        auto* label = equip->AddComponent<EquipLabel>();
        label->ButtonImage = equip->GetComponent<engine::Image>();
        label->ButtonImage->SetSprite(icons->Equip);
        label->Label = equip->GetComponentInChildren<engine::Text>(true);
        label->Unequip = icons->Unequip;
    }

    BuildInfoPanels(shop, screen);
    BuildDialogs(shop);

    // The balance and the way back, top right.
    auto* balance = screen->gameObject()->AddComponent<Balance>();
    balance->Shop = &shop;
    Back(At("MoneyIcon", screen, {1, 1}, {-490, -26}, {28, 28}), {1, 1, 1, 1}, false)->SetSprite(icons->Money);
    balance->Money = Words(screen, "Money", {1, 1}, {-350, -22}, {130, 36}, "", 22);
    Back(At("GemsIcon", screen, {1, 1}, {-340, -26}, {28, 28}), {1, 1, 1, 1}, false)->SetSprite(icons->Gems);
    balance->Gems = Words(screen, "Gems", {1, 1}, {-200, -22}, {130, 36}, "", 22);
    // Beside the gems: the gems dialog with its offers.
    const engine::Ptr<Game::Shop::ShopManager> gemsShop(&shop);
    Press(screen, "GetGems", {1, 1}, {-146, -22}, {44, 36}, "+", {0.2f, 0.5f, 0.6f, 1}, [gemsShop] {
        if (gemsShop) gemsShop->OpenGemsPanel();
    });
    const engine::Ptr<engine::Transform> canvas(screen->parent());
    engine::Button* back = Press(screen, "BackButton", {1, 1}, {-20, -20}, {110, 44}, "Back", {0.45f, 0.2f, 0.2f, 1}, [canvas] {
        // The shop button toggles the screen: its click while the screen shows closes it. Its
        // click, not a press: the button leaves with the HUD when a panel opens over the shop.
        engine::Transform* shopButton = canvas ? canvas->Find("ShopButton") : nullptr;
        if (auto* button = shopButton ? shopButton->gameObject()->GetComponent<engine::Button>() : nullptr) button->onClick.Invoke();
    });
    back->gameObject()->AddComponent<Game::BackButton>();  // Escape

    // The look pad over the preview: dragging turns the turntable. It marks the preview's area,
    // right of the tiles and the info panel, between the balance and the Equip button, which the
    // room's camera frames its subject in.
    RectTransform* pad = At("PreviewPad", screen, {0, 0}, {0, 0}, {0, 0});
    pad->SetAnchors({0, 0}, {1, 1});
    pad->SetOffsetMin({800, 250});
    pad->SetOffsetMax({-20, -80});
    Back(pad, {0, 0, 0, 0});
    auto* touch = pad->gameObject()->AddComponent<Game::TouchPad>();
    touch->AxesToUse = Game::AxisOption::OnlyHorizontal;
    touch->HorizontalAxisName = "Horizontal";
    touch->ControlType = Game::ControlStyle::Look;
    touch->Sensitivity = 4;
    // Put before the tiles and panels, so they stay on top of it.
    pad->SetAsFirstSibling();

    // While it shows: a free cursor, the HUD's controls away, the background opaque until the
    // preview room takes over.
    // Dialogs cover the whole screen, panels included, and the Shop and Upgrades buttons drawn
    // after the screen on its canvas: they sort above the canvas, dimming all of it.
    if (engine::Transform* dialogs = shop.Links.DialogPanelPlaceholder.get()) {
        dialogs->SetAsLastSibling();
        auto* canvas = dialogs->gameObject()->AddComponent<engine::Canvas>();
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(Economy::CanvasSortingOrder + 1);
        dialogs->gameObject()->AddComponent<engine::GraphicRaycaster>();
    }
    screen->gameObject()->AddComponent<engine::NeedsPointer>();
    RectTransform* away = At("HudAway", screen, {0, 0}, {0, 0}, {0, 0});
    away->SetAsLastSibling();
    away->gameObject()->AddComponent<HudAway>();
    if (engine::Image* background = shop.Links.Background.get()) background->SetColor({0.05f, 0.07f, 0.1f, 1});
}

}  // namespace content
