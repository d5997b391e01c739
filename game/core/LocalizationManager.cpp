/*
 * Turns the text table into two maps with the same keys and serves lookups from the one the
 * current language selects. Creation parses the table, and the first GetInstance call then settles
 * the language preference. The components poll instead of subscribing: their Update compares the
 * manager's language with the one last applied, so setLang has nobody to notify.
 */
#include "game/core/LocalizationManager.h"

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/scene/Singleton.h"
#include "game/bridge/Constant.h"

namespace Game {

bool LocalizationManager::Parse(std::string_view text, std::unordered_map<std::string, std::string>& zh,
                                std::unordered_map<std::string, std::string>& en, std::string& error) {
    // Rows go into local maps that are moved out only after the last one, so a bad row leaves the
    // caller's maps untouched.
    std::unordered_map<std::string, std::string> chinese, english;
    std::size_t start = 0;
    int line = 0;
    while (true) {
        ++line;
        const std::size_t end = text.find('\n', start);
        const std::string_view row = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::vector<std::string_view> fields;
        std::size_t from = 0;
        // Splits at each equals sign, so a text cannot contain one: "k=a=b=c" gives the Chinese
        // text "a" and the English text "b", and "c" is dropped.
        while (true) {
            const std::size_t eq = row.find('=', from);
            fields.push_back(row.substr(from, eq == std::string_view::npos ? std::string_view::npos : eq - from));
            if (eq == std::string_view::npos) break;
            from = eq + 1;
        }
        if (fields.size() < 3) {
            error = engine::Format("LocalizationManager: line {0} of {1} has fewer than three fields", line, TablePath);
            return false;
        }
        const std::string key(fields[0]);
        if (chinese.contains(key)) {
            error = engine::Format("LocalizationManager: line {0} of {1} repeats the key \"{2}\"", line, TablePath, key);
            return false;
        }
        chinese.emplace(key, std::string(fields[1]));
        english.emplace(key, std::string(fields[2]));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    zh = std::move(chinese);
    en = std::move(english);
    return true;
}

LocalizationManager::LocalizationManager() {
    const auto text = engine::Resources::LoadText(TablePath);
    std::string error;
    if (!text) {
        engine::Debug::LogError("LocalizationManager: the text table {0} is missing", TablePath);
    } else if (!Parse(*text, dic1, dic2, error)) {
        engine::Debug::LogError(error);
    } else {
        loaded = true;
    }
}

LocalizationManager& LocalizationManager::GetInstance() {
    LocalizationManager& m = engine::PlainSingleton<LocalizationManager>();
    // The preference is read once per manager. Afterwards the language changes through setLang
    // alone, and a direct write to the preference goes unnoticed.
    if (!m.started) {
        m.started = true;
        auto& prefs = engine::PreferenceStore::Default();
        if (!prefs.HasKey(LangKey)) {
            prefs.SetString(LangKey, Constant::getChannel() == "overseas" ? "en" : "zh");
            prefs.Flush();
        }
        m.language = prefs.GetString(LangKey, "zh");
    }
    return m;
}

void LocalizationManager::setLang(const std::string& lan) {
    language = lan;
    auto& prefs = engine::PreferenceStore::Default();
    prefs.SetString(LangKey, lan);
    prefs.Flush();
}

std::optional<std::string> LocalizationManager::GetValue(std::string_view key) const {
    if (!loaded) throw engine::Exception("LocalizationManager has no text table");
    const auto& dic = language == "zh" ? dic1 : dic2;
    auto it = dic.find(std::string(key));
    if (it == dic.end()) return std::nullopt;
    return it->second;
}

std::string LocalizedText(std::string_view key) {
    const LocalizationManager& texts = LocalizationManager::GetInstance();
    // Asked first because GetValue throws without a table.
    if (!texts.Loaded()) return std::string(key);
    return texts.GetValue(key).value_or(std::string(key));
}

void LocalizationText::Update() { Apply(); }

void LocalizationText::Apply() {
    engine::Text* text = text_.get();
    if (!text) {
        text = GetComponent<engine::Text>();
        if (!text) return;
        text_ = text;
    }
    const LocalizationManager& texts = LocalizationManager::GetInstance();
    // looked_ forces the first lookup even if the key and the language equal the empty initial
    // strings.
    if (!looked_ || valueKey_ != key || valueLanguage_ != texts.Language()) {
        try {
            value_ = texts.GetValue(key).value_or("");
        } catch (const engine::Exception&) {
            // The one error was logged when the table failed; this text stays as it is.
            SetEnabled(false);
            return;
        }
        valueKey_ = key;
        valueLanguage_ = texts.Language();
        looked_ = true;
    }
    // Compared on every update but set only on a difference, so a text changed by other code is
    // put back.
    if (text->text() != value_) text->SetText(value_);
}

void LocalizationImage::Update() {
    const std::string& language = LocalizationManager::GetInstance().Language();
    // applied covers the first update, when key may already hold the current language.
    if (!applied || language != key) Apply();
}

void LocalizationImage::Apply() {
    // Set before the image is looked up, so an object without one is not searched again until the
    // language changes.
    applied = true;
    key = LocalizationManager::GetInstance().Language();
    auto* image = GetComponent<engine::Image>();
    if (!image) return;
    // Any other language keeps the sprite already shown, whereas texts then use English.
    if (key == "zh") image->SetSprite(zh);
    else if (key == "en") image->SetSprite(en);
}

}  // namespace Game
