#pragma once
// Calls by method name go through a small table of named methods that a component type declares
// in one line, after its base's:
//
//   class Door : public engine::Behaviour {
//   public:
//       ENGINE_MESSAGES(engine::Behaviour, {"Open", &Door::Open}, {"Lock", &Door::Lock})
//       void Open();
//       void Lock(const std::string& who);
//   };
//
// By name only for what content or the host names: animation events, host messages, deferred
// calls by name. Code calling code uses Event<> or a direct call. No other reflection.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "engine/base/Object.h"

namespace engine {

class Component;

// At most one argument: none, a text, a number or an engine object (a collider, a scene object).
using MessageArg = std::variant<std::monostate, std::string, int, float, Object*>;

// One named method: a name and a member function taking no argument, a text, a number, an
// engine object or the argument as sent. Built from {"Name", &Type::Method} in ENGINE_MESSAGES.
struct MethodEntry {
    using Fn = std::function<void(Component&, const MessageArg&)>;
    std::string name;
    Fn fn;

    template <class T>
    MethodEntry(std::string n, void (T::*m)()) : name(std::move(n)), fn([m](Component& c, const MessageArg&) {
                                                       (static_cast<T&>(c).*m)();
                                                   }) {}
    template <class T>
    MethodEntry(std::string n, void (T::*m)(const std::string&))
        : name(std::move(n)), fn([m](Component& c, const MessageArg& a) {
              const std::string* s = std::get_if<std::string>(&a);
              (static_cast<T&>(c).*m)(s ? *s : std::string());
          }) {}
    // The argument as sent: monostate when none came, so a receiver can tell a missing text from
    // an empty one (host messages are outside input; their receivers check them).
    template <class T>
    MethodEntry(std::string n, void (T::*m)(const MessageArg&))
        : name(std::move(n)), fn([m](Component& c, const MessageArg& a) { (static_cast<T&>(c).*m)(a); }) {}
    template <class T>
    MethodEntry(std::string n, void (T::*m)(int)) : name(std::move(n)), fn([m](Component& c, const MessageArg& a) {
                                                        int v = 0;
                                                        if (auto* i = std::get_if<int>(&a)) v = *i;
                                                        else if (auto* f = std::get_if<float>(&a)) v = static_cast<int>(*f);
                                                        (static_cast<T&>(c).*m)(v);
                                                    }) {}
    template <class T>
    MethodEntry(std::string n, void (T::*m)(float)) : name(std::move(n)), fn([m](Component& c, const MessageArg& a) {
                                                          float v = 0;
                                                          if (auto* f = std::get_if<float>(&a)) v = *f;
                                                          else if (auto* i = std::get_if<int>(&a)) v = static_cast<float>(*i);
                                                          (static_cast<T&>(c).*m)(v);
                                                      }) {}
    template <class T, class A>
    MethodEntry(std::string n, void (T::*m)(A*)) : name(std::move(n)), fn([m](Component& c, const MessageArg& a) {
                                                       Object* const* o = std::get_if<Object*>(&a);
                                                       (static_cast<T&>(c).*m)(o ? dynamic_cast<A*>(*o) : nullptr);
                                                   }) {
        static_assert(std::is_base_of_v<Object, A>, "object arguments must be engine objects");
    }
};

// A component type's named methods, after its base type's. Lookups by name allocate nothing.
class MethodTable {
public:
    using Fn = MethodEntry::Fn;

    explicit MethodTable(const MethodTable* base = nullptr) : base_(base) {}
    MethodTable(const MethodTable* base, std::initializer_list<MethodEntry> entries) : base_(base) {
        for (const MethodEntry& e : entries) fns_[e.name] = e.fn;
    }

    template <class M>
    MethodTable& Add(std::string name, M method) {
        MethodEntry e(std::move(name), method);
        fns_[e.name] = std::move(e.fn);
        return *this;
    }

    // The own entry first, then the base's (a type may replace a base method of the same name).
    const Fn* Find(std::string_view name) const {
        for (const MethodTable* t = this; t; t = t->base_) {
            auto it = t->fns_.find(name);
            if (it != t->fns_.end()) return &it->second;
        }
        return nullptr;
    }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const MethodTable* base_;
    std::unordered_map<std::string, Fn, NameHash, std::equal_to<>> fns_;
};

// Whether a message by name must find a receiver: callers that name a method for a receiver they
// expect (animation events, host messages) warn once when no component of the target registers
// the name, so a misspelt name is seen; plain messages to whoever listens skip silently.
enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

}  // namespace engine

// Inside a component class: its methods callable by name, chained to `Base`'s table (the direct
// base class). One table per type, built once.
#define ENGINE_MESSAGES(Base, ...)                                                        \
    const ::engine::MethodTable* Methods() const override {                              \
        static const ::engine::MethodTable table(this->Base::Methods(), {__VA_ARGS__}); \
        return &table;                                                                    \
    }
