/*
 * Shows one picture from a stored address, a picked file or a placeholder, and reports clicks and
 * keys through one signal. setPicture settles the source, load fetches it, and showImage keeps the
 * image and requests a repaint. Stored pictures come from the image cache, whose loaded signal
 * leads back to showImage for pictures that arrive later.
 */
#include "controls/picture_area.h"

#include "app/theme.h"
#include "common/locator.h"
#include "platform/network_image_cache.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {
const QString placeholderAsset = QStringLiteral(":/assets/images/image_placeholder.png");
constexpr int badgeSize = 32;
} // namespace

PictureArea::PictureArea(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Add Image"));
    connect(&locator.get<NetworkImageCache>(), &NetworkImageCache::loaded, this, [this](const QUrl& url) {
        // The cache also announces other addresses, including one this area has since replaced, so
        // only the address now shown is taken.
        if (m_shown == Shown::stored && url == QUrl(m_source))
            showImage(locator.get<NetworkImageCache>().image(url));
    });
    // m_source is still empty here and differs from the placeholder path, so the early return in
    // setPicture is not taken and the placeholder gets loaded.
    setPicture(std::nullopt, std::nullopt);
}

void PictureArea::setPicture(const std::optional<QString>& imageUrl, const std::optional<QString>& pickedPath)
{
    Shown shown = Shown::placeholder;
    QString source = placeholderAsset;
    // A stored address wins over a picked file: to show a fresh pick, pass no address or "null".
    if (imageUrl && *imageUrl != QLatin1String("null")) {
        shown = Shown::stored;
        source = *imageUrl;
    } else if (pickedPath) {
        shown = Shown::picked;
        source = *pickedPath;
    }
    // Repeating the current source is free: neither the file nor the cache is read again.
    if (shown == m_shown && source == m_source)
        return;
    m_shown = shown;
    m_source = source;
    load();
}

void PictureArea::load()
{
    if (m_shown == Shown::stored)
        showImage(locator.get<NetworkImageCache>().image(QUrl(m_source))); // the placeholder until it arrives
    else
        showImage(m_shown == Shown::picked ? QImage(m_source) : QImage());
}

void PictureArea::showImage(const QImage& image)
{
    // This follows the image, not m_shown: while a stored picture loads, shown() already says
    // stored but the placeholder is drawn at its small size.
    m_fills = !image.isNull();
    m_picture = m_fills ? image : QImage(placeholderAsset);
    update();
}

QRect PictureArea::pictureRect() const
{
    // In a 320 by 160 area, a 1000 by 1000 picture scales to 160 by 160 and is centred with its
    // left edge at 80.
    QRect drawn(QPoint(0, 0), m_fills ? m_picture.size().scaled(size(), Qt::KeepAspectRatio) : QSize(80, 80));
    drawn.moveCenter(rect().center());
    return drawn;
}

void PictureArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(rect(), 10, 10);
    painter.setClipPath(corners);
    painter.fillRect(rect(), QColor(0xEE, 0xEE, 0xEE));
    painter.drawImage(pictureRect(), m_picture);
    // The rounded clip is for the ground and picture only; the focus frame runs along the edge and
    // would be cut by it.
    painter.setClipping(false);
    const QRect badge(6, 6, badgeSize, badgeSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::successGreen);
    painter.drawEllipse(badge);
    QSvgRenderer(QStringLiteral(":/assets/icons/edit.svg")).render(&painter, QRectF(badge).adjusted(7, 7, -7, -7));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme::accent, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

void PictureArea::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the area abandons the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void PictureArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT tapped();
    else
        QWidget::keyPressEvent(event);
}

#include "moc_picture_area.cpp"
