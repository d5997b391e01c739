#pragma once
// A small map that keeps its entries in the order their keys were first added, stored as such:
// string keys as a JSON object in that order, other keys as {"Key", "Value"} pairs. For the
// handful of entries a stored record holds, a linear search is all it needs.

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Game {

template <class K, class V>
class InsertionMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    InsertionMap() = default;
    InsertionMap(std::initializer_list<value_type> values) {
        for (const value_type& v : values) insert_or_assign(v.first, v.second);
    }

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear() { entries.clear(); }

    iterator find(const K& key) {
        return std::find_if(entries.begin(), entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(entries.begin(), entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    std::size_t count(const K& key) const { return find(key) == end() ? 0 : 1; }
    // The entry's value; a new key is appended with a default value.
    V& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        entries.emplace_back(key, V{});
        return entries.back().second;
    }
    void insert_or_assign(const K& key, V value) { (*this)[key] = std::move(value); }

    bool operator==(const InsertionMap&) const = default;

private:
    std::vector<value_type> entries;
};

}  // namespace Game
