#pragma once
// Base of every engine-managed object (scene objects and components), and the handles that
// read as empty once their object is gone. A handle is a slot plus a generation: destroying an
// object bumps its slot's generation, so every handle to it stops resolving.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the run; never reused.
    int GetInstanceID() const { return instanceId_; }
    std::uint32_t handleSlot() const { return slot_; }
    std::uint32_t handleGeneration() const { return generation_; }

    // True from Destroy() until the object is really gone at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

protected:
    bool destroyRequested_ = false;
    friend class World;

private:
    int instanceId_;
    std::uint32_t slot_;
    std::uint32_t generation_;
};

namespace handles {
// Each handle slot's generation (odd while its object lives); made with the first object, so a
// handle that names one finds it there.
extern const std::vector<std::uint32_t>* generations;
inline bool Alive(std::uint32_t slot, std::uint32_t generation) {
    return slot < generations->size() && (*generations)[slot] == generation;
}
void Invalidate(Object& o);
}

// A reference that may outlive its target. Reads as null once the target is destroyed.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* t) : p_(t) {
        if (t) {
            slot_ = t->handleSlot();
            gen_ = t->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& o) : Ptr(static_cast<T*>(o.get())) {}

    T* get() const { return (p_ && handles::Alive(slot_, gen_)) ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset() { *this = Ptr(); }

    // Identity comparison: two handles to one object are equal, also after it died.
    bool operator==(const Ptr& o) const { return p_ == o.p_ && slot_ == o.slot_ && gen_ == o.gen_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* o) const { return get() == o; }
    // The raw address, also after death: for maps keyed by identity.
    const void* key() const { return p_; }

private:
    T* p_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

// True when the object exists and is not destroyed.
template <class T>
bool IsAlive(const Ptr<T>& p) {
    return static_cast<bool>(p);
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ptr<T>> {
    std::size_t operator()(const engine::Ptr<T>& p) const noexcept { return std::hash<const void*>()(p.key()); }
};
