#pragma once
// Marks the colliders of an object and its children for the nav mesh build: another area (water,
// not walkable) or left out. The nearest modifier up the hierarchy applies.

#include "engine/navigation/NavMesh.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshModifier : public Behaviour {
public:
    bool overrideArea = false;
    int area = NavMesh::WalkableArea;
    bool ignoreFromBuild = false;
};

}  // namespace engine
