/*
 * Runs the daily login reward, from loading its state to showing the list and paying. Awake loads
 * the stored index and date, and Start opens the panel when a bonus is due, so loading has to come
 * first. Building the list selects the current bonus. That selection, like a later click on a list
 * button, passes through the info step, which turns a bonus into text and icon lines, to the
 * reward step, which draws them from the pool and decides whether the take button shows. Taking
 * pays the bonus, then changes the index and date that the other steps read.
 */
#include "game/missions/DailyBonusesManager.h"

#include "engine/base/Format.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/Templates.h"
#include "game/core/BaseProfile.h"
#include "game/core/PoolManager.h"
#include "game/core/TimeManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/ShopManager.h"

namespace Game {
namespace Missions {

// ---------------------------------------------------------------- the list's parts

void DailyBonusUIButton::Awake() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick.Add(this, &DailyBonusUIButton::OnClick);
}

void DailyBonusUIButton::OnClick() {
    if (auto* bonuses = DailyBonusesManager::Instance()) bonuses->SelectBonusUIButton(this);
}

void BonusInfoPanelManager::ShowInfo(const BonusRewardLines&, bool) {
    engine::Transform* container = ContentContainer.get();
    if (!container) return;
    // Runs from the last child down, so a removal cannot shift the indices still to be visited.
    for (int i = container->childCount() - 1; i >= 0; --i) engine::Destroy(container->GetChild(i)->gameObject());
}

// ---------------------------------------------------------------- start-up

void DailyBonusesManager::Awake() {
    instance.Register(this);
    Init();
}

void DailyBonusesManager::Init() {
    // Init is public and Awake also calls it; a repeat call must not overwrite the live index and
    // date with stored ones.
    if (inited) return;
    currentBonusIndex = BaseProfile::ResolveValue<int>(BonusIndexKey, 0);
    bonusReceivingTime = BaseProfile::ResolveValue<std::int64_t>(BonusReceivingKey, 0);
    // A stored index the list no longer reaches starts the list over.
    if (currentBonusIndex < 0 || currentBonusIndex >= static_cast<int>(Bonuses.size())) currentBonusIndex = 0;
    inited = true;
}

void DailyBonusesManager::Start() {
    if (inited && TimeManager::AnotherDay(bonusReceivingTime)) ShowBonusesPanel();
}

// Worked out anew on each call, so the answer changes as soon as a take stamps today's date.
bool DailyBonusesManager::SomeBonusAvailable() const { return TimeManager::AnotherDay(bonusReceivingTime); }

// ---------------------------------------------------------------- the panel

engine::GameObject* DailyBonusesManager::BonusPanel() const {
    engine::ScrollRect* list = BonusListRect.get();
    engine::Transform* parent = list ? list->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

void DailyBonusesManager::ShowBonusesPanel() {
    if (engine::GameObject* panel = BonusPanel()) panel->SetActive(true);
    GenerateBonusList();
}

void DailyBonusesManager::GenerateBonusList() {
    engine::ScrollRect* list = BonusListRect.get();
    engine::Transform* content = list ? list->content() : nullptr;
    if (!content || !EmptyBonus) return;
    // Selection goes by child index: the buttons of an earlier show must be gone before the new
    // ones are counted.
    for (int i = content->childCount() - 1; i >= 0; --i) engine::DestroyImmediate(content->GetChild(i)->gameObject());
    // The previous selection pointed at one of the buttons just destroyed.
    currentSelected.reset();
    for (int i = 0; i < static_cast<int>(Bonuses.size()); ++i) {
        engine::GameObject* copy = engine::Instantiate(*EmptyBonus, content);
        copy->transform()->SetLocalScale({1, 1, 1});
        auto* button = copy->GetComponent<DailyBonusUIButton>();
        // A copy without the script still stays under the content, so child i keeps matching bonus
        // i.
        if (!button) continue;
        button->BonusID = i;
        // With currentBonusIndex 2, buttons 0 and 1 get the received icon and the rest the normal
        // one. After the wrap to 0 no button is marked as received.
        if (auto* image = button->Image.get())
            image->SetSprite(i < currentBonusIndex ? Bonuses[static_cast<std::size_t>(i)].ReceivedIcon
                                                   : Bonuses[static_cast<std::size_t>(i)].Icon);
    }
    if (DailyBonusUIButton* today = BonusButtonByIndex(currentBonusIndex)) SelectBonusUIButton(today);
}

void DailyBonusesManager::HideBonusesPanel() {
    if (engine::GameObject* panel = BonusPanel()) panel->SetActive(false);
}

DailyBonusUIButton* DailyBonusesManager::BonusButtonByIndex(int index) const {
    engine::ScrollRect* list = BonusListRect.get();
    engine::Transform* content = list ? list->content() : nullptr;
    engine::Transform* child = content ? content->GetChild(index) : nullptr;
    return child ? child->GetComponent<DailyBonusUIButton>() : nullptr;
}

void DailyBonusesManager::SelectBonusUIButton(DailyBonusUIButton* button) {
    if (!button) return;
    // The old button shrinks before the new one grows, so clicking the selected button again still
    // leaves it enlarged.
    if (DailyBonusUIButton* previous = currentSelected.get()) previous->transform()->SetLocalScale({1, 1, 1});
    currentSelected = button;
    button->transform()->SetLocalScale({1.3f, 1.3f, 1});
    ShowBonusInfo(button->BonusID);
}

void DailyBonusesManager::ShowBonusInfo(int bonusID) {
    if (bonusID < 0 || bonusID >= static_cast<int>(Bonuses.size())) return;
    const DailyBonus& bonus = Bonuses[static_cast<std::size_t>(bonusID)];
    // Without a shop the money and gem lines keep their text and only lose their icon.
    auto* shop = Shop::ShopManager::Instance();
    BonusRewardLines lines;
    // An amount of zero adds no line, so a bonus lists just what it contains.
    if (bonus.Gems > 0) lines.emplace_back(engine::Format("Gems: {0}", bonus.Gems), shop ? shop->ShopIcons.Gems : nullptr);
    if (bonus.Money > 0)
        lines.emplace_back(engine::Format("Money: {0}", bonus.Money), shop ? shop->ShopIcons.Money : nullptr);
    if (const Items::GameItem* item = bonus.Item.get())
        lines.emplace_back(item->ShopVariables.Name, item->ShopVariables.ItemIcon);
    ShowBonusReward(lines, bonusID == currentBonusIndex);
}

void DailyBonusesManager::ShowBonusReward(const BonusRewardLines& lines, bool isAvailable) {
    ClearRewardContainer();
    auto* pools = PoolManager::Registered();
    if (pools && BonusInfoPrimitivePrefab && ContentContainer) {
        for (const auto& [text, icon] : lines) {
            auto* line = pools->GetFromPool<BonusInfoPrimitive>(*BonusInfoPrimitivePrefab);
            if (!line) continue;
            line->transform()->SetParent(ContentContainer.get(), false);
            // A pooled line may carry a scale from earlier use, so it is reset each time.
            line->transform()->SetLocalScale({1, 1, 1});
            if (auto* t = line->InfoText.get()) t->SetText(text);
            if (auto* image = line->IconImage.get()) image->SetSprite(icon);
        }
    }
    // Stands outside the pool check, so the button is set even when no line can be drawn. Once
    // bonus 2 is taken, bonus 3 becomes current, but its button stays hidden until another day.
    if (engine::GameObject* take = GetBonusButton.get()) take->SetActive(isAvailable && SomeBonusAvailable());
}

void DailyBonusesManager::ClearRewardContainer() {
    engine::Transform* container = ContentContainer.get();
    auto* pools = PoolManager::Registered();
    if (!container || !pools) return;
    for (BonusInfoPrimitive* line : container->GetComponentsInChildren<BonusInfoPrimitive>(true))
        pools->ReturnToPool(line->gameObject());
}

// ---------------------------------------------------------------- the take

const DailyBonus* DailyBonusesManager::GetCurrentBonus() const {
    if (currentBonusIndex < 0 || currentBonusIndex >= static_cast<int>(Bonuses.size())) return nullptr;
    return &Bonuses[static_cast<std::size_t>(currentBonusIndex)];
}

// Pays without checking whether the bonus is due and without moving the index; ProceedCurrentBonus
// does both around this call.
void DailyBonusesManager::ProceedBonus(const DailyBonus& bonus) {
    using Economy::PlayerInfoManager;
    // Stored at once (not at the holder's next threshold), with the stamp that says it was paid.
    if (bonus.Money) {
        PlayerInfoManager::SetMoney(PlayerInfoManager::Money() + bonus.Money);
        PlayerInfoManager::Instance()->SavePaidValue(Economy::PlayerInfoType::Money);
    }
    if (bonus.Gems) {
        PlayerInfoManager::SetGems(PlayerInfoManager::Gems() + bonus.Gems);
        PlayerInfoManager::Instance()->SavePaidValue(Economy::PlayerInfoType::Gems);
    }
    if (Items::GameItem* item = bonus.Item.get())
        if (auto* shop = Shop::ShopManager::Instance()) shop->Give(item, true);
}

void DailyBonusesManager::ProceedCurrentBonus() {
    const DailyBonus* bonus = GetCurrentBonus();
    // Checked again here because the button's visibility was decided when the bonus was selected
    // and may be out of date.
    if (!bonus || !SomeBonusAvailable()) return;
    // The reward, the next bonus and today's stamp reach the disk together: a crash between them
    // would pay a bonus twice or skip one.
    BaseProfile::StoreGroup take;
    ProceedBonus(*bonus);
    // With 7 bonuses, index 6 gives (6 + 1) % 7 = 0. The list cannot be empty here, since
    // GetCurrentBonus returned a bonus, so the modulo never divides by zero.
    currentBonusIndex = (currentBonusIndex + 1) % static_cast<int>(Bonuses.size());
    bonusReceivingTime = engine::WallClock::TodayFileTime();
    BaseProfile::StoreValue(currentBonusIndex, BonusIndexKey);
    BaseProfile::StoreValue(bonusReceivingTime, BonusReceivingKey);
    take.Close();
    // The buttons keep their old marks while hidden; the next ShowBonusesPanel rebuilds them from
    // the new index.
    HideBonusesPanel();
}

}  // namespace Missions
}  // namespace Game
