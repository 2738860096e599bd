#pragma once
// A long JSON reply that goes out while it is written. Nothing is sent until a part's worth is
// written, so a refusal or a short reply is still one whole reply with its length; past that the
// head goes out, then each part as it fills, and a failure later cuts the connection. Where the
// handler cannot answer early, or the client cannot take parts (HTTP/1.0), the reply is whole.
#include "api.h"
#include "json_text.h"

#include <optional>

namespace kestrova {

class StreamedReply {
public:
    explicit StreamedReply(const Ctx& ctx);
    JsonText& text() { return m_out; }
    // The reply to return: the whole text when nothing went out yet. Once parts went out, the
    // rest goes as the last one, and what is returned goes nowhere: the head answered the request.
    HttpResponse finish();

private:
    QByteArray send(QByteArray part); // a buffer for the next part

    HttpReply m_early;
    JsonText m_out;
    std::optional<HttpBodyWriter> m_writer;
};

} // namespace kestrova
