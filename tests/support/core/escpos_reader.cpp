/*
 * Walks a printer's byte stream once from front to back and gathers lines, QR payloads and counts
 * of cuts, feeds and drawer pulses into a job. Text bytes pile up until a line ends, while
 * alignment, bold, size and code page persist from command to command. Each step handles one byte
 * or one command and moves the position past it. An unknown sequence sets the error, which ends
 * the loop but keeps what was read until then.
 */
#include "support/core/escpos_reader.h"

#include <bit>
#include <memory>
#include <unicode/ucnv.h>

namespace {

QString decoded(const QByteArray& bytes, int table)
{
    UErrorCode status = U_ZERO_ERROR;
    // Any table other than the cp437 one is read as ibm-858. If opening fails, ICU does nothing in
    // the next call given the same status, and the result is the undecodable marker.
    const std::unique_ptr<UConverter, void (*)(UConverter*)> converter(
        ucnv_open(table == EscPosWriter::tableNumber(EscPosCodePage::cp437) ? "ibm-437" : "ibm-858", &status),
        ucnv_close);
    std::u16string text(bytes.size() * 2 + 2, u'\0');
    const int length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int(text.size()),
                                     bytes.constData(), int(bytes.size()), &status);
    return U_FAILURE(status) ? QStringLiteral("<undecodable>") : QString::fromUtf16(text.data(), length);
}

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    EscPosJob read()
    {
        while (m_at < m_bytes.size() && m_job.error.isEmpty())
            step();
        // Text without a closing newline still becomes a line.
        if (!m_text.isEmpty())
            endLine();
        return m_job;
    }

private:
    bool has(qsizetype count) const { return m_at + count <= m_bytes.size(); }
    uchar at(qsizetype offset) const { return uchar(m_bytes[m_at + offset]); }
    void fail(const QString& what) { m_job.error = what + QStringLiteral(" at byte %1").arg(m_at); }
    void endLine()
    {
        // Style and code page are those in force when the line ends, not when its first byte came.
        m_job.lines.push_back({decoded(m_text, m_job.codePageTable), m_alignment, m_bold, m_double, {}});
        m_text.clear();
    }

    void step()
    {
        const uchar byte = at(0);
        if (byte == '\n') {
            endLine();
            ++m_at;
        } else if (byte == 0x1B && has(2)) {
            escape();
        } else if (byte == 0x1D && has(2)) {
            group();
        } else if (byte == 0x10 && has(3) && at(1) == 0x04) {
            m_at += 3; // DLE EOT n: a status query, nothing on paper
        } else if (byte >= 0x20) {
            // Kept as raw bytes, since decoding waits for the end of the line.
            m_text.append(char(byte));
            ++m_at;
        } else {
            fail(QStringLiteral("control byte %1").arg(byte));
        }
    }

    void escape()
    {
        switch (at(1)) {
        case '@':
            m_alignment = EscPosAlignment::left;
            m_bold = m_double = false;
            m_at += 2;
            return;
        case 't':
            m_job.codePageTable = at(2);
            break;
        case 'a':
            m_alignment = EscPosAlignment(at(2));
            break;
        case 'E':
            m_bold = at(2) != 0;
            break;
        case 'd':
            m_job.fedLines += at(2);
            break;
        case 'p':
            ++m_job.drawerPulses;
            // ESC p has three parameter bytes, five in all; the commands that break out of the
            // switch have one, three in all.
            m_at += 5;
            return;
        default:
            fail(QStringLiteral("ESC %1").arg(at(1)));
            return;
        }
        m_at += 3;
    }

    void group()
    {
        switch (at(1)) {
        case '!':
            m_double = at(2) != 0;
            m_at += 3;
            return;
        case 'V':
            ++m_job.cuts;
            // Modes from 65 up carry an extra feed byte.
            m_at += at(2) >= 65 ? 4 : 3;
            return;
        case '(': {
            // The length is low byte first and counts what follows the five header bytes. A
            // payload of "ABC" has length 6, as three bytes stand before it: the data starts at
            // offset 8 and the position moves on by 11.
            const int length = at(3) | (at(4) << 8);
            if (at(6) == 'P')
                m_job.qrPayloads.push_back(m_bytes.mid(m_at + 8, length - 3));
            m_at += 5 + length;
            return;
        }
        case 'v': {
            const int rowBytes = at(4) | (at(5) << 8);
            const int rows = at(6) | (at(7) << 8);
            // Pending text is closed first, so it stands above the image as a line of its own.
            if (!m_text.isEmpty())
                endLine();
            // Width comes in bytes of eight dots, so 48 bytes are 384 dots, and each set bit is a
            // black one. `mid` stops at the end of the input, and the position advances by the
            // bytes really taken.
            const QByteArray dots = m_bytes.mid(m_at + 8, qsizetype(rowBytes) * rows);
            int black = 0;
            for (const char byte : dots)
                black += std::popcount(uchar(byte));
            m_job.lines.push_back({{}, m_alignment, m_bold, m_double, QSize(rowBytes * 8, rows), black});
            m_at += 8 + dots.size();
            return;
        }
        default:
            fail(QStringLiteral("GS %1").arg(at(1)));
        }
    }

    // A reference, so the bytes must outlive the reader; `readEscPos` uses it up within one
    // expression.
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    EscPosJob m_job;
    QByteArray m_text;
    EscPosAlignment m_alignment = EscPosAlignment::left;
    bool m_bold = false;
    bool m_double = false;
};

} // namespace

EscPosJob readEscPos(const QByteArray& bytes)
{
    return Reader(bytes).read();
}
