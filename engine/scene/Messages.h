#pragma once
// Calls by method name (messages, deferred calls, animation events) go through a small table of
// named methods that a component type registers. No other reflection.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/base/Object.h"

namespace engine {

class Component;

// At most one argument: none, a text, a number or an engine object (a collider, a scene object).
using MessageArg = std::variant<std::monostate, std::string, int, float, Object*>;

class MethodTable {
public:
    using Fn = std::function<void(Component&, const MessageArg&)>;

    explicit MethodTable(const MethodTable* base = nullptr) : base_(base) {}

    template <class T>
    MethodTable& Add(std::string name, void (T::*m)()) {
        fns_[std::move(name)] = [m](Component& c, const MessageArg&) { (static_cast<T&>(c).*m)(); };
        return *this;
    }
    template <class T>
    MethodTable& Add(std::string name, void (T::*m)(const std::string&)) {
        fns_[std::move(name)] = [m](Component& c, const MessageArg& a) {
            const std::string* s = std::get_if<std::string>(&a);
            (static_cast<T&>(c).*m)(s ? *s : std::string());
        };
        return *this;
    }
    template <class T>
    MethodTable& Add(std::string name, void (T::*m)(int)) {
        fns_[std::move(name)] = [m](Component& c, const MessageArg& a) {
            int v = 0;
            if (auto* i = std::get_if<int>(&a)) v = *i;
            else if (auto* f = std::get_if<float>(&a)) v = static_cast<int>(*f);
            (static_cast<T&>(c).*m)(v);
        };
        return *this;
    }
    template <class T>
    MethodTable& Add(std::string name, void (T::*m)(float)) {
        fns_[std::move(name)] = [m](Component& c, const MessageArg& a) {
            float v = 0;
            if (auto* f = std::get_if<float>(&a)) v = *f;
            else if (auto* i = std::get_if<int>(&a)) v = static_cast<float>(*i);
            (static_cast<T&>(c).*m)(v);
        };
        return *this;
    }
    template <class T, class A>
    MethodTable& Add(std::string name, void (T::*m)(A*)) {
        static_assert(std::is_base_of_v<Object, A>, "object arguments must be engine objects");
        fns_[std::move(name)] = [m](Component& c, const MessageArg& a) {
            Object* const* o = std::get_if<Object*>(&a);
            (static_cast<T&>(c).*m)(o ? dynamic_cast<A*>(*o) : nullptr);
        };
        return *this;
    }

    const Fn* Find(std::string_view name) const {
        auto it = fns_.find(std::string(name));
        if (it != fns_.end()) return &it->second;
        return base_ ? base_->Find(name) : nullptr;
    }

private:
    const MethodTable* base_;
    std::unordered_map<std::string, Fn> fns_;
};

}  // namespace engine
