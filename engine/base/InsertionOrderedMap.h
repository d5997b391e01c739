#pragma once
// A string-keyed map that keeps its entries in the order they were first added, as stored
// dictionaries list their members: a profile written after three missions lists them in the
// order they were done, and reading it back keeps that order. Lookups are linear, which suits the
// small maps it serves (tens of entries). It has the map members the JSON codec needs, so it is
// stored as an object like any string-keyed map.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

template <class V>
class InsertionOrderedMap {
public:
    using key_type = std::string;
    using mapped_type = V;
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    InsertionOrderedMap() = default;
    // Later duplicates overwrite the value in the first one's place.
    InsertionOrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) insert_or_assign(e.first, e.second);
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    iterator find(std::string_view key) {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(std::string_view key) const {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    bool contains(std::string_view key) const { return find(key) != end(); }
    std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }

    // A new key goes last; a present one keeps its place.
    std::pair<iterator, bool> insert_or_assign(const std::string& key, V value) {
        if (auto it = find(key); it != end()) {
            it->second = std::move(value);
            return {it, false};
        }
        entries_.emplace_back(key, std::move(value));
        return {std::prev(entries_.end()), true};
    }
    V& operator[](const std::string& key) {
        if (auto it = find(key); it != end()) return it->second;
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    bool erase(std::string_view key) {
        auto it = find(key);
        if (it == end()) return false;
        entries_.erase(it);
        return true;
    }

    bool operator==(const InsertionOrderedMap&) const = default;

private:
    std::vector<value_type> entries_;
};

}  // namespace engine
