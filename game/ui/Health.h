#pragma once
// The start-up notice scene "health": some channels show a health notice for three seconds
// before the next scene, others go on at once; and the default language is written here at every
// start, so a language picked earlier with the language button does not outlive a restart.

#include <string>

#include "engine/scene/SceneAll.h"

namespace Game {

class Health : public engine::Behaviour {
public:
    static constexpr const char* SceneName = "health";
    static constexpr float NoticeSeconds = 3;

    // The notice object (scene value).
    engine::Ptr<engine::GameObject> health;
    // The scene that follows the notice (scene value).
    std::string NextScene;

    // The start-up hook: from any first scene other than "health", to "health".
    static void Initialize();
    // Loads NextScene in place of the current scene.
    void DownHealth();

    // The channels that skip the notice: test mode, "overseas" and Trelgo.
    static bool SkipsNotice(const std::string& channel);
    // The language a start on the channel plays in: "en" on "overseas", else "zh".
    static const char* LanguageOf(const std::string& channel);

protected:
    void Start() override;
};

}  // namespace Game
