/*
 * Builds the item catalogue and resolves clashes between item IDs. Assembly first notes every
 * item's place and scene ID, then adds and initialises the items one by one, so a replacement ID
 * can avoid even those of items not yet added. Lookups go through the map filled here, and are
 * therefore empty until assembly has run.
 */
#include "game/progress/ItemsManager.h"

#include "engine/base/Format.h"

namespace Game {
namespace Items {

void ItemsManager::Init() {
    instance.Register(this);
    AssembleGameitems();
    inited = true;
}

std::map<int, engine::Ptr<GameItem>>& ItemsManager::AssembleGameitems() {
    Items.clear();
    AssembledItems.clear();
    places.clear();
    sceneIds.clear();
    // The catalogue-wide extremes are static and outlive a catalogue, so they are zeroed before
    // the items' Init calls.
    GameItemWeapon::maxDamage = 0;
    GameItemWeapon::minAttackDelay = 0;
    GameItemVehicle::maxSpeed = 0;
    GameItemVehicle::maxAcceleration = 0;
    const std::vector<GameItem*> found = GetComponentsInChildren<GameItem>();
    // This pass must finish before the first AddItem, since GenerateID reads both places and
    // sceneIds.
    for (std::size_t i = 0; i < found.size(); ++i) {
        places[found[i]] = static_cast<int>(i);
        sceneIds.insert(found[i]->ID);
    }
    for (GameItem* item : found) {
        AssembledItems.emplace_back(item);
        AddItem(item);
        // Init comes after AddItem, so an item initialises with its final ID.
        item->Init();
    }
    return Items;
}

bool ItemsManager::Taken(int id) const { return Items.count(id) != 0; }

void ItemsManager::GenerateID(GameItem* item) {
    auto place = places.find(item);
    // An item at place 4 tries 1000004, then 1000005 if that is in use. One added from outside the
    // assembled hierarchy has no place and starts from the combined sizes instead.
    const int index = place != places.end() ? place->second : static_cast<int>(places.size() + Items.size());
    int id = GeneratedIdBase + index;
    // Never an ID another item holds or was given in the scene.
    while (Taken(id) || sceneIds.count(id) != 0) ++id;
    item->ID = id;
}

bool ItemsManager::AddItem(GameItem* item) {
    if (!item) return false;
    const std::string& name = item->gameObject()->name();
    // The first item to claim an ID keeps it; a later one has its own ID field rewritten.
    // ShowDebug affects only the messages.
    if (Taken(item->ID)) {
        if (ShowDebug) engine::Debug::LogWarning("{0} - предмет с таким ID уже сеществует. Пытаюсь переполучить ID.",
                                                 name);
        GenerateID(item);
    }
    if (!Taken(item->ID)) {
        Items[item->ID] = item;
        if (ShowDebug) engine::Debug::Log("{0} Added item name : {1}", item->ID, name);
        return true;
    }
    if (ShowDebug) engine::Debug::LogError("{0} не добавлен. Предмет с таким ID уже сеществует.", name);
    return false;
}

GameItem* ItemsManager::GetItem(int id) {
    if (ShowDebug)
        for (const auto& [key, item] : Items)
            engine::Debug::Log("{0} {1}", key, (item ? item->gameObject()->name() : std::string("<destroyed>")));
    auto it = Items.find(id);
    return it == Items.end() ? nullptr : it->second.get();
}

void ItemsManager::FixLinks() {
    for (const engine::Ptr<GameItem>& handle : items) {
        GameItem* item = handle.get();
        if (!item) continue;
        for (const engine::SpriteRef& sprite : ssss) {
            if (!sprite) continue;
            std::string name = sprite->name;
            // The search restarts after each removal, so repeated markers go too; 10 is the
            // marker's length. "PreviewImgHat" becomes "Hat".
            for (std::size_t at = name.find("PreviewImg"); at != std::string::npos; at = name.find("PreviewImg"))
                name.erase(at, 10);
            // The comparison is exact, case included, and the search goes on after a match, so the
            // last matching sprite wins.
            if (name == item->ShopVariables.Name) item->ShopVariables.ItemIcon = sprite;
        }
    }
}

}  // namespace Items
}  // namespace Game
