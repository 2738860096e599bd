#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

// The process-wide service registry: lazily created singletons, created by their factory on first lookup.
class Locator {
public:
    template <typename T>
    void registerLazySingleton(std::function<std::unique_ptr<T>()> factory)
    {
        m_entries[typeid(T)] = Entry{[factory] { return std::shared_ptr<void>(factory()); }, nullptr};
    }

    template <typename T>
    T& get()
    {
        const auto found = m_entries.find(typeid(T));
        if (found == m_entries.end())
            throw std::logic_error(std::string("not registered: ") + typeid(T).name());
        if (!found->second.instance)
            found->second.instance = found->second.factory();
        return *static_cast<T*>(found->second.instance.get());
    }

    template <typename T>
    bool isRegistered() const
    {
        return m_entries.contains(typeid(T));
    }

private:
    struct Entry {
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> instance;
    };
    std::unordered_map<std::type_index, Entry> m_entries;
};

extern Locator locator;

// Registers the services of the run (GlobalServices); called once at start-up.
void setupLocator();
