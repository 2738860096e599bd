#include "pages/home_drawer.h"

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
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 12px 16px; border: none; font-size: 16px; }"
                                         "QPushButton:hover, QPushButton:focus { background: #F0F0F0; }"));
    QObject::connect(button, &QPushButton::clicked, parent, [action = std::move(action)] {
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

HomeDrawer::HomeDrawer(const User& user, HomeDrawerActions actions, QWidget* page)
    : QWidget(page)
    , panel_(new QWidget(this))
    , slide_(new QPropertyAnimation(panel_, "pos", this))
{
    panel_->setObjectName("drawerPanel");
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("#drawerPanel { background: white; }"));

    auto* header = new QWidget(panel_);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 24, 16, 16);
    auto* icon = new QLabel(header);
    icon->setPixmap(CustomIcons::pixmap(CustomIcons::business, Qt::black, 40));
    auto* name = new ElidedLabel(user.businessName.value_or(QString()), header);
    name->setObjectName("drawerBusinessName");
    name->setFont(TextStyle{.size = 14 * 14 / 10, .weight = 700}.font());
    auto* email = new ElidedLabel(user.email.value_or(QString()), header);
    email->setObjectName("drawerEmail");
    headerLayout->addWidget(icon);
    headerLayout->addWidget(name);
    headerLayout->addWidget(email);

    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(divider(true, panel_));
    m_firstEntry = entry(CustomIcons::security, QStringLiteral("Change Password"), std::move(actions.changePassword), panel_);
    column->addWidget(m_firstEntry);
    column->addWidget(divider(false, panel_));
    column->addWidget(entry(CustomIcons::policy, QStringLiteral("Privacy Policy"), std::move(actions.privacyPolicy), panel_));
    column->addWidget(divider(false, panel_));
    column->addWidget(entry(CustomIcons::controlPoint, QStringLiteral("Terms and Conditions"),
                            std::move(actions.termsAndConditions), panel_));
    column->addWidget(divider(false, panel_));
    column->addWidget(entry(CustomIcons::logout, QStringLiteral("Logout"), std::move(actions.logout), panel_));
    column->addStretch();

    slide_->setDuration(200);
    connect(slide_, &QPropertyAnimation::finished, this, [this] {
        if (!open_)
            hide();
    });
    page->installEventFilter(this);
    setGeometry(page->rect());
    hide();
}

void HomeDrawer::openDrawer()
{
    open_ = true;
    setGeometry(parentWidget()->rect());
    panel_->setGeometry(-panelWidth, 0, panelWidth, height());
    show();
    raise();
    m_focusBefore = QApplication::focusWidget();
    m_firstEntry->setFocus();
    slide_->stop();
    slide_->setStartValue(panel_->pos());
    slide_->setEndValue(QPoint(0, 0));
    slide_->start();
}

void HomeDrawer::closeDrawer()
{
    if (!open_)
        return;
    open_ = false;
    if (m_focusBefore)
        m_focusBefore->setFocus();
    slide_->stop();
    slide_->setStartValue(panel_->pos());
    slide_->setEndValue(QPoint(-panelWidth, 0));
    slide_->start();
}

bool HomeDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        panel_->resize(panelWidth, height());
    }
    return QWidget::eventFilter(watched, event);
}

// An open drawer takes Escape before the window's shortcuts do.
bool HomeDrawer::event(QEvent* event)
{
    if (open_ && claimEscape(event))
        return true;
    return QWidget::event(event);
}

void HomeDrawer::keyPressEvent(QKeyEvent* event)
{
    if (open_ && event->matches(QKeySequence::Cancel))
        closeDrawer();
    else
        QWidget::keyPressEvent(event);
}

void HomeDrawer::mousePressEvent(QMouseEvent* event)
{
    if (!panel_->geometry().contains(event->position().toPoint()))
        closeDrawer();
}

void HomeDrawer::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 90));
}
