/*
 * Checks a typed PIN and carries the PIN operations to the web service. pinNumber turns the text
 * into the number that the PinService methods take; they do not check its range again. The two
 * questions read a required boolean from the reply, while setting, changing and deleting ignore
 * the reply's body and report failure only by throwing.
 */
#include "services/pin_service.h"

#include "models/json_reader.h"
#include "services/api_v1/api_v1_service.h"

namespace {

// {key: pin}; no brace lists inside the coroutines, which GCC 12 miscompiles.
api::json pinBody(const char* key, qint64 pin)
{
    api::json body = api::json::object();
    body[key] = pin;
    return body;
}

bool requireBool(const api::json& body, const char* key)
{
    // An absent boolean is an error and not false, so an unreadable reply is never taken for "no
    // PIN" or "wrong PIN".
    const std::optional<bool> value = models::optionalBool(models::requireObject(body, "reply"), key);
    if (!value)
        throw models::ReadError(std::string(key) + " must be true or false");
    return *value;
}

} // namespace

std::optional<qint64> pinNumber(const QString& typed)
{
    const QString pin = typed.trimmed();
    // Length is tested on the text because the number drops leading zeros: " 012345 " passes and
    // gives 12345.
    if (pin.size() != 6)
        return std::nullopt;
    for (const QChar c : pin) {
        // Only ASCII digits pass, which also rules out signs and other scripts' digits.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return pin.toLongLong();
}

QCoro::Task<bool> PinService::pinStatus()
{
    const api::Reply reply = co_await ApiV1Service().getRequest(QStringLiteral("/pinstatus"));
    // The bare boolean has to be handled first, since requireBool accepts nothing but an object.
    if (reply.body.is_boolean())
        co_return reply.body.get<bool>();
    co_return requireBool(reply.body, "status");
}

QCoro::Task<bool> PinService::verifyPin(qint64 pin)
{
    const api::Reply reply = co_await ApiV1Service().postRequest(QStringLiteral("/verifypin"), pinBody("pin", pin));
    co_return requireBool(reply.body, "success");
}

QCoro::Task<> PinService::setPin(qint64 pin)
{
    co_await ApiV1Service().postRequest(QStringLiteral("/getpin"), pinBody("pin", pin));
}

QCoro::Task<> PinService::changePin(qint64 oldPin, qint64 newPin)
{
    api::json body = pinBody("newPin", newPin);
    body["oldPin"] = oldPin;
    co_await ApiV1Service().postRequest(QStringLiteral("/editpin"), std::move(body));
}

QCoro::Task<> PinService::deletePin(qint64 pin)
{
    co_await ApiV1Service().postRequest(QStringLiteral("/deletepin"), pinBody("pin", pin));
}
