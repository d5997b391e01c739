#pragma once
// The game's texts in Chinese ("zh") and English ("en"): one table of both, loaded once from the
// text asset "My/lang", the current language kept in the raw preference "lang", and lookups by
// key. UI texts and images that carry LocalizationText or LocalizationImage follow the language,
// also when it changes while they are shown.
//
// The table is outside input. Every line is key=Chinese=English (further fields are ignored; a
// carriage return before the line feed stays part of the English text). A missing asset, a line
// with fewer than three fields (an empty line, also an empty last line after a final line feed)
// or a repeated key fails the creation with one logged error naming the line and the cause; the
// manager then holds no table and every lookup throws, so nothing half-filled is ever shown and
// the table is not read again.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/SceneAll.h"
#include "engine/ui/Graphic.h"

namespace Game {

class LocalizationManager {
public:
    static constexpr const char* TablePath = "My/lang";
    static constexpr const char* LangKey = "lang";

    // Created on first use (loading the table); writes "lang" when it is absent ("en" on the
    // channel "overseas", "zh" otherwise), then takes the language from it.
    static LocalizationManager& GetInstance();

    // Sets the language and writes it to "lang".
    void setLang(const std::string& lan);
    const std::string& Language() const { return language; }

    // The Chinese text for "zh", the English text otherwise; none for a key not in the table.
    // Throws engine::Exception when the table failed to load.
    std::optional<std::string> GetValue(std::string_view key) const;

    bool HasKey(std::string_view key) const { return dic1.contains(std::string(key)); }
    // The table loaded (false after a failed creation).
    bool Loaded() const { return loaded; }

    // Parses a table text into the two maps; false with the error text otherwise (the maps are
    // left empty then).
    static bool Parse(std::string_view text, std::unordered_map<std::string, std::string>& zh,
                      std::unordered_map<std::string, std::string>& en, std::string& error);

    LocalizationManager();

private:
    std::string language = "zh";
    std::unordered_map<std::string, std::string> dic1;  // Chinese
    std::unordered_map<std::string, std::string> dic2;  // English
    bool loaded = false;
    bool started = false;  // "lang" was read
};

// A text made in code, in the current language: the table's text of the key, or the key itself
// when the table lacks it or did not load. Keys are the texts as the game first wrote them.
std::string LocalizedText(std::string_view key);

// A UI text that shows the text of its key in the current language (empty for an unknown key).
class LocalizationText : public engine::Behaviour {
public:
    std::string key = " ";

protected:
    void Update() override;

private:
    void Apply();
    // The text last looked up and what it was looked up for: the table never changes, so the
    // lookup runs again only when the key or the language does.
    std::string value_, valueKey_, valueLanguage_;
    bool looked_ = false;
    engine::Ptr<engine::Text> text_;  // the object's text, looked up again once it is gone
};

// A UI image that shows its Chinese or English sprite; `key` is the language last applied.
class LocalizationImage : public engine::Behaviour {
public:
    std::string key;
    engine::SpriteRef zh, en;

protected:
    void Update() override;

private:
    void Apply();
    bool applied = false;
};

}  // namespace Game
