#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

// A type that names its own instance for the run: `static std::unique_ptr<T> createDefault();` (or a
// shared_ptr, for an instance the registry must not destroy: see `unownedInstance`).
template <typename T>
concept HasDefault = requires {
    { T::createDefault() } -> std::convertible_to<std::shared_ptr<T>>;
};

// An instance the registry hands out but never destroys: it lives until exit, or its owner (the
// application object, say) deletes it.
template <typename T>
std::shared_ptr<T> unownedInstance(T* instance)
{
    return std::shared_ptr<T>(instance, [](T*) {});
}

// The process-wide service registry, the one way to reach a single instance: each type has one
// instance, made on its first lookup by the factory registered for it, else by its own
// `createDefault()`. Lookups are safe from any thread.
class Locator {
public:
    template <typename T>
    void registerLazySingleton(std::function<std::unique_ptr<T>()> factory)
    {
        const std::lock_guard lock(m_mutex);
        m_entries[typeid(T)] = Entry{[factory] { return std::shared_ptr<void>(factory()); }, nullptr};
    }

    // The instance of T; throws when T is neither registered nor has a default.
    template <typename T>
    T& get()
    {
        if (T* instance = find<T>())
            return *instance;
        throw std::logic_error(std::string("not registered: ") + typeid(T).name());
    }

    // The instance of T, or null when T is neither registered nor has a default.
    template <typename T>
    T* find()
    {
        const std::lock_guard lock(m_mutex);
        Entry* entry = entryOf<T>();
        if (!entry)
            return nullptr;
        if (!entry->instance && entry->factory)
            entry->instance = entry->factory(); // the factory may look up other types
        return static_cast<T*>(entry->instance.get());
    }

    // Puts `instance` in place of T's (tests put recorders there); null drops it, so the next lookup
    // makes a fresh one the usual way.
    template <typename T>
    void replace(std::shared_ptr<T> instance)
    {
        const std::lock_guard lock(m_mutex);
        Entry& entry = m_entries[typeid(T)];
        if (!entry.factory)
            entry.factory = defaultFactory<T>();
        entry.instance = std::move(instance);
    }

private:
    using Factory = std::function<std::shared_ptr<void>()>;
    struct Entry {
        Factory factory;
        std::shared_ptr<void> instance;
    };

    template <typename T>
    static Factory defaultFactory()
    {
        if constexpr (HasDefault<T>)
            return [] { return std::shared_ptr<void>(std::shared_ptr<T>(T::createDefault())); };
        else
            return {};
    }

    // T's entry, added on its first lookup when T has a default; null when it has none.
    template <typename T>
    Entry* entryOf()
    {
        auto found = m_entries.find(typeid(T));
        if (found == m_entries.end()) {
            if (!HasDefault<T>)
                return nullptr;
            found = m_entries.emplace(typeid(T), Entry{defaultFactory<T>(), nullptr}).first;
        }
        return &found->second; // stays in place when later entries are added
    }

    std::recursive_mutex m_mutex;
    std::unordered_map<std::type_index, Entry> m_entries;
};

extern Locator locator;

// Registers the services of the run (GlobalServices); called once at start-up.
void setupLocator();
