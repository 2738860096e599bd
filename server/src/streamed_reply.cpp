#include "streamed_reply.h"

namespace kestrova {

namespace {

// The parts this thread sent, kept to be written again once their sending is done, so that the
// pages of a long reply are not mapped afresh for every part (at most 32: 8 MB a thread).
QList<QByteArray>& sentParts()
{
    thread_local QList<QByteArray> parts;
    return parts;
}

QByteArray reusedBuffer()
{
    QList<QByteArray>& parts = sentParts();
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (parts[i].isDetached()) // the socket let go of it
            return parts.takeAt(i);
    return {};
}

} // namespace

StreamedReply::StreamedReply(const Ctx& ctx) : m_early(ctx.early)
{
    if (m_early && !ctx.req.http10)
        m_out.spillTo(settings().replyPartBytes, [this](QByteArray part) { return send(std::move(part)); });
}

QByteArray StreamedReply::send(QByteArray part)
{
    if (!m_writer) {
        m_writer.emplace();
        HttpResponse head = replyText(200, {});
        head.parts = m_writer->reader();
        m_early(std::move(head));
    }
    if (sentParts().size() < 32)
        sentParts().append(part);
    if (!m_writer->write(std::move(part)))
        fail(503, QStringLiteral("The connection closed before the reply was sent"));
    return reusedBuffer();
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
