// One SetBIValue: the ammunition counters call it on reload, on discharge and every 5 s. It
// rewrites all four owned-item arrays, each element a store write flushed to disk, so its cost
// grows with the number of owned items.

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "game/Registration.h"
#include "game/shop/ShopManager.h"

namespace {

void BM_SetBIValue(benchmark::State& state) {
    const int owned = static_cast<int>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / "skyline-bench-setbivalue.db").string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    engine::World::Reset();
    Game::RegisterAll();
    engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(path));
    // Owned items: three quarters bought with money, the rest with gems.
    for (int i = 0; i < owned; ++i) {
        if (i % 4 == 3) Game::Shop::ShopManager::BoughtItemsGems().Set(1000 + i, 1);
        else Game::Shop::ShopManager::BoughtItemsCoins().Set(1000 + i, 30);
    }
    Game::Shop::ShopManager::SaveBI();
    int rounds = 0;
    for (auto _ : state) Game::Shop::ShopManager::SetBIValue(1000, ++rounds);
    state.counters["flushes"] = static_cast<double>(2 * owned + 4);  // elements and counts of four arrays
    engine::PreferenceStore::SetDefault(nullptr);
    engine::World::Reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}
BENCHMARK(BM_SetBIValue)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
