#pragma once
// dynamic_cast<T*> of a component, remembered per dynamic type. The per-frame walks (each
// component of each ancestor, for canvases, groups, masks, colliders) ask the same few questions
// of the same few types again and again, and a failed cast compares type names down the whole
// class tree every time. For one most-derived type the answer is fixed: "not a T", or the T
// sits at a fixed offset from the Component. Each T keeps a small table of those answers.
//
// The table is a fixed array of words, each a whole entry (type and answer packed), written once
// with a compare-and-swap: safe from any thread, nothing to destroy at exit. A type that does not
// fit (a full table, an offset beyond 16 bits) is simply cast the slow way.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/Component.h"

namespace engine {
namespace scene_detail {

// A 16-bit answer per most-derived type, for one question about components.
class TypeMemo {
public:
    // True with the answer when the type's is known.
    bool Find(const std::type_info* type, std::uint16_t& answer) const {
        const std::uint64_t key = Key(type);
        if (!key) return false;
        for (std::size_t i = Start(type), n = 0; n < kSlots; i = (i + 1) % kSlots, ++n) {
            const std::uint64_t v = slots_[i].load(std::memory_order_relaxed);
            if (!v) return false;
            if ((v >> 16) == key) {
                answer = static_cast<std::uint16_t>(v);
                return true;
            }
        }
        return false;
    }

    void Remember(const std::type_info* type, std::uint16_t answer) {
        const std::uint64_t key = Key(type);
        if (!key) return;
        if (used_.fetch_add(1, std::memory_order_relaxed) >= kSlots * 3 / 4) return;  // kept sparse
        const std::uint64_t v = key << 16 | answer;
        for (std::size_t i = Start(type), n = 0; n < kSlots; i = (i + 1) % kSlots, ++n) {
            std::uint64_t expected = 0;
            if (slots_[i].compare_exchange_strong(expected, v, std::memory_order_relaxed)) return;
            if ((expected >> 16) == key) return;  // another thread got there first
        }
    }

private:
    static constexpr std::size_t kSlots = 256;
    // A user-space address fits in 48 bits; 0 (an unusable address) means "none".
    static std::uint64_t Key(const std::type_info* type) {
        const auto a = reinterpret_cast<std::uintptr_t>(type);
        return a >> 48 ? 0 : static_cast<std::uint64_t>(a);
    }
    static std::size_t Start(const std::type_info* type) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 56) %
               kSlots;
    }

    std::atomic<std::uint64_t> slots_[kSlots] = {};
    std::atomic<std::size_t> used_{0};
};

}  // namespace scene_detail

// The answer for a T: 0 for "not a T", else the offset from the Component to its T plus 32768.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        static scene_detail::TypeMemo memo;
        const std::type_info* type = &typeid(*c);
        std::uint16_t answer = 0;
        if (memo.Find(type, answer))
            return answer ? reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(c) + (answer - 32768)) : nullptr;
        T* t = dynamic_cast<T*>(c);
        const std::intptr_t offset = t ? reinterpret_cast<std::intptr_t>(t) - reinterpret_cast<std::intptr_t>(c) : 0;
        if (!t || (offset >= -32767 && offset <= 32767))
            memo.Remember(type, t ? static_cast<std::uint16_t>(offset + 32768) : 0);
        return t;
    }
}

// Which of the Kinds (up to 16) a component is, as bits in their order; one lookup per
// component for walks that sort components into several kinds at once.
template <class... Kinds>
unsigned ComponentKinds(Component* c) {
    static_assert(sizeof...(Kinds) <= 16);
    static scene_detail::TypeMemo memo;
    const std::type_info* type = &typeid(*c);
    std::uint16_t bits = 0;
    if (memo.Find(type, bits)) return bits;
    unsigned bit = 1;
    ((bits |= dynamic_cast<Kinds*>(c) ? bit : 0, bit <<= 1), ...);
    memo.Remember(type, bits);
    return bits;
}

}  // namespace engine
