#pragma once
#include <QObject>
#include <QString>
#include <memory>

// The shop signed in on this till, as far as it is known: announced when the signed-in user has
// been read, and at sign-out. One for the run (`locator.get<CurrentShop>()`).
class CurrentShop : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<CurrentShop> createDefault();

    void signedIn(const QString& email) { Q_EMIT shopSignedIn(email); }
    void signedOut() { Q_EMIT shopSignedOut(); }

Q_SIGNALS:
    void shopSignedIn(const QString& email);
    void shopSignedOut();
};
