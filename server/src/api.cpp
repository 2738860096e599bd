// The settings of the running server and the JSON replies every endpoint sends.
#include "api.h"

namespace kestrova {

namespace {
// No lock guards this, so setSettings has to run before other threads start reading it.
ServerSettings g_settings;
} // namespace

const ServerSettings& settings()
{
    return g_settings;
}
void setSettings(const ServerSettings& chosen)
{
    g_settings = chosen;
}

HttpResponse reply(int status, const json& body)
{
    // Bytes that are not valid UTF-8 become the replacement character; the strict default would
    // throw while the reply is written.
    return replyText(status, QByteArray::fromStdString(body.dump(-1, ' ', false, json::error_handler_t::replace)));
}

HttpResponse replyText(int status, QByteArray jsonText)
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(jsonText);
    response.addHeader("Cache-Control", "no-store");
    return response;
}

HttpResponse errorReply(int status, const QString& message, const json& details)
{
    json body{{"message", message.toStdString()}};
    // details has to be an object; a "message" key in it would replace the text set above.
    body.update(details);
    return reply(status, body);
}

} // namespace kestrova
