#pragma once
// What every fuzz program shares: the game's types registered once, a quiet log (a fuzzer feeds
// millions of bad inputs, each of which logs), a preference store in memory, and the check that
// stops the run on a broken promise (libFuzzer saves the input that did it).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/Content.h"
#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/World.h"
#include "game/core/BaseProfile.h"

namespace fuzz {

inline void Setup() {
    // libFuzzer ends the run with exit(). The world must go before the statics its objects use
    // (events, tables), and exit handlers run in the reverse order they were made: registered once
    // the first input has made every one of them, the reset runs first.
    static int calls = 0;
    if (++calls == 2) std::atexit([] { engine::World::Reset(); });
    static const bool done = [] {
        engine::Log::SetConsoleEnabled(false);
        content::RegisterAll();
        engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(":memory:"));
        return true;
    }();
    (void)done;
}

// A folder for the files a program writes per input: in memory where the machine has a tmpfs
// (the store syncs on every flush; on a disk that holds a run to a few hundred inputs a second).
inline std::string ScratchDir() {
    std::error_code e;
    return std::filesystem::is_directory("/dev/shm", e) ? std::string("/dev/shm")
                                                        : std::filesystem::temp_directory_path().string();
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An array as the store may hold it under `key`, from the input split at '\n' (at most `parts`
// pieces): the first piece is the count's own stored text, each one after an element's.
inline void StoreArrayText(const std::string& key, std::string_view text, std::size_t parts) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (pieces.size() < parts) {
        const std::size_t end = text.find('\n', start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    using Game::BaseProfile;
    engine::Prefs::SetString(BaseProfile::StoredKey(key + BaseProfile::ArrayLengthInteline), pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i)
        engine::Prefs::SetString(BaseProfile::StoredKey(key + std::to_string(i - 1)), pieces[i]);
}

// A promise of the reader that the input broke: printed, then the run stops with the input.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}
inline void Require(bool ok, const std::string& what) {
    if (!ok) Broken(what);
}

}  // namespace fuzz
