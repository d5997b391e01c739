#pragma once
// Switches the city's static scenery on and off per world sector: objects in active sectors are
// on, the rest off. ObjectsToManage is filled by the editor action (StashHelper) and set in the
// scene; at start it is filed by sector and then dropped.

#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

class StashManager : public engine::Behaviour {
public:
    // Where the editor action looks for one kind of managed object.
    enum class Scope { RootCity = 0, Scene = 1 };

    engine::Ptr<engine::GameObject> RootCity;                 // root of the static scenery
    std::vector<engine::Ptr<engine::GameObject>> ObjectsToManage;

    // The registered manager, else the first one found in the scene (null when none).
    static StashManager* Instance() { return instance.Get(); }

    // Editor action: keeps the live entries of ObjectsToManage in order and appends the objects
    // of every registered kind not yet listed (the city's props first), then logs what it added.
    void UpdateObjects();

    // The kinds the editor action collects: the city's props under RootCity, respawn points,
    // traffic lights and damage areas in the scene. Each kind's subsystem registers its
    // component type once at start-up; the count of RootCity kinds is reported as the props found.
    template <class T>
    static void RegisterManagedType(Scope scope);

    // The objects filed under a sector once the manager has started.
    const std::vector<engine::Ptr<engine::GameObject>>& ObjectsIn(int sector) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    using Finder = std::function<std::vector<engine::GameObject*>(engine::GameObject* rootCity)>;
    struct Kind {
        std::type_index type;
        Scope scope;
        Finder find;
    };
    static std::vector<Kind>& Kinds();
    void Switch(const std::vector<int>& sectors, bool on);

    static inline engine::SceneSingleton<StashManager> instance{{.missing = engine::WhenMissing::FindInScene}};
    std::unordered_map<int, std::vector<engine::Ptr<engine::GameObject>>> objectsMap;
};

template <class T>
void StashManager::RegisterManagedType(Scope scope) {
    for (auto& k : Kinds())
        if (k.type == std::type_index(typeid(T))) return;
    Finder find;
    if (scope == Scope::RootCity) {
        find = [](engine::GameObject* root) {
            std::vector<engine::GameObject*> out;
            if (root)
                for (T* c : root->GetComponentsInChildren<T>()) out.push_back(c->gameObject());
            return out;
        };
    } else {
        find = [](engine::GameObject*) {
            std::vector<engine::GameObject*> out;
            for (T* c : engine::FindObjectsOfType<T>()) out.push_back(c->gameObject());
            return out;
        };
    }
    Kinds().push_back(Kind{std::type_index(typeid(T)), scope, std::move(find)});
}

}  // namespace Game
