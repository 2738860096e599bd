/*
 * Covers a window with a dimmed sheet and lets a coroutine wait for the user's choice. ask shows
 * the sheet and suspends on done. The two buttons, a press on the dimmed area and Escape all end
 * in finish, which emits that signal once. An event filter on the window keeps the sheet at the
 * window's size.
 */
#include "controls/picture_source_sheet.h"

#include "controls/claim_escape.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

QToolButton* choiceButton(const QString& iconPath, const QString& title, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon(iconPath));
    button->setIconSize(QSize(60, 60));
    button->setText(title);
    button->setAccessibleName(title);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { font-size: 16px; padding: 10px 30px; }"));
    return button;
}

} // namespace

PictureSourceSheet::PictureSourceSheet(QWidget* window) : QWidget(window), m_panel(new QWidget(this))
{
    setObjectName(QStringLiteral("pictureSourceSheet"));
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setObjectName(QStringLiteral("sheetPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    // Without this, a press on the panel beside the buttons would travel up to the sheet's
    // mousePressEvent and dismiss it.
    m_panel->setAttribute(Qt::WA_NoMousePropagation);
    m_panel->setStyleSheet(QStringLiteral("#sheetPanel { background: white; border-top-left-radius: 10px; "
                                          "border-top-right-radius: 10px; }"));
    auto* camera = choiceButton(QStringLiteral(":/assets/icons/camera.svg"), QStringLiteral("Camera"), m_panel);
    auto* album = choiceButton(QStringLiteral(":/assets/icons/photo.svg"), QStringLiteral("Album"), m_panel);
    auto* row = new QHBoxLayout(m_panel);
    row->setContentsMargins(20, 20, 20, 20);
    row->addStretch();
    row->addWidget(camera);
    row->addSpacing(40);
    row->addWidget(album);
    row->addStretch();
    connect(camera, &QToolButton::clicked, this, [this] { finish(int(ImageSource::camera)); });
    connect(album, &QToolButton::clicked, this, [this] { finish(int(ImageSource::gallery)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the spare height and so holds the panel at the bottom edge.
    layout->addStretch();
    layout->addWidget(m_panel);
    // No layout of the window manages the sheet, so it takes the window's size here and again in
    // eventFilter after each resize.
    setGeometry(window->rect());
    window->installEventFilter(this);
}

QCoro::Task<std::optional<ImageSource>> PictureSourceSheet::ask(QWidget* over)
{
    auto* sheet = new PictureSourceSheet(over->window());
    sheet->show();
    sheet->layout()->activate(); // the choices take clicks at once
    sheet->raise();
    sheet->setFocus();
    QPointer<PictureSourceSheet> guard(sheet); // not the task guard: the awaited sheet's parent may delete it first
    const int choice = co_await qCoro(sheet, &PictureSourceSheet::done);
    if (guard)
        guard->deleteLater(); // only now: the choice reaches us through a queued call on the sheet
    // A dismissal arrives as -1 and becomes nullopt; other values are the ImageSource numbers the
    // buttons passed to finish. This relies on those numbers being zero or above.
    co_return choice < 0 ? std::nullopt : std::optional(ImageSource(choice));
}

void PictureSourceSheet::finish(int choice)
{
    // The first choice stands: a second click or an Escape after it emits nothing.
    if (m_finished)
        return;
    // Set before hide() and the signal, so a call that comes back in during either one returns at
    // once.
    m_finished = true;
    hide();
    Q_EMIT done(choice);
}

void PictureSourceSheet::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 0x8A));
}

void PictureSourceSheet::mousePressEvent(QMouseEvent*)
{
    finish(-1); // the panel takes its own clicks: this is the dimmed area
}

bool PictureSourceSheet::event(QEvent* event)
{
    // A finished sheet no longer passes its events to claimEscape, so it stops competing for the
    // key while it waits to be deleted.
    if (!m_finished && claimEscape(event))
        return true;
    return QWidget::event(event);
}

void PictureSourceSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        finish(-1);
    else
        QWidget::keyPressEvent(event);
}

bool PictureSourceSheet::eventFilter(QObject* watched, QEvent* event)
{
    // The sheet is a direct child of the filtered window, so the parent is the object being
    // watched. The event is only observed, and the window still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

#include "moc_picture_source_sheet.cpp"
