// The localisation table (key=Chinese=English per line) as the manager parses it.
//
// Holds: a table that does not parse leaves both maps empty and says why; one that parses has a
// text in each language for every key, and written back line by line it parses to the same maps.

#include <string>
#include <unordered_map>

#include "game/core/LocalizationManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    std::unordered_map<std::string, std::string> zh, en;
    std::string error;
    if (!Game::LocalizationManager::Parse(fuzz::Text(data, size), zh, en, error)) {
        fuzz::Require(zh.empty() && en.empty(), "a table that does not parse left texts");
        fuzz::Require(!error.empty(), "a table that does not parse says nothing");
        return 0;
    }
    fuzz::Require(zh.size() == en.size(), "a key without its text in both languages");
    std::string text;
    for (const auto& [key, chinese] : zh) {
        const auto english = en.find(key);
        fuzz::Require(english != en.end(), "a Chinese text without its English one");
        if (!text.empty()) text += '\n';
        text += key + "=" + chinese + "=" + english->second;
    }
    if (zh.empty()) return 0;
    std::unordered_map<std::string, std::string> zh2, en2;
    std::string error2;
    fuzz::Require(Game::LocalizationManager::Parse(text, zh2, en2, error2), "the table written back does not parse: " + error2);
    fuzz::Require(zh2 == zh && en2 == en, "the table written back parses to other texts");
    return 0;
}
