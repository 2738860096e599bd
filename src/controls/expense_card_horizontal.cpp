/*
 * Builds a white card that shows one expense as a column of text lines, with a menu button beside
 * it. The constructor lays everything out once from the expense and keeps no copy of it, so a
 * changed expense needs a new card. The menu entries call the two callbacks handed in, and the
 * card itself neither edits nor deletes.
 */
#include "controls/expense_card_horizontal.h"

#include "app/text_style.h"
#include "app/theme.h"
#include "controls/coloured_menu_entry.h"
#include "conventions/date_text.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown as typed: a header or description that looks like markup is not interpreted.
QLabel* line(const QString& text, const TextStyle& style = {})
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
    return label;
}

} // namespace

// Both callbacks must be set: the menu calls them untested, and calling an empty std::function
// throws.
ExpenseCardHorizontal::ExpenseCardHorizontal(const Expense& expense, std::function<void()> onDelete,
                                             std::function<void()> onEdit, QWidget* parent)
    : QFrame(parent)
    , m_onDelete(std::move(onDelete))
    , m_onEdit(std::move(onEdit))
{
    setObjectName(QStringLiteral("expenseCard"));
    // The selector names this card, so the background and rounded corners are not passed on to the
    // labels and the button inside.
    setStyleSheet(QStringLiteral("#expenseCard { background: white; border-radius: 10px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 80));
    setGraphicsEffect(shadow);

    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(8, 8, 8, 8);
    lines->setSpacing(2);
    lines->addWidget(line(expense.header.value_or(QString()), largeTitleStyle()));
    lines->addWidget(line(QStringLiteral("Date : ")
                          + conventions::formatDate(expense.createdAt.toLocalTime(), QStringLiteral("dd-MM-yyyy"))));
    lines->addWidget(line(QStringLiteral("Time : ")
                          + conventions::formatSkeleton(expense.createdAt.toLocalTime(), QStringLiteral("jm"))));
    // A missing amount leaves the rupee sign with nothing after it.
    QLabel* amount = line(
        QStringLiteral("Net Amount :<b> ₹%1</b>").arg(expense.amount ? QString::number(*expense.amount) : QString()));
    // line() has set plain text, which would show the bold tags literally. Rich text is possible
    // here because only a number is inserted, not text someone typed.
    amount->setTextFormat(Qt::RichText);
    lines->addWidget(amount);
    lines->addWidget(line(QStringLiteral("Payment Method : ") + expense.modeOfPayment.value_or(QString())));
    lines->addWidget(line(expense.description.value_or(QString())));
    // Takes up spare height, so the lines stay together at the top of a tall card.
    lines->addStretch();

    auto* more = new QToolButton;
    more->setText(QStringLiteral("⋮"));
    more->setAccessibleName(QStringLiteral("Menu"));
    more->setToolTip(QStringLiteral("Menu"));
    more->setAutoRaise(true);
    more->setFont(TextStyle{.size = 22, .weight = 700}.font());
    more->setStyleSheet(QStringLiteral("QToolButton { padding: 8px; border: none; }"));
    QMenu* menu = buildMenu();
    // popup() returns at once instead of waiting for a choice. The point is the button's lower
    // left corner, turned into screen coordinates.
    connect(more, &QToolButton::clicked, this,
            [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });

    // The labels and the button were made without a parent; this layout, installed on the card,
    // makes the card their owner. Stretch 1 gives the spare width to the text.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(lines, 1);
    layout->addWidget(more, 0, Qt::AlignTop);
}

QMenu* ExpenseCardHorizontal::buildMenu()
{
    // As a child of the card the menu dies with it, so its entries cannot call into a destroyed
    // card.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("expenseCardMenu"));
    addColouredMenuEntry(menu, QStringLiteral("Edit"), Qt::black, [this] { m_onEdit(); });
    addColouredMenuEntry(menu, QStringLiteral("Delete"), theme::errorRed, [this] { m_onDelete(); });
    return menu;
}

#include "moc_expense_card_horizontal.cpp"
