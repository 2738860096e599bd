#pragma once
#include <functional>
#include <map>
#include <memory>

// Holds a feature's current state and publishes each new state to its listeners.
// After close() nothing more is published. A coroutine of a holder keeps `liveness()` across
// each co_await and returns when it has expired: the holder may be gone by then.
// A holder that publishes an error state has shown its one notice (api::showFailure): screens
// draw error states, they never show a second notice for them.
template <typename State>
class Cubit {
public:
    using Listener = std::function<void(const State&)>;

    explicit Cubit(State initial) : m_state(std::move(initial)) {}
    virtual ~Cubit() = default;
    Cubit(const Cubit&) = delete;
    Cubit& operator=(const Cubit&) = delete;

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
