/*
 * The channel read in Start decides whether the notice shows, whether the next scene loads at once
 * or after NoticeSeconds, and which language is set.
 */
#include "game/ui/Health.h"

#include "game/bridge/Constant.h"
#include "game/core/LocalizationManager.h"

namespace Game {

void Health::Initialize() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    // A start already in the notice scene must not load it a second time.
    if (!active || active->name() != SceneName) engine::SceneManager::LoadScene(SceneName);
}

void Health::DownHealth() { engine::SceneManager::LoadScene(NextScene); }

bool Health::SkipsNotice(const std::string& channel) {
    // The match is exact and case-sensitive; other channels get the notice.
    return channel == "none" || channel == "overseas" || channel == "Trelgo";
}

const char* Health::LanguageOf(const std::string& channel) { return channel == "overseas" ? "en" : "zh"; }

void Health::Start() {
    const std::string channel = Constant::getChannel();
    const bool skip = SkipsNotice(channel);
    if (engine::GameObject* notice = health.get()) notice->SetActive(!skip);
    if (skip) DownHealth();
    else Invoke([this] { DownHealth(); }, NoticeSeconds);
    // Written through the localisation, so texts made before this start follow it too.
    LocalizationManager::GetInstance().setLang(LanguageOf(channel));
}

}  // namespace Game
