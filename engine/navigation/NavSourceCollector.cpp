#include <algorithm>

#include "engine/base/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshModifier.h"
#include "engine/scene/GameObject.h"

namespace engine {

void NavSourceCollector::Add(NavMeshBuildSource source) { sources_.push_back(std::move(source)); }

void NavSourceCollector::AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& size, int area) {
    sources_.push_back(NavMeshBuildSource::Box(center, rotation, size, area));
}

Bounds NavSourceCollector::bounds() const {
    Bounds b;
    bool first = true;
    for (const auto& s : sources_) {
        Bounds sb = s.WorldBounds();
        if (first) {
            b = sb;
            first = false;
        } else {
            b.Encapsulate(sb);
        }
    }
    return b;
}

namespace {

// The nearest modifier up the hierarchy (enabled ones only).
const NavMeshModifier* ModifierOf(const GameObject& go) {
    for (Transform* t = go.transform(); t; t = t->parent())
        for (auto* m : t->gameObject()->GetComponents<NavMeshModifier>())
            if (m->enabled()) return m;
    return nullptr;
}

}  // namespace

int NavSourceCollector::CollectScene(LayerMask layers, int defaultArea) {
    // The physics layer's colliders are collected here once it is part of the build.
    (void)layers;
    (void)defaultArea;
    (void)&ModifierOf;
    return 0;
}

}  // namespace engine
