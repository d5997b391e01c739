#include "engine/scene/Singleton.h"

#include <atomic>
#include <map>

#include "engine/base/Strings.h"

namespace engine::singleton_detail {

std::string ClassName(const std::type_info& type) {
    std::string name = DemangleTypeName(type);
    // The last "::" outside template arguments starts the class name.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        else if (name[i] == '>') --depth;
        else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

std::size_t PlainObjectSystem::NextIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

namespace {
// The roots found or made by name in this world; a root kept here is taken while it lives, even
// when renamed or inactive.
struct Roots {
    std::map<std::string, Ptr<GameObject>, std::less<>> byName;
};
}  // namespace

}  // namespace engine::singleton_detail

namespace engine {

GameObject* SingletonRoot(const char* name) {
    Ptr<GameObject>& kept = PlainSingleton<singleton_detail::Roots>().byName[name];
    if (GameObject* root = kept.get()) return root;
    GameObject* found = GameObject::Find(name);
    if (!found) found = GameObject::Create(name);
    kept = found;
    return found;
}

}  // namespace engine
