/*
 * Lays out a back button, a title and added actions in one row. Two optional modes change the
 * title: one sizes it from the window's height through an event filter on the window, the other
 * takes it out of the layout and places it by hand after each layout pass. Whether the back button
 * shows is decided anew at each show, from the navigator's depth and from whether a leading widget
 * took its place.
 */
#include "controls/top_bar.h"

#include "app/fonts.h"
#include "app/navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <algorithm>

namespace {
constexpr int titlePixelSize = 20; // every title's size, and the least a title that follows the window gets
} // namespace

TopBar::TopBar(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_back(new QToolButton)
    , m_title(new QLabel(title))
{
    setObjectName("topBar");
    setAttribute(Qt::WA_StyledBackground);
    m_layout->setContentsMargins(8, 8, 16, 8);
    m_back->setIcon(QIcon(QStringLiteral(":/assets/icons/arrow_back.svg")));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAutoRaise(true);
    m_back->setIconSize({24, 24});
    // The navigator is looked up at the click; without one the click does nothing.
    connect(m_back, &QToolButton::clicked, this, [] {
        if (Navigator* stack = Navigator::of())
            stack->back();
    });
    m_title->setStyleSheet(QStringLiteral("color: black; font-size: %1px; font-weight: 700;").arg(titlePixelSize));
    m_title->setAccessibleName(title);
    m_layout->addWidget(m_back);
    // The title's stretch takes the spare width and so pushes the actions to the right edge.
    m_layout->addWidget(m_title, 1);
}

void TopBar::setTitle(const QString& title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

void TopBar::setLeading(QWidget* widget)
{
    // The flag keeps showEvent from bringing the back button out again.
    m_hasLeading = true;
    m_back->hide();
    m_layout->insertWidget(0, widget);
}

void TopBar::addAction(QWidget* widget)
{
    m_layout->addWidget(widget);
}

void TopBar::setTitleSizeFromWindowHeight(int divisor)
{
    m_titleHeightDivisor = divisor;
    _fitTitle();
}

void TopBar::centreTitle()
{
    m_titleCentred = true;
    m_layout->removeWidget(m_title); // placed by hand; it stays a child of the bar
    // Takes over the title's stretch, so the actions stay at the right.
    m_layout->insertStretch(1, 1);
    m_title->setAlignment(Qt::AlignCenter);
    _placeCentredTitle();
}

void TopBar::_placeCentredTitle()
{
    if (!m_titleCentred)
        return;
    // The room between the ends, mirrored so that the middle of the title is the middle of the bar.
    int left = 0;
    int right = width();
    for (int index = 0; index < m_layout->count(); ++index) {
        QWidget* item = m_layout->itemAt(index)->widget();
        // A stretch has no widget, and a hidden widget may still carry an old geometry; neither
        // takes up room.
        if (!item || item->isHidden())
            continue;
        const QRect area = item->geometry();
        // QRect::right() is the last pixel inside, hence the + 1 for the first free one.
        if (area.center().x() < width() / 2)
            left = std::max(left, area.right() + 1);
        else
            right = std::min(right, area.left());
    }
    // The narrower side sets both halves. In a bar 400 wide with a left end up to 48 and an action
    // from 340, it is min(152, 140) = 140, so the title runs from 60 and is 280 wide. Ends that
    // meet or pass the middle leave width 0.
    const int halfRoom = std::max(0, std::min(width() / 2 - left, right - width() / 2));
    m_title->setGeometry(width() / 2 - halfRoom, 0, 2 * halfRoom, height());
}

bool TopBar::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The layout has placed the ends by now (it sees these events first).
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        _placeCentredTitle();
    return handled;
}

void TopBar::_fitTitle()
{
    // Zero means the title keeps the fixed style from the constructor.
    if (m_titleHeightDivisor <= 0)
        return;
    // With divisor 40, a window 1000 high gives 25; one 600 high gives 15, which is raised to 20.
    const int size = std::max(titlePixelSize, window()->height() / m_titleHeightDivisor);
    const QString family = QStringLiteral("GilroyBold");
    m_title->setStyleSheet(QStringLiteral("color: black; font-family: %1; font-weight: %2; font-size: %3px;")
                               .arg(family)
                               .arg(appFontWeight(family))
                               .arg(size));
}

bool TopBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::Resize)
        _fitTitle();
    return QWidget::eventFilter(watched, event);
}

void TopBar::showEvent(QShowEvent* event)
{
    // Until the bar sits in its window, window() may be the bar itself or some other ancestor, so
    // the filter and the size are settled here.
    if (m_titleHeightDivisor > 0) {
        window()->installEventFilter(this); // once per window: installing again moves it to the front
        _fitTitle();
    }
    const Navigator* stack = Navigator::of();
    // A depth of 1 means there is no screen to go back to.
    m_back->setVisible(!m_hasLeading && stack && stack->depth() > 1);
    QWidget::showEvent(event);
}

#include "moc_top_bar.cpp"
