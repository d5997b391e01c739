/*
 * Builds two separate parts of the kill combos: the manager with its meter panel, and the buffs on
 * a gun together with the table that ties them to chain lengths. BuildCombos finds the HUD by
 * path, so the HUD has to stand first; without it the manager still exists but gets no meter.
 * AddSpecialWeaponCombos expects a root that already carries its weapon component and gives that
 * same weapon to the damage buff and to the controller. No kill is counted here: the code creates
 * components and fills in their fields.
 */
#include "content/ComboContent.h"

#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/damage/DamageType.h"
#include "game/player/ComboManager.h"
#include "game/weapons/Weapon.h"

namespace content {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace Game::Players;

namespace {

// The size is added to the span of the anchors. With equal anchors it is the plain size (the panel
// is 380 x 74); with stretched ones it is a difference, so "ComboText" with -16 across the 380
// wide panel becomes 364 wide.
RectTransform* Element(const std::string& name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                       Vector2 offset, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

// Raycasts are off, so the meter never takes a tap meant for something under it.
engine::Image* Fill(RectTransform* rt, engine::Color color) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// Returns the concrete type, so the caller can go on to set the fields that belong to that one
// buff.
template <class Effect>
Effect* AddEffect(GameObject& holder, int maxStacks) {
    auto* effect = holder.AddComponent<Effect>();
    effect->MaxStacks = maxStacks;
    return effect;
}

}  // namespace

void BuildCombos() {
    auto* combos = GameObject::Create(Combos::Manager)->AddComponent<ComboManager>();
    GameObject* game = GameObject::Find("UI/Canvas/Game");
    if (!game) return;  // no HUD: the manager warns that its meter is missing
    // At the top right, below the pause button and the vehicle and transform buttons shown there.
    RectTransform* panel = Element("ComboMeter", game->transform(), {1, 1}, {1, 1}, {1, 1}, {-16, -172}, {380, 74});
    Fill(panel, {0.05f, 0.05f, 0.08f, 0.55f});
    RectTransform* textRect = Element("ComboText", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -4}, {-16, 40});
    auto* text = textRect->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(26);
    text->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;  // "X12 COMBO with Minigun" on one line
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->SetColor({1, 0.85f, 0.2f, 1});
    text->SetRaycastTarget(false);
    // The time left until the chain breaks.
    RectTransform* barRect = Element("ComboTime", panel, {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-24, 14});
    Fill(barRect, {0, 0, 0, 0.5f});
    // Area and fill both stretch over the whole bar, which matches the full slider value of 1 set
    // below.
    auto* area = Element("Fill Area", barRect, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* fill = Element("Fill", area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Fill(fill, {1, 0.85f, 0.2f, 0.9f});
    auto* slider = barRect->gameObject()->AddComponent<engine::Slider>();
    // The slider is a display here: the player must not be able to drag it.
    slider->SetInteractable(false);
    slider->SetFillRect(fill);
    slider->SetValue(1);
    combos->ComboPanel = panel->gameObject();
    combos->ComboMeterText = text;
    combos->ComboMeterSlider = slider;
}

// The gun's weapon component must be added before this call, because it is looked up once and its
// pointer is stored in two places.
void AddSpecialWeaponCombos(GameObject& gun) {
    auto* weapon = gun.GetComponent<Game::Weapons::Weapon>();
    // The buffs move under the combo manager when the gun first comes out, so their timers run
    // on while the gun is put away.
    GameObject* effects = GameObject::Create(Combos::Effects, gun.transform());
    effects->AddComponent<CombosPlaceholder>();

    auto* damage = AddEffect<DamageBurstCombo>(*effects, 5);
    damage->DamagePercentPerStack = 10;
    damage->linkedWeapon = weapon;
    auto* speed = AddEffect<SpeedBurstCombo>(*effects, 3);
    speed->SpeedPercentPerStack = 10;
    auto* immune = AddEffect<ImuneToFallCombo>(*effects, 3);
    immune->CollisionInvul = true;
    immune->ExplosionInvul = true;
    auto* defence = AddEffect<DefenceBurstCombo>(*effects, 3);
    defence->DefencePerStack.defencePrimitives = {{Game::Damage::DamageType::Bullet, 0.1f}};
    auto* health = AddEffect<HPRegenCombo>(*effects, 1);
    auto* experience = AddEffect<ExperienceBurstCombo>(*effects, 1);
    auto* enrage = AddEffect<EnrageCombo>(*effects, 1);
    enrage->IsFinisher = true;

    auto* controller = gun.AddComponent<SpecialWeaponComboController>();
    controller->LinkedWeapon = weapon;
    // The keys are chain lengths in kills, and one key may start several buffs: the third kill
    // names both the speed and the immunity buff.
    controller->comboEffectTriggers = {
        {Combos::DamageFrom, {damage}},
        {Combos::SpeedFrom, {speed, immune}},
        {Combos::DefenceFrom, {defence}},
        {Combos::RewardsFrom, {health, experience}},
        {Combos::FinisherAt, {enrage}},
    };
}

}  // namespace content
