#include "engine/base/Object.h"

#include <vector>

namespace engine {
namespace {

struct Registry {
    std::vector<std::uint32_t> generations;  // odd = in use
    std::vector<std::uint32_t> freeSlots;
    int nextInstanceId = 1;
};

// Never destroyed: objects that outlive main (a world left to the exit handlers) still ask it.
Registry& Reg() {
    static Registry& r = []() -> Registry& {
        auto* made = new Registry;
        handles::generations = &made->generations;
        return *made;
    }();
    return r;
}

}  // namespace

namespace handles {
const std::vector<std::uint32_t>* generations = nullptr;

// Handles read empty from now on; the slot itself is freed with the object.
void Invalidate(Object& o) {
    auto& r = Reg();
    auto slot = o.handleSlot();
    if (slot < r.generations.size() && r.generations[slot] == o.handleGeneration()) ++r.generations[slot];
}
}  // namespace handles

Object::Object() {
    auto& r = Reg();
    instanceId_ = r.nextInstanceId++;
    if (!r.freeSlots.empty()) {
        slot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(r.generations.size());
        r.generations.push_back(0);
    }
    generation_ = ++r.generations[slot_];
}

Object::~Object() {
    auto& r = Reg();
    ++r.generations[slot_];
    r.freeSlots.push_back(slot_);
}

}  // namespace engine
