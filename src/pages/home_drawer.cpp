/*
 * Draws a side drawer over a page: a dimmed layer as large as the page with a panel that slides in
 * from the left. m_open is the state the rest hangs on; it changes as soon as opening or closing
 * begins, while the slide follows behind. It decides whether the drawer takes Escape and Tab and
 * whether the end of a slide hides the widget. The focus held before opening is given back on
 * closing.
 */
#include "pages/home_drawer.h"

#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/text_style.h"
#include "controls/claim_escape.h"
#include "controls/custom_icons.h"
#include "controls/elided_label.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int panelWidth = 304;

QPushButton* entry(char32_t icon, const QString& title, std::function<void()> action, QWidget* parent)
{
    auto* button = new QPushButton(CustomIcons::icon(icon, Qt::black, 24), title, parent);
    button->setAccessibleName(title);
    button->setFlat(true);
    button->setIconSize({24, 24});
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 12px 16px; border: none; font-size: 16px; }"
                       "QPushButton:hover, QPushButton:focus { background: #F0F0F0; }"));
    QObject::connect(button, &QPushButton::clicked, parent, [action = std::move(action)] {
        // An action may be left unset; calling an empty std::function would throw.
        if (action)
            action();
    });
    return button;
}

QFrame* divider(bool visible, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(visible ? QStringLiteral("background: #E0E0E0;") : QStringLiteral("background: transparent;"));
    return line;
}

} // namespace

// The actions are moved into the entries one by one, so the parameter must not be used after the
// list is built. The drawer filters its page's events to follow its size, and starts hidden.
HomeDrawer::HomeDrawer(const User& user, HomeDrawerActions actions, QWidget* page)
    : QWidget(page)
    , m_panel(new QWidget(this))
    , m_slide(new QPropertyAnimation(m_panel, "pos", this))
{
    m_panel->setObjectName("drawerPanel");
    m_panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel, so the white background does not spread to the widgets inside
    // it.
    m_panel->setStyleSheet(QStringLiteral("#drawerPanel { background: white; }"));

    auto* header = new QWidget(m_panel);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 24, 16, 16);
    auto* icon = new QLabel(header);
    icon->setPixmap(CustomIcons::pixmap(CustomIcons::business, Qt::black, 40));
    auto* name = new ElidedLabel(user.businessName.value_or(QString()), header);
    name->setObjectName("drawerBusinessName");
    // The size is worked out in whole numbers: 14 * 14 / 10 is 196 / 10, which gives 19.
    name->setFont(TextStyle{.size = 14 * 14 / 10, .weight = 700}.font());
    auto* email = new ElidedLabel(user.email.value_or(QString()), header);
    email->setObjectName("drawerEmail");
    headerLayout->addWidget(icon);
    headerLayout->addWidget(name);
    headerLayout->addWidget(email);

    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(divider(true, m_panel));
    m_entries
        = {entry(CustomIcons::security, QStringLiteral("Change Password"), std::move(actions.changePassword), m_panel),
           entry(CustomIcons::receipt, QStringLiteral("Printers"), [this] { _openPrinters(); }, m_panel),
           entry(CustomIcons::policy, QStringLiteral("Privacy Policy"), std::move(actions.privacyPolicy), m_panel),
           entry(CustomIcons::controlPoint, QStringLiteral("Terms and Conditions"),
                 std::move(actions.termsAndConditions), m_panel),
           entry(CustomIcons::logout, QStringLiteral("Logout"), std::move(actions.logout), m_panel)};
    for (QWidget* shown : m_entries) {
        // Transparent spacers go between entries only: five entries get four of them, and none
        // follows the divider under the header.
        if (shown != m_entries.front())
            column->addWidget(divider(false, m_panel));
        column->addWidget(shown);
    }
    column->addStretch();

    m_slide->setDuration(200);
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        // This signal comes at the end of both slides. Hiding only when m_open is false keeps the
        // drawer up after it slides in, and lets it finish sliding out before it vanishes.
        if (!m_open)
            hide();
    });
    page->installEventFilter(this);
    setGeometry(page->rect());
    hide();
}

void HomeDrawer::openDrawer()
{
    m_open = true;
    setGeometry(parentWidget()->rect());
    // The panel starts just outside the left edge, at x = -304, whatever position an earlier slide
    // left it in.
    m_panel->setGeometry(-panelWidth, 0, panelWidth, height());
    show();
    raise();
    // Remembered before the first entry takes the focus, since closeDrawer gives it back from
    // here.
    m_focusBefore = QApplication::focusWidget();
    m_entries.front()->setFocus();
    m_slide->stop();
    m_slide->setStartValue(m_panel->pos());
    m_slide->setEndValue(QPoint(0, 0));
    m_slide->start();
}

// The drawer stays under the Printers screen and closes once it is back.
void HomeDrawer::_openPrinters()
{
    Navigator* stack = Navigator::of();
    if (!stack)
        return;
    tasks::runFor(this, stack->push(QStringLiteral("/printers")), [this](const std::any&) { closeDrawer(); });
}

void HomeDrawer::closeDrawer()
{
    if (!m_open)
        return;
    // Cleared before the slide starts, so keys are no longer claimed while the panel moves out and
    // the end of the slide hides the drawer.
    m_open = false;
    if (m_focusBefore)
        m_focusBefore->setFocus();
    m_slide->stop();
    // Starting from the present position avoids a jump when closing interrupts opening: a panel at
    // x = -100 slides from there to -304.
    m_slide->setStartValue(m_panel->pos());
    m_slide->setEndValue(QPoint(-panelWidth, 0));
    m_slide->start();
}

bool HomeDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // Only the size is changed, so a slide in progress keeps its position.
        m_panel->resize(panelWidth, height());
    }
    return QWidget::eventFilter(watched, event);
}

// An open drawer takes Escape before the window's shortcuts do.
bool HomeDrawer::event(QEvent* event)
{
    // Keys are claimed only while open, so a closing drawer leaves Escape to the window.
    if (m_open && claimEscape(event))
        return true;
    return QWidget::event(event);
}

void HomeDrawer::keyPressEvent(QKeyEvent* event)
{
    if (m_open && event->matches(QKeySequence::Cancel))
        closeDrawer();
    else
        QWidget::keyPressEvent(event);
}

// Tab and Shift+Tab go round the entries of an open drawer and never reach the page under it.
bool HomeDrawer::focusNextPrevChild(bool next)
{
    if (!m_open)
        return QWidget::focusNextPrevChild(next);
    const qsizetype count = m_entries.size();
    const qsizetype at = m_entries.indexOf(QApplication::focusWidget());
    // Adding count - 1 steps back without going negative. With five entries, Tab on the last gives
    // (4 + 1) % 5 = 0 and Shift+Tab on the first gives (0 + 4) % 5 = 4. If the focus is on none of
    // them, Tab starts at the first and Shift+Tab at the last.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    m_entries[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void HomeDrawer::mousePressEvent(QMouseEvent* event)
{
    // A press on the dimmed area closes the drawer; one on a blank part of the panel does nothing.
    // Neither is passed on to the page, as a mouse event stays accepted unless it is ignored.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        closeDrawer();
}

void HomeDrawer::paintEvent(QPaintEvent*)
{
    // An alpha of 90 out of 255 lets the page show through. The panel is a child widget, so it is
    // painted over this layer and is not dimmed.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 90));
}

#include "moc_home_drawer.cpp"
