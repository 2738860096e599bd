#include "controls/focus_ring.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <optional>

namespace {

const QString ringName = QStringLiteral("focusRing");
constexpr int ringWidth = 2 * focus_ring::bandWidth;

// The part of `outer` within `width` of its edges.
QRegion frame(const QRect& outer, int width)
{
    return QRegion(outer).subtracted(QRegion(outer.adjusted(width, width, -width, -width)));
}

// The ring of one window: a child of the window above all its other children.
class RingOverlay : public QWidget {
public:
    explicit RingOverlay(QWidget* window) : QWidget(window)
    {
        setObjectName(ringName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    // Shows the ring along the inside of `area`, in the window's coordinates.
    void surround(const QRect& area)
    {
        if (geometry() != area) {
            setGeometry(area);
            setMask(frame(rect(), ringWidth));
        }
        if (!isTopmost())
            raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int band = focus_ring::bandWidth;
        for (const QRect& part : frame(rect(), band))
            painter.fillRect(part, focus_ring::darkBand);
        for (const QRect& part : frame(rect().adjusted(band, band, -band, -band), band))
            painter.fillRect(part, focus_ring::lightBand);
    }

private:
    bool isTopmost() const
    {
        const QObjectList& siblings = parentWidget()->children();
        for (auto sibling = siblings.crbegin(); sibling != siblings.crend(); ++sibling)
            if ((*sibling)->isWidgetType())
                return *sibling == this;
        return false;
    }
};

RingOverlay* ringOf(QWidget* window)
{
    auto* ring = dynamic_cast<RingOverlay*>(window->findChild<QWidget*>(ringName, Qt::FindDirectChildrenOnly));
    return ring ? ring : new RingOverlay(window);
}

bool isViewport(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// The ring around `box` (window coordinates): the part of the box that `clip` and the widgets around it
// show, widened by the ring as far as the window and the scrolled areas around allow; none when nothing
// of the box shows.
std::optional<QRect> ringAround(const QRect& box, QWidget* clip, QWidget* window)
{
    QRect shown = box & window->rect();
    QRect room = window->rect();
    for (QWidget* around = clip; around && around != window; around = around->parentWidget()) {
        const QRect aroundBox(around->mapTo(window, QPoint()), around->size());
        shown &= aroundBox;
        if (isViewport(around))
            room &= aroundBox;
    }
    const QRect area = shown.adjusted(-ringWidth, -ringWidth, ringWidth, ringWidth) & room;
    if (shown.isEmpty() || area.width() <= 2 * ringWidth || area.height() <= 2 * ringWidth)
        return std::nullopt;
    return area;
}

// Where the ring of `target` goes in its window: around a view's current item while it is in sight,
// else around the widget.
std::optional<QRect> ringArea(QWidget& target)
{
    QWidget* window = target.window();
    const Qt::WindowType kind = window->windowType();
    if (&target == window || !target.isVisible() || kind == Qt::Popup || kind == Qt::ToolTip)
        return std::nullopt;
    if (auto* view = qobject_cast<QAbstractItemView*>(&target); view && view->currentIndex().isValid()) {
        QWidget* viewport = view->viewport();
        const QRect item = view->visualRect(view->currentIndex());
        const std::optional<QRect> itemRing
            = ringAround(QRect(viewport->mapTo(window, item.topLeft()), item.size()), viewport, window);
        if (itemRing)
            return itemRing;
    }
    return ringAround(QRect(target.mapTo(window, QPoint()), target.size()), target.parentWidget(), window);
}

// Follows the focus widget and everything that moves it on screen, and places the ring a moment later
// (once per burst of events).
class FocusRingKeeper : public QObject {
public:
    explicit FocusRingKeeper(QApplication& app) : QObject(&app)
    {
        connect(&app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            m_target = now;
            placeSoon();
        });
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_target && watched->isWidgetType() && movesTarget(static_cast<QWidget*>(watched), event->type()))
            placeSoon();
        return false;
    }

private:
    bool movesTarget(QWidget* widget, QEvent::Type type) const
    {
        switch (type) {
        case QEvent::Paint: // a view's current item moved, or its rows scrolled or changed
            return widget == m_target || widget->parentWidget() == m_target;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            return widget == m_target || widget->isAncestorOf(m_target);
        default:
            return false;
        }
    }

    void placeSoon()
    {
        if (m_placing)
            return;
        m_placing = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_placing = false;
                place();
            },
            Qt::QueuedConnection);
    }

    void place()
    {
        const std::optional<QRect> area = m_target ? ringArea(*m_target) : std::nullopt;
        RingOverlay* ring = area ? ringOf(m_target->window()) : nullptr;
        if (m_shown && m_shown != ring)
            m_shown->hide();
        m_shown = ring;
        if (ring)
            ring->surround(*area);
    }

    QPointer<QWidget> m_target;
    QPointer<RingOverlay> m_shown;
    bool m_placing = false;
};

} // namespace

void installFocusRing(QApplication& app)
{
    new FocusRingKeeper(app);
}
