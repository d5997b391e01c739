#pragma once
// Who belongs to whom: every hit entity carries a faction, and relations say how two factions
// stand to each other. The factions manager that answers relations lives beside these.

#include "engine/platform/EnumTable.h"

namespace Game {
namespace Factions {

enum class Faction {
    NoneFaction = 0,
    Player = 1,
    Civilian = 2,
    Gang = 3,
    Police = 4,
    Military = 5,
    Rednecks = 6,
    Mafia = 7,
    Yakuza = 8,
    Transformer = 9,
};

constexpr auto EnumTableOf(Faction) {
    return engine::MakeEnumTable<Faction>("Game.Factions.Faction", {
        {"NoneFaction", Faction::NoneFaction},
        {"Player", Faction::Player},
        {"Civilian", Faction::Civilian},
        {"Gang", Faction::Gang},
        {"Police", Faction::Police},
        {"Military", Faction::Military},
        {"Rednecks", Faction::Rednecks},
        {"Mafia", Faction::Mafia},
        {"Yakuza", Faction::Yakuza},
        {"Transformer", Faction::Transformer},
    });
}

enum class Relations {
    Friendly = 0,
    Neutral = 1,
    Hostile = 2,
};

constexpr auto EnumTableOf(Relations) {
    return engine::MakeEnumTable<Relations>("Game.Factions.Relations", {
        {"Friendly", Relations::Friendly},
        {"Neutral", Relations::Neutral},
        {"Hostile", Relations::Hostile},
    });
}

}  // namespace Factions
}  // namespace Game
