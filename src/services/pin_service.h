#pragma once
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The PIN a user typed as the number sent to the web service: six digits after trimming,
// else nothing (such a PIN is never sent).
std::optional<qint64> pinNumber(const QString& typed);

// The shop's PIN lock. Every operation fails with the request failure after the error hook's notice.
class PinService {
public:
    // GET "/pinstatus": a bare boolean or {"status": boolean}.
    QCoro::Task<bool> pinStatus();
    // POST "/verifypin"; the reply's "success".
    QCoro::Task<bool> verifyPin(qint64 pin);
    // POST "/getpin".
    QCoro::Task<> setPin(qint64 pin);
    // POST "/editpin".
    QCoro::Task<> changePin(qint64 oldPin, qint64 newPin);
    // POST "/deletepin".
    QCoro::Task<> deletePin(qint64 pin);
};
