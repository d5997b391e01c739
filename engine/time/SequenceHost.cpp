#include "engine/time/SequenceHost.h"

#include "engine/scene/World.h"

namespace engine {

SequenceHost& SequenceHost::Get() {
    // Found again after a world reset: the old host died with its world.
    static Ptr<SequenceHost> host;
    if (SequenceHost* h = host.get()) return *h;
    GameObject* go = GameObject::Create("SequenceHost");
    DontDestroyOnLoad(go);
    host = go->AddComponent<SequenceHost>();
    return *host.get();
}

}  // namespace engine
