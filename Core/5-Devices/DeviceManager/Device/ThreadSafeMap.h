#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <utility>

// An ordered map guarded by its own readers-writer lock. Every operation holds
// the lock for its own duration only and hands out values, never iterators or
// references: a walk over the entries works on a copy (snapshot()).
template <class Key, class Value>
class ts_map {
public:
    using map_type = std::map<Key, Value>;

    ts_map() = default;
    ts_map(const ts_map&) = delete;
    ts_map& operator=(const ts_map&) = delete;

    std::optional<Value> find(const Key& key) const
    {
        std::shared_lock lock(mMutex);
        const auto it = mMap.find(key);
        if (it == mMap.end())
            return std::nullopt;
        return it->second;
    }
    bool contains(const Key& key) const
    {
        std::shared_lock lock(mMutex);
        return mMap.count(key) != 0;
    }
    // The value of the key; throws std::out_of_range for a missing key.
    Value at(const Key& key) const
    {
        std::shared_lock lock(mMutex);
        const auto it = mMap.find(key);
        if (it == mMap.end())
            throw std::out_of_range("Key not found in ThreadSafeMap");
        return it->second;
    }
    std::size_t size() const
    {
        std::shared_lock lock(mMutex);
        return mMap.size();
    }
    bool empty() const
    {
        std::shared_lock lock(mMutex);
        return mMap.empty();
    }
    map_type snapshot() const
    {
        std::shared_lock lock(mMutex);
        return mMap;
    }
    operator map_type() const { return snapshot(); }

    // The value of the key, inserting a default value for a missing key.
    Value operator[](const Key& key)
    {
        std::unique_lock lock(mMutex);
        return mMap[key];
    }
    // Inserts or replaces.
    void set(const Key& key, Value value)
    {
        std::unique_lock lock(mMutex);
        mMap[key] = std::move(value);
    }
    // Inserts only when the key is missing; true when it was inserted.
    bool insert(std::pair<Key, Value> entry)
    {
        std::unique_lock lock(mMutex);
        return mMap.insert(std::move(entry)).second;
    }
    // Replaces the value only when the key exists; true when it was replaced.
    bool replace(const Key& key, Value value)
    {
        std::unique_lock lock(mMutex);
        const auto it = mMap.find(key);
        if (it == mMap.end())
            return false;
        it->second = std::move(value);
        return true;
    }
    void assign(map_type entries)
    {
        std::unique_lock lock(mMutex);
        mMap = std::move(entries);
    }
    // Takes all entries out, leaving the map empty.
    map_type take()
    {
        std::unique_lock lock(mMutex);
        map_type out;
        out.swap(mMap);
        return out;
    }
    void clear()
    {
        std::unique_lock lock(mMutex);
        mMap.clear();
    }

private:
    mutable std::shared_mutex mMutex;
    map_type mMap;
};
