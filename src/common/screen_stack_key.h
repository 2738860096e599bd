#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

enum class NoticeKind { error, success, info, plain };

// What the window's screen stack offers to code that holds no screen of its own.
class ScreenStackContext {
public:
    virtual ~ScreenStackContext() = default;
    virtual void showNotice(NoticeKind kind, const QString& message) = 0;
};

// Identifies the window's screen stack; the stack attaches itself when it is built.
class ScreenStackKey {
public:
    template <typename Stack>
    void attach(Stack* stack)
    {
        m_object = stack;
        m_context = stack;
    }
    // The stack's context, or null when no stack is built (or it is gone).
    ScreenStackContext* currentContext() const { return m_object ? m_context : nullptr; }
    QObject* currentStack() const { return m_object; }

private:
    QPointer<QObject> m_object;
    ScreenStackContext* m_context = nullptr;
};
