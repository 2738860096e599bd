#pragma once
#include <functional>
#include <map>
#include <memory>

// Holds a current state and publishes each new state to its listeners. After close() nothing more
// is published. `liveness()` expires with the holder: a coroutine keeps it across each co_await.
template <typename State>
class StateHolder {
public:
    using Listener = std::function<void(const State&)>;

    explicit StateHolder(State initial) : m_state(std::move(initial)) {}
    virtual ~StateHolder() = default;
    StateHolder(const StateHolder&) = delete;
    StateHolder& operator=(const StateHolder&) = delete;

    const State& state() const { return m_state; }

    int listen(Listener listener)
    {
        m_listeners.emplace(++m_lastId, std::move(listener));
        return m_lastId;
    }
    void unlisten(int id) { m_listeners.erase(id); }

    void close()
    {
        m_closed = true;
        m_listeners.clear();
    }
    bool isClosed() const { return m_closed; }

    std::weak_ptr<const bool> liveness() const { return m_life; }

protected:
    void publish(State state)
    {
        if (m_closed)
            return;
        m_state = std::move(state);
        const auto listeners = m_listeners; // a listener may unlisten or close
        for (const auto& [id, listener] : listeners) {
            if (m_closed)
                return;
            listener(m_state);
        }
    }

private:
    State m_state;
    std::map<int, Listener> m_listeners;
    int m_lastId = 0;
    bool m_closed = false;
    std::shared_ptr<const bool> m_life = std::make_shared<const bool>(true);
};
