#include "content/ScreenCatalogue.h"

#include "content/Economy.h"
#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/missions/DailyBonusesManager.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/UIGame.h"
#include "game/weapons/WeaponManager.h"

namespace content {

namespace {

using engine::GameObject;
using Tops = std::vector<const GameObject*>;

GameObject* Find(const std::string& path) {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    engine::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

GameObject* Economy(const std::string& name) { return GameObject::Find(std::string(Economy::Canvas) + "/" + name); }

// The menu's panel by name, opened by its panel manager.
void OpenMenuPanel(const std::string& name) {
    GameObject* canvas = GameObject::Find("UI/Canvas");
    auto* menu = canvas ? canvas->GetComponent<Game::MenuPanelManager>() : nullptr;
    GameObject* panel = Find(name);
    if (menu && panel) menu->OpenPanel(panel->GetComponent<engine::Animator>());
}

// The Game's HUD panel by name, as its buttons open them: the pause stops the game first.
void OpenHudPanel(const std::string& name, bool pause) {
    Game::UIGame* hud = Game::UIGame::Instance();
    GameObject* panel = Find(name);
    if (!hud || !hud->PanelManager || !panel) return;
    if (pause) hud->Pause();
    hud->PanelManager->OpenPanel(panel->GetComponent<engine::Animator>());
}

void Press(GameObject* go) {
    if (auto* button = go ? go->GetComponent<engine::Button>() : nullptr) button->Press();
}

std::function<Tops()> Panel(const std::string& path) {
    return [path] { return Tops{Find(path)}; };
}

std::vector<ScreenEntry> Build() {
    std::vector<ScreenEntry> s;
    auto add = [&](std::string name, std::string scene, std::function<void()> open, std::function<Tops()> top) {
        ScreenEntry e;
        e.name = std::move(name);
        e.scene = std::move(scene);
        e.open = std::move(open);
        e.top = std::move(top);
        s.push_back(std::move(e));
        return &s.back();
    };
    const auto all = [] { return Tops{}; };
    add("menu", "Menu", [] {}, all);
    add("menu settings", "Menu", [] { OpenMenuPanel("SettingsPanel"); }, all);
    add("level list", "Menu", [] { OpenMenuPanel("LevelsPanel"); }, all);
    add("credits", "Menu", [] { OpenMenuPanel("CreditsPanel"); }, all);
    add("loading", "Menu", [] { OpenMenuPanel("LoadingPanel"); }, all);
    add("hud", "Game", [] {}, all);
    add("pause", "Game", [] { OpenHudPanel("Pause", true); }, Panel("Pause"));
    add("pause settings", "Game", [] { OpenHudPanel("SettingsPanel", true); }, Panel("SettingsPanel"));
    add("shop", "Game", [] { Press(Economy("ShopButton")); }, [] { return Tops{Economy("Shop")}; });
    add("daily bonus", "Game", [] {
        if (auto* bonuses = Game::Missions::DailyBonusesManager::Instance()) bonuses->ShowBonusesPanel();
    }, [] {
        auto* bonuses = Game::Missions::DailyBonusesManager::Instance();
        return Tops{bonuses ? bonuses->BonusPanel() : nullptr};
    });
    add("weapon panel", "Game", [] { Press(Find("Game/ChooseWeaponButton")); }, [] {
        auto* manager = engine::FindObjectOfType<Game::Weapons::WeaponManager>(true);
        return Tops{manager ? manager->chooseWeaponPanel.get() : nullptr};
    });
    add("quests", "Game", [] {
        OpenHudPanel("Pause", true);
        Press(Find("Pause/Quests"));
    }, Panel("Quests"));
    add("exit question", "Game", [] {
        OpenHudPanel("Pause", true);
        Press(Find("Pause/Exit"));
    }, Panel("YesNoPanel"));
    add("full map", "Game", [] { Press(Find("Game/MiniMap")); }, Panel("Game/FullMap"));
    add("hud (development)", "Game", [] {}, all)->development = true;
    add("hud (survival)", "Game", [] {}, all)->level = 2;
    return s;
}

}  // namespace

const std::vector<ScreenEntry>& Screens() {
    static const std::vector<ScreenEntry> screens = Build();
    return screens;
}

}  // namespace content
