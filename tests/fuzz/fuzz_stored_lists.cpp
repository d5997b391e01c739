// The lists the game keeps spread over profile keys, read back by the parts that own them: the
// car-thief achievement's models still to steal, the suicide achievement's deaths still to die,
// the collectibles' taken flags (one per respawn point) and the player's standings per faction.
// Anything on the device may have written those keys.
//
// Input: the first byte picks the list; the rest, split at '\n', is the array as stored: the
// count's text, then each element's text.
// Holds: nothing throws or crashes; an achievement's list holds only known models or deaths and,
// saved and loaded again, reads back the same; the collectibles hold one flag per point; every
// standing read is of a known faction, finite, and saved and loaded again reads back the same.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/EnumTable.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/World.h"
#include "game/core/BaseProfile.h"
#include "game/factions/FactionsManager.h"
#include "game/missions/Achievement.h"
#include "game/npc_traffic/ObjectRespawner.h"
#include "game/shop/CollectionPickUpsManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Game::BaseProfile;

void StoreLines(const std::string& key, std::string_view text) { fuzz::StoreArrayText(key, text, 24); }

template <class E>
bool Known(E value) {
    return !engine::ToString(value).empty();
}

template <class A, class E>
void Achievement(std::string_view text, std::vector<E> A::*list, const char* what) {
    auto* go = engine::GameObject::Create("Achievement");
    auto* a = go->AddComponent<A>();
    a->achievementName = "FuzzAchievement";
    StoreLines(a->ArrayKey(), text);
    a->LoadAchiev();
    for (E e : a->*list) fuzz::Require(Known(e), std::string(what) + ": an unknown entry was read");
    const std::vector<E> read = a->*list;
    a->SaveAchiev();
    (a->*list).clear();
    a->LoadAchiev();
    fuzz::Require(a->*list == read, std::string(what) + ": saved and loaded again, the list changed");
    engine::DestroyImmediate(go);
}

void Collections(std::string_view text, int points) {
    auto* root = engine::GameObject::Create("Collections");
    for (int i = 0; i < points; ++i) {
        // Inactive: the points are counted, not started.
        auto* p = engine::GameObject::Create("Point", root->transform());
        p->SetActive(false);
        p->AddComponent<Game::ObjectRespawner>();
    }
    StoreLines("Collections", text);
    auto* go = engine::GameObject::Create("CollectionPickUpsManager");
    go->SetActive(false);
    auto* manager = go->AddComponent<Game::Economy::CollectionPickUpsManager>();
    manager->collectionsContainer = root->transform();
    go->SetActive(true);
    engine::World::Current().Step(0.02f);
    fuzz::Require(manager->initialized, "collections: the manager did not start");
    const auto flags = BaseProfile::ResolveArray<bool>("Collections");
    fuzz::Require(points == 0 || (flags && static_cast<int>(flags->size()) == points),
                  "collections: the stored flags are not one per point");
    engine::DestroyImmediate(go);
    engine::DestroyImmediate(root);
}

void Standings(std::string_view text) {
    const std::size_t cut = text.find('\0');
    StoreLines(Game::Factions::FactionsManager::PlayerRelationsFactionsArrayName, text.substr(0, cut));
    if (cut != std::string_view::npos)
        StoreLines(Game::Factions::FactionsManager::PlayerRelationsValuesArrayName, text.substr(cut + 1));
    auto* go = engine::GameObject::Create("FactionsManager");
    auto* manager = go->AddComponent<Game::Factions::FactionsManager>();
    engine::World::Current().Step(0.02f);
    std::vector<std::pair<int, float>> read;
    for (const auto& r : manager->PlayerRelationsList()) {
        fuzz::Require(Known(r.NpcFaction), "standings: a standing of an unknown faction was read");
        fuzz::Require(std::isfinite(r.RelationValue), "standings: a standing that is no number was read");
        read.emplace_back(static_cast<int>(r.NpcFaction), r.RelationValue);
    }
    manager->SavePlayerRelations();
    engine::DestroyImmediate(go);
    go = engine::GameObject::Create("FactionsManager");
    manager = go->AddComponent<Game::Factions::FactionsManager>();
    engine::World::Current().Step(0.02f);
    std::vector<std::pair<int, float>> again;
    for (const auto& r : manager->PlayerRelationsList()) again.emplace_back(static_cast<int>(r.NpcFaction), r.RelationValue);
    // What was read and is saved (the ignored factions are not) reads back the same.
    for (const auto& pair : again)
        fuzz::Require(std::find(read.begin(), read.end(), pair) != read.end(), "standings: a saved standing read back changed");
    engine::DestroyImmediate(go);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const bool scene = [] {
        engine::SceneManager::Register("FuzzLists", 95, [](engine::Scene&) {});
        engine::SceneManager::LoadScene("FuzzLists");
        engine::World::Current().Step(0.02f);
        return true;
    }();
    (void)scene;
    if (size == 0) return 0;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0: Achievement(text, &Game::Missions::CarThiefAchievement::carsYouNeed, "stolen models"); break;
        case 1: Achievement(text, &Game::Missions::SuicideAchievment::deathYouNeed, "deaths"); break;
        case 2: Collections(text, data[0] / 4 % 6); break;
        default: Standings(text); break;
    }
    engine::PreferenceStore::Default().DeleteAll();
    return 0;
}
