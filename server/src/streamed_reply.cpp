#include "streamed_reply.h"

namespace kestrova {

StreamedReply::StreamedReply(const Ctx& ctx) : m_early(ctx.early)
{
    if (m_early && !ctx.req.http10)
        m_out.spillTo(settings().replyPartBytes, [this](QByteArray part) { send(std::move(part)); });
}

void StreamedReply::send(QByteArray part)
{
    if (!m_writer) {
        m_writer.emplace();
        HttpResponse head = replyText(200, {});
        head.parts = m_writer->reader();
        m_early(std::move(head));
    }
    if (!m_writer->write(std::move(part)))
        fail(503, QStringLiteral("The connection closed before the reply was sent"));
}

HttpResponse StreamedReply::finish()
{
    if (!m_writer)
        return replyText(200, m_out.take());
    send(m_out.take());
    m_writer->end();
    return replyText(200, {});
}

} // namespace kestrova
