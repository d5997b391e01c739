#pragma once
// Daily sales: the discount of an item in percent.
//
// Built so far: the query the shop prices through. No item is on sale yet; the daily draw comes
// with the sales.

namespace Game {
namespace Shop {

class SalesManager {
public:
    static int GetSale(int) { return 0; }
};

}  // namespace Shop
}  // namespace Game
