/*
 * Renders an SVG resource into a pixmap of a single colour; icon wraps that result and turns a
 * null pixmap into an empty icon.
 */
#include "controls/custom_icons.h"
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace CustomIcons {

QPixmap pixmap(char32_t codePoint, const QColor& color, int size)
{
    // Four hex digits, padded with zeros: 0xE801 gives :/assets/icons/e801.svg.
    const QString path = QStringLiteral(":/assets/icons/%1.svg").arg(quint32(codePoint), 4, 16, QLatin1Char('0'));
    if (size <= 0 || !QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Size 24 at ratio 2 renders 48 pixels a side; setting the ratio on the result makes it
    // display at 24 again.
    const int side = qRound(size * ratio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // SourceIn keeps the alpha of the drawn glyph and replaces its colours, so the SVG's own
    // colours do not matter.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(ratio);
    return result;
}

QIcon icon(char32_t codePoint, const QColor& color, int size)
{
    const QPixmap glyph = pixmap(codePoint, color, size);
    return glyph.isNull() ? QIcon() : QIcon(glyph);
}

} // namespace CustomIcons
