#pragma once
// The item catalogue: every item under the manager's object, collected at the shop's start-up
// and looked up by ID.
//
// An item whose ID is taken gets a replacement derived from its place in the catalogue (the
// generated base plus its index in hierarchy order, stepped past any ID in use), so the same
// catalogue gives it the same ID at every start and what was stored under it is found again.

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UISprite.h"
#include "game/progress/GameItem.h"

namespace Game {
namespace Items {

class ItemsManager : public engine::Behaviour {
public:
    // Replacement IDs start here, above any ID a catalogue sets by hand.
    static constexpr int GeneratedIdBase = 1000000;

    std::map<int, engine::Ptr<GameItem>> Items;
    // The same items in the order they were assembled (hierarchy order): a catalogue position
    // is an index here.
    std::vector<engine::Ptr<GameItem>> AssembledItems;
    bool ShowDebug = false;
    std::vector<engine::SpriteRef> ssss;         // sprites FixLinks hands out
    std::vector<engine::Ptr<GameItem>> items;    // items FixLinks gives icons
    bool inited = false;

    // The registered manager, else the first in the loaded scenes, else null.
    static ItemsManager* Instance() { return instance.Get(); }

    // Registers itself as the instance and assembles the catalogue.
    void Init();
    // The item or null (with ShowDebug every entry is logged).
    GameItem* GetItem(int id);
    // Adds the item under its ID, or under a replacement when the ID is taken.
    bool AddItem(GameItem* item);
    // A new catalogue from every item among the active descendants, in hierarchy order; each is
    // added, then initialised.
    std::map<int, engine::Ptr<GameItem>>& AssembleGameitems();
    // Gives the item its replacement ID (see the header comment).
    void GenerateID(GameItem* item);
    // Catalogue tool: a sprite whose name without "PreviewImg" is an item's name becomes its icon.
    void FixLinks();

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    bool Taken(int id) const;

    // Each catalogue item's place and every ID the catalogue's items were given in the scene.
    std::unordered_map<const GameItem*, int> places;
    std::unordered_multiset<int> sceneIds;

    static inline engine::SceneSingleton<ItemsManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Items
}  // namespace Game
