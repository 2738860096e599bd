/*
 * Collects the commands of one ESC/POS job in a byte buffer, in the order of the calls. Each
 * command also updates the writer's own record of alignment, weight and size, because text the
 * code page cannot hold is drawn as an image that has to look like the printer's text at that
 * point. line() decides between the two ways: encode() first, then _textAsImage() and raster()
 * when encoding fails. initialise() belongs at the start of a job, as it resets both the printer
 * and that record.
 */
#include "documents/escpos_writer.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <string>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace {

constexpr char esc = 0x1B;
constexpr char gs = 0x1D;
constexpr int textDotHeight = 24; // the printer's own font A is 24 dots high

// Each code page other than cp437 is taken as ibm-858 here and as 19 in tableNumber; a new enum
// value needs its own branch in both, or the bytes and the printer's table no longer match.
const char* icuName(EscPosCodePage codePage)
{
    return codePage == EscPosCodePage::cp437 ? "ibm-437" : "ibm-858";
}

using CodePageConverter = std::unique_ptr<UConverter, void (*)(UConverter*)>;

// The pointer closes the converter on every way out. When opening fails it is null and `status`
// holds the error.
CodePageConverter codePageConverter(EscPosCodePage codePage, UErrorCode& status)
{
    return CodePageConverter(ucnv_open(icuName(codePage), &status), ucnv_close);
}

// The low byte goes first: 576 (0x0240) becomes 0x40, 0x02.
QByteArray littleEndian16(int value)
{
    return QByteArray().append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

} // namespace

EscPosWriter::EscPosWriter(int dotWidth, EscPosCodePage codePage) : m_dotWidth(dotWidth), m_codePage(codePage) {}

int EscPosWriter::tableNumber(EscPosCodePage codePage)
{
    return codePage == EscPosCodePage::cp437 ? 0 : 19;
}

std::optional<QByteArray> EscPosWriter::encode(const QString& text, EscPosCodePage codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    const CodePageConverter converter = codePageConverter(codePage, status);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU would by default put a substitute in place of a character it cannot convert. Stopping
    // makes the conversion fail instead, which is what sends the line to the raster path.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    QByteArray bytes(text.size() * 2 + 8, '\0');
    const int written = ucnv_fromUChars(converter.get(), bytes.data(), int(bytes.size()),
                                        reinterpret_cast<const UChar*>(text.utf16()), int(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    bytes.truncate(written);
    // Control characters would be commands to the printer.
    if (std::any_of(bytes.begin(), bytes.end(), [](char byte) { return (unsigned char)byte < 0x20; }))
        return std::nullopt;
    return bytes;
}

// A converter that does not open also ends in an empty text, as ICU calls do nothing once `status`
// holds an error.
QString EscPosWriter::decode(const QByteArray& bytes, EscPosCodePage codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    const CodePageConverter converter = codePageConverter(codePage, status);
    std::u16string text(bytes.size() + 2, u'\0'); // one unit a byte in these tables
    const int length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int(text.size()),
                                     bytes.constData(), int(bytes.size()), &status);
    return U_FAILURE(status) ? QString() : QString::fromUtf16(text.data(), length);
}

EscPosWriter& EscPosWriter::initialise()
{
    m_bytes.append(esc).append('@');
    // The code page is chosen after ESC @, which would otherwise reset it.
    m_bytes.append(esc).append('t').append(char(tableNumber(m_codePage)));
    m_alignment = EscPosAlignment::left;
    m_bold = false;
    m_doubleSize = false;
    return *this;
}

EscPosWriter& EscPosWriter::align(EscPosAlignment alignment)
{
    m_alignment = alignment;
    // The enum's value is sent as the command's parameter (left 0, centre 1, right 2), so the
    // order of its values must stay.
    m_bytes.append(esc).append('a').append(char(alignment));
    return *this;
}

EscPosWriter& EscPosWriter::bold(bool on)
{
    m_bold = on;
    m_bytes.append(esc).append('E').append(char(on ? 1 : 0));
    return *this;
}

EscPosWriter& EscPosWriter::doubleSize(bool on)
{
    m_doubleSize = on;
    // The two halves of 0x11 double the width and the height.
    m_bytes.append(gs).append('!').append(char(on ? 0x11 : 0x00));
    return *this;
}

EscPosWriter& EscPosWriter::line(const QString& text)
{
    // One character without a place in the code page turns the whole line into an image, and so
    // does a control character such as a tab.
    if (const std::optional<QByteArray> encoded = encode(text, m_codePage)) {
        m_bytes.append(*encoded).append('\n');
        return *this;
    }
    return raster(_textAsImage(text));
}

EscPosWriter& EscPosWriter::feed(int lines)
{
    // The count is a single byte; unclamped, 300 would wrap round to 44.
    m_bytes.append(esc).append('d').append(char(std::clamp(lines, 0, 255)));
    return *this;
}

EscPosWriter& EscPosWriter::cut()
{
    m_bytes.append(gs).append('V').append(char(66)).append(char(0));
    return *this;
}

EscPosWriter& EscPosWriter::drawerPulse()
{
    // Pin 2, then the on and off times in steps of 2 ms: 50 ms and 500 ms.
    m_bytes.append(esc).append('p').append(char(0)).append(char(25)).append(char(250));
    return *this;
}

EscPosWriter& EscPosWriter::qrCode(const QByteArray& payload)
{
    // The length counts the two bytes '1' and `code` as well as the parameters: a 40-byte payload
    // has 41 parameter bytes with its leading '0', so 43 is sent.
    const auto function = [this](char code, const QByteArray& parameters) {
        m_bytes.append(gs).append('(').append('k').append(littleEndian16(int(parameters.size()) + 2));
        m_bytes.append('1').append(code).append(parameters);
    };
    function('A', QByteArray().append(char(50)).append(char(0))); // model 2
    function('C', QByteArray(1, char(6))); // module size in dots
    function('E', QByteArray(1, char(49))); // error correction M
    // The data must be stored before the print command, which prints what the printer has stored.
    function('P', QByteArray(1, '0') + payload); // store the data
    function('Q', QByteArray(1, '0')); // print it
    return *this;
}

EscPosWriter& EscPosWriter::raster(const QImage& image)
{
    // Wider images shrink to the dot width with their proportions kept; narrower ones are not
    // enlarged.
    const QImage grey = image.width() > m_dotWidth ? image.scaledToWidth(m_dotWidth, Qt::SmoothTransformation)
                                                   : image;
    const QImage picture = grey.convertToFormat(QImage::Format_Grayscale8);
    // Eight dots a byte, rounded up: 384 dots take 48 bytes, 385 take 49.
    const int rowBytes = (picture.width() + 7) / 8;
    m_bytes.append(gs).append('v').append('0').append(char(0));
    m_bytes.append(littleEndian16(rowBytes)).append(littleEndian16(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        // Rows are fetched one by one because QImage pads its scan lines, so the pixels do not lie
        // end to end.
        const uchar* row = picture.constScanLine(y);
        for (int byte = 0; byte < rowBytes; ++byte) {
            uchar bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = byte * 8 + bit;
                // The leftmost dot is the highest bit. Places past the right edge stay white,
                // which fills up the last byte of a row.
                if (x < picture.width() && row[x] < 128)
                    bits |= uchar(0x80 >> bit);
            }
            m_bytes.append(char(bits));
        }
    }
    return *this;
}

// One line of text drawn the way the printer would print it: its alignment, weight and size.
QImage EscPosWriter::_textAsImage(const QString& text) const
{
    const int height = textDotHeight * (m_doubleSize ? 2 : 1);
    // The image spans the full dot width, so the alignment can be applied inside it and raster()
    // has nothing to scale.
    QImage image(m_dotWidth, height, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font;
    // Five sixths of the line height: 20 pixels in a 24-dot line, 40 in a double-size one.
    font.setPixelSize(height * 5 / 6);
    font.setBold(m_bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const Qt::Alignment horizontal = m_alignment == EscPosAlignment::centre ? Qt::AlignHCenter
        : m_alignment == EscPosAlignment::right                            ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
    painter.drawText(image.rect(), int(horizontal | Qt::AlignVCenter), text);
    return image;
}
