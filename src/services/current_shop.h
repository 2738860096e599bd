#pragma once
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// The shop signed in on this till, as far as it is known: announced when the signed-in user has
// been read, and at sign-out. One for the run (`locator.get<CurrentShop>()`).
class CurrentShop : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<CurrentShop> createDefault();

    void signedIn(const QString& email) { Q_EMIT shopSignedIn(email); }
    void signedOut()
    {
        m_stateCode.reset();
        Q_EMIT shopSignedOut();
    }

    // The shop's state (two digits), as the signed-in user last read gave it; none until then, or
    // when the shop has none.
    const std::optional<QString>& stateCode() const { return m_stateCode; }
    void setStateCode(std::optional<QString> code) { m_stateCode = std::move(code); }

Q_SIGNALS:
    void shopSignedIn(const QString& email);
    void shopSignedOut();

private:
    std::optional<QString> m_stateCode;
};
