#pragma once
// What the game registers with the engine before anything loads: the stored forms of its types
// and the profile keys each subsystem owns. Every subsystem has one registration function, in its
// folder's <Subsystem>Registration.cpp, and RegisterAll calls them all from this one place.
// Nothing registers itself from a static initialiser: the linker may drop such an object file
// from the static library without a word.

namespace Game {

// Every subsystem's registrations; content::RegisterAll calls it first. Safe to call again.
void RegisterAll();

// One per subsystem; only RegisterAll calls them.
void RegisterCore();
void RegisterDamage();
void RegisterMissions();
void RegisterFactions();
void RegisterWeapons();
void RegisterPlayer();
void RegisterRagdolls();
void RegisterProgress();
void RegisterShop();
void RegisterCameraInput();
void RegisterVehicles();
void RegisterNpcTraffic();
void RegisterUi();

}  // namespace Game
