/*
 * Builds the sheet, places it along the bottom edge of its parent's window and passes the typed
 * amount on as raw text. Nothing here checks the amount or closes the sheet after Confirm: whoever
 * receives confirmed() validates it, answers with showProblem() or setBusy(), and closes the sheet
 * when done.
 */
#include "controls/amount_sheet.h"

#include "app/text_style.h"
#include "app/theme.h"
#include "controls/custom_button.h"
#include "controls/keyboard_kind.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AmountSheet::AmountSheet(const QString& title, const QString& kind, const QString& amount, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_amount(new QLineEdit(amount))
    , m_problem(new QLabel)
    , m_confirm(nullptr)
{
    setObjectName(QStringLiteral("amountSheet"));
    // The sheet is gone after closing, so a pointer to it must not be used past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    setAccessibleName(title + QStringLiteral(": ") + kind);
    setStyleSheet(QStringLiteral("#amountSheet { background: white; border-top-left-radius: 10px; "
                                 "border-top-right-radius: 10px; }"));

    auto* heading = new QLabel(title);
    heading->setFont(TextStyle{.size = 20, .weight = 700}.font());
    auto* kindLabel = new QLabel(kind);
    kindLabel->setFont(TextStyle{.size = 20}.font());
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(10);
    headingRow->addWidget(heading);
    headingRow->addWidget(kindLabel);
    m_amount->setPlaceholderText(QStringLiteral("₹"));
    m_amount->setAccessibleName(QStringLiteral("Amount"));
    m_amount->setAlignment(Qt::AlignCenter);
    // The leading :: is needed: inside the class the plain name finds QWidget's own
    // inputMethodHints(), which takes no argument.
    m_amount->setInputMethodHints(::inputMethodHints(KeyboardKind::number));
    m_amount->setFont(TextStyle{.size = 24}.font());
    m_amount->setMinimumHeight(48);
    m_problem->setFont(TextStyle{.size = 13}.font());
    m_problem->setStyleSheet(QStringLiteral("color: %1;").arg(theme::errorRed.name()));
    m_problem->setAlignment(Qt::AlignCenter);
    m_problem->hide();
    m_confirm = new CustomButton({
        .title = QStringLiteral("Confirm"),
        .padding = QMargins(10, 10, 10, 10),
        .onPressed =
            [this] {
                if (!m_busy)
                    Q_EMIT confirmed(m_amount->text());
            },
    });
    connect(m_amount, &QLineEdit::returnPressed, m_confirm, &QPushButton::click);
    // textEdited fires for the user's typing but not for setText(), so a problem stays visible
    // until the user changes the amount.
    connect(m_amount, &QLineEdit::textEdited, this, [this] { showProblem(QString()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addLayout(headingRow);
    layout->setAlignment(headingRow, Qt::AlignHCenter);
    layout->addWidget(m_amount);
    layout->addWidget(m_problem);
    layout->addWidget(m_confirm, 0, Qt::AlignHCenter);
    m_amount->setFocus();
}

QString AmountSheet::text() const
{
    return m_amount->text();
}

void AmountSheet::setBusy(bool busy)
{
    m_busy = busy;
    m_confirm->setLoading(busy);
    // Read-only rather than disabled, so the field keeps the focus and the user can go on typing
    // after a failure.
    m_amount->setReadOnly(busy);
}

void AmountSheet::showProblem(const QString& problem)
{
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

void AmountSheet::showEvent(QShowEvent* event)
{
    // The parent may be a widget deep inside the window, hence window(). For a window at (100, 50)
    // sized 800 x 600 and a sheet 200 high, the sheet gets x 100, y 50 + 600 - 200 = 450 and width
    // 800. Without a parent Qt places it.
    if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = window->geometry();
        const int height = sizeHint().height();
        setGeometry(area.x(), area.y() + area.height() - height, area.width(), height);
    }
    QDialog::showEvent(event);
}

#include "moc_amount_sheet.cpp"
