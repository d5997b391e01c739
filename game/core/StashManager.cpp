/*
 * Files scenery objects by world sector at start, then switches whole sectors as the sector
 * manager reports them. The editor action fills ObjectsToManage beforehand; Start moves that list
 * into objectsMap, and Switch and ObjectsIn work from the map alone. A sector is worked out just
 * once, from the position at Start, so an object that moves later stays filed under its first
 * sector.
 */
#include "game/core/StashManager.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/Format.h"
#include "game/core/SectorManager.h"

namespace Game {

using engine::GameObject;
using engine::Ptr;

// A function-local static is built on the first call, so kinds can register during static
// initialisation, whatever order the source files start in.
std::vector<StashManager::Kind>& StashManager::Kinds() {
    static std::vector<Kind> kinds;
    return kinds;
}

void StashManager::Awake() { instance.Register(this); }

void StashManager::OnDestroy() { instance.Unregister(this); }

void StashManager::Start() {
    SectorManager* sectors = SectorManager::Instance();
    std::vector<int> activeList = sectors->GetAllActiveSectors();
    std::unordered_set<int> active(activeList.begin(), activeList.end());
    for (const Ptr<GameObject>& p : ObjectsToManage) {
        GameObject* go = p.get();
        if (!go) continue;
        int sector = sectors->GetSector(go->transform()->position());
        objectsMap[sector].push_back(p);
        // Sets the starting state from the active list read above, without relying on a listener
        // call.
        go->SetActive(active.contains(sector));
    }
    sectors->AddOnActivateListener([this](const std::vector<int>& s) { Switch(s, true); }, this);
    sectors->AddOnDeactivateListener([this](const std::vector<int>& s) { Switch(s, false); }, this);
    ObjectsToManage.clear();
    ObjectsToManage.shrink_to_fit();
}

// Uses find, not the index operator, so sectors without scenery add no empty entries to the map.
void StashManager::Switch(const std::vector<int>& sectors, bool on) {
    for (int s : sectors) {
        auto it = objectsMap.find(s);
        if (it == objectsMap.end()) continue;
        for (const Ptr<GameObject>& p : it->second)
            if (GameObject* go = p.get()) go->SetActive(on);
    }
}

const std::vector<Ptr<GameObject>>& StashManager::ObjectsIn(int sector) const {
    // Shared by all sectors with nothing filed, so the returned reference stays valid.
    static const std::vector<Ptr<GameObject>> none;
    auto it = objectsMap.find(sector);
    return it == objectsMap.end() ? none : it->second;
}

void StashManager::UpdateObjects() {
    int propsFound = 0;
    std::vector<GameObject*> collected;
    // The city's props come first, then the scene-wide kinds, whatever order they registered in.
    for (Scope scope : {Scope::RootCity, Scope::Scene})
        for (const Kind& k : Kinds()) {
            if (k.scope != scope) continue;
            std::vector<GameObject*> found = k.find(RootCity.get());
            if (scope == Scope::RootCity) propsFound += static_cast<int>(found.size());
            collected.insert(collected.end(), found.begin(), found.end());
        }

    std::vector<Ptr<GameObject>> list;
    for (const Ptr<GameObject>& p : ObjectsToManage)
        if (p) list.push_back(p);
    int added = 0;
    for (GameObject* go : collected) {
        // The search covers entries appended by this loop as well, so an object found by two kinds
        // is listed once.
        if (std::find(list.begin(), list.end(), Ptr<GameObject>(go)) != list.end()) continue;
        list.emplace_back(go);
        ++added;
    }
    ObjectsToManage = std::move(list);
    engine::Debug::Log("Added {0}/{1} Managing objects found. \nManaging objects: {2}", added, propsFound,
                       static_cast<int>(ObjectsToManage.size()));
}

}  // namespace Game
