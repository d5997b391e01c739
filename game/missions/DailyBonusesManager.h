#pragma once
// The login reward: a fixed list of bonuses (money, gems, an item), one per local calendar day in
// order. On the first game start of a new day the bonus panel opens with the received bonuses
// marked and today's selected; its take button pays it, moves on to the next (the first again
// after the last) and stamps today's date. The next bonus and the date are the whole stored state.
//
// A bonus is paid at most once a day: the take button shows, and the take acts, only while a
// bonus is due, whichever bonus is selected and however often the panel is opened.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"

namespace Game {
namespace Items {
class GameItem;
}
namespace Missions {

struct DailyBonus {
    engine::SpriteRef Icon;          // while not yet received
    engine::SpriteRef ReceivedIcon;  // once received
    int Money = 0;
    int Gems = 0;
    engine::Ptr<Items::GameItem> Item;  // optional
};

// One button of the bonus list; a click selects it.
class DailyBonusUIButton : public engine::Behaviour {
public:
    int BonusID = 0;  // index into the bonus list
    engine::Ptr<engine::Image> Image;

    void OnClick();

protected:
    void Awake() override;
};

// One reward line of the selected bonus.
class BonusInfoPrimitive : public engine::Behaviour {
public:
    engine::Ptr<engine::Image> IconImage;
    engine::Ptr<engine::Text> InfoText;
};

// Reward lines: (text, icon), in the order shown.
using BonusRewardLines = std::vector<std::pair<std::string, engine::SpriteRef>>;

class DailyBonusesManager : public engine::Behaviour {
public:
    static constexpr const char* BonusIndexKey = "BonusIndex";
    static constexpr const char* BonusReceivingKey = "BonusReceiving";

    // ---- scene settings
    std::vector<DailyBonus> Bonuses;
    // The list's scroll view; its parent is the bonus panel.
    engine::Ptr<engine::ScrollRect> BonusListRect;
    // A list button (carries a DailyBonusUIButton).
    const engine::Template* EmptyBonus = nullptr;
    // A pooled reward line (carries a BonusInfoPrimitive).
    const engine::Template* BonusInfoPrimitivePrefab = nullptr;
    engine::Ptr<engine::GameObject> GetBonusButton;
    engine::Ptr<engine::Transform> ContentContainer;

    // ---- state
    int currentBonusIndex = 0;                // the next bonus to receive
    std::int64_t bonusReceivingTime = 0;      // local midnight of the last receipt, as a file time
    engine::Ptr<DailyBonusUIButton> currentSelected;
    bool inited = false;

    // The registered manager, else the first in the loaded scenes, else null.
    static DailyBonusesManager* Instance() { return instance.Get(); }

    // Today's local date is later than the date of the last receipt.
    bool SomeBonusAvailable() const;

    // Reads the stored state (once).
    void Init();
    // The panel on, with a fresh list of buttons and today's bonus selected.
    void ShowBonusesPanel();
    // The same without switching the panel on. The buttons of an earlier call leave at once.
    void GenerateBonusList();
    void HideBonusesPanel();
    // The take button: pays the current bonus while one is due, moves on, stamps today, stores.
    void ProceedCurrentBonus();

    void SelectBonusUIButton(DailyBonusUIButton* button);
    void ShowBonusInfo(int bonusID);
    void ProceedBonus(const DailyBonus& bonus);
    // The bonus to receive next; null with an empty list.
    const DailyBonus* GetCurrentBonus() const;
    // The list button at this child index of the scroll view's content; null without one.
    DailyBonusUIButton* BonusButtonByIndex(int index) const;
    void ShowBonusReward(const BonusRewardLines& lines, bool isAvailable);
    // The reward lines back to their pool.
    void ClearRewardContainer();

    // The panel: the parent of the scroll view; null without one.
    engine::GameObject* BonusPanel() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<DailyBonusesManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

// A reward-line panel that nothing in the game calls; its show only empties the container.
class BonusInfoPanelManager : public engine::Behaviour {
public:
    const engine::Template* BonusInfoPrimitivePrefab = nullptr;
    engine::Ptr<engine::GameObject> GetBonusButton;
    engine::Ptr<engine::Transform> ContentContainer;

    void ShowInfo(const BonusRewardLines& output, bool isAvailable);
};

}  // namespace Missions
}  // namespace Game
