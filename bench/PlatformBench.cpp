// Cost of the preference store's flush, which the profile pays after every stored value.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/PreferenceStore.h"

namespace {

// A store of 1,000 flushed keys in a fresh folder, removed afterwards.
struct StoreOf1000 {
    StoreOf1000() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skyline-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
        store = std::make_unique<engine::PreferenceStore>(dir + "/prefs.db");
        for (int i = 0; i < 1000; ++i)
            store->SetString("v1_3_Key" + std::to_string(i), "{\"$content\":" + std::to_string(i) + ",\"$type\":\"System.Int32\"}");
        store->Flush();
    }
    // The store is destroyed before its folder, so nothing of it remains when the files go.
    ~StoreOf1000() {
        store.reset();
        // With an error_code, remove_all reports a failure there instead of throwing, which out of
        // a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<engine::PreferenceStore> store;
};

void SetAndFlushOneValue(benchmark::State& state) {
    StoreOf1000 s;
    int i = 0;
    for (auto _ : state) {
        // The value runs 0 to 49 and back to 0, so it differs from the last one stored and each
        // flush has a real change to write.
        s.store->SetString("v1_3_MainVehicle", "{\"$content\":" + std::to_string(i++ % 50) + ",\"$type\":\"System.Int32\"}");
        s.store->Flush();
    }
}
BENCHMARK(SetAndFlushOneValue)->Unit(benchmark::kMicrosecond);

void FlushAfter100Sets(benchmark::State& state) {
    StoreOf1000 s;
    std::vector<std::string> keys;
    // Steps of 7 give Key0 to Key693, all among the 1,000 stored keys, so the sets replace values
    // and the store does not grow. The new round number changes every one of them before each
    // timed flush.
    for (int k = 0; k < 100; ++k) keys.push_back("v1_3_Key" + std::to_string(k * 7));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (const std::string& k : keys) s.store->SetInt(k, round);
        state.ResumeTiming();
        s.store->Flush();
    }
}
BENCHMARK(FlushAfter100Sets)->Unit(benchmark::kMicrosecond);

}  // namespace
