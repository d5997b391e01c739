#pragma once
// The survival level's ground around the city: the city opens onto a ring of land to the north,
// east and west and onto the sea to the south, out to RingHalfSize on both axes, so a player the
// drop ship lets out beyond the city's edge lands on ground or in water and walks or swims in.
// Level 1 has none of it.
//
// Hierarchy made by BuildRing, under RootCity: Ring/Ground (the land, on "Terrain"),
// Ring/SeaFloor, Ring/Sea (on "Water": a trigger whose origin is the surface, like the city's
// basin, which it meets), Ring/Walls (the ring's outer edge) and Ring/Scenery.
// Navigation is the city's own: the ring has none.

namespace content::city {

struct BuiltCity;

inline constexpr float RingHalfSize = 900;  // the ring spans -900..900 on x and z
inline constexpr int RingSectorLines = 18;  // the sector grid over the ring (100 m sectors)

// Builds the ring under the city's root (a city built with open edges).
void BuildRing(BuiltCity& built);

}  // namespace content::city
