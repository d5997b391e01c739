#pragma once
// Daily sales: once per calendar day a few priced items the player does not own yet go on sale
// at a random discount. The draw is stored ("CurrentSales", "SalesUpdateTime"), so a restart on
// the same day keeps it; an item bought on sale leaves the day's draw in place.
//
// The shop's start-up calls Init (after loading the owned tables), as nothing else does; until
// then no item is on sale.
//
// Where the game always went wrong and these sales do not: a draw re-picked until SalesCount
// items qualified, so with fewer qualifying items (nearly everything owned, a small catalogue)
// the shop's start-up never ended. A draw takes min(SalesCount, qualifying items).

#include <utility>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UISprite.h"

namespace Game {
namespace Shop {

// Item ID to percent, in the order drawn (stored as a list of {"Key", "Value"} pairs).
class SalesMap {
public:
    using key_type = int;
    using mapped_type = int;
    using value_type = std::pair<int, int>;

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    void clear() { entries.clear(); }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void insert_or_assign(int key, int value);
    // The percent, 0 when absent.
    int Get(int key) const;
    bool Contains(int key) const;
    bool operator==(const SalesMap&) const = default;

private:
    std::vector<value_type> entries;
};

class SalesManager : public engine::Behaviour {
public:
    static constexpr const char* SalesUpdateTimeKey = "SalesUpdateTime";
    static constexpr const char* CurrentSalesKey = "CurrentSales";
    static constexpr int MaxSalesInOneDraw = 10000;

    bool DebugLog = false;
    std::vector<engine::SpriteRef> SalesSprites;  // badges for 10, 20 and 30 %
    int SalesCount = 2;
    std::vector<int> SalesValues{10, 20, 30};
    long long lastSalesUpdateTime = 0;
    bool inited = false;

    static inline SalesMap currentSales;

    // The registered manager, else the first in the loaded scenes, else null.
    static SalesManager* Instance() { return instance.Get(); }

    // Once: reads the day of the last draw (a first start stores today's date and still draws),
    // then UpdateSales.
    void Init();
    // The same day: the stored draw; another day: a new one, stored with today's date.
    void UpdateSales();
    // The item's discount in percent; 0 when not on sale.
    static int GetSale(int itemID) { return currentSales.Get(itemID); }
    static int GetSale(int itemID, engine::SpriteRef& sprite);

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Draw();

    static inline engine::SceneSingleton<SalesManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Shop
}  // namespace Game
