#pragma once
// Ready-made objects: a mesh filter with the primitive's shared mesh, a mesh renderer with the
// world's default material ("Default-Material", shader "Standard") and the matching collider
// (box, sphere, capsule; a mesh collider of its triangles for the plane and the quad).

#include <string>

#include "engine/base/Event.h"

namespace engine {

class GameObject;

enum class PrimitiveType { Cube = 0, Sphere = 1, Capsule = 2, Plane = 3, Quad = 4 };

class Primitives {
public:
    // An empty name gives the type's name ("Cube", "Sphere", ...).
    static GameObject* Create(PrimitiveType type, std::string name = "");
    // Raised after each Create, once the object is complete.
    static Event<GameObject&, PrimitiveType>& onCreated();
};

}  // namespace engine
