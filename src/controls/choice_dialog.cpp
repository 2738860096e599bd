/*
 * Builds a modal dialog from a set of options and wraps it in coroutines that complete with the
 * answer. A click stores its choice before accept(), so the answer is there when the dialog ends;
 * otherwise it stays empty. Choices are told apart by their text alone, so each needs a text of
 * its own, and an empty one would look like no answer.
 */
#include "controls/choice_dialog.h"

#include "app/owned_task.h"
#include "controls/run_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

ChoiceDialog::ChoiceDialog(ChoiceDialogOptions options, QWidget* parent) : QDialog(parent)
{
    setObjectName(options.objectName);
    setModal(true);
    // Without a title the window is named after its choices, such as "No / Yes".
    setWindowTitle(options.title.isEmpty() ? options.choices.join(QStringLiteral(" / ")) : options.title);
    setStyleSheet(QStringLiteral("ChoiceDialog { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    if (!options.title.isEmpty()) {
        auto* titleRow = new QHBoxLayout;
        if (!options.titleIcon.isNull()) {
            auto* icon = new QLabel;
            icon->setPixmap(options.titleIcon.pixmap(24, 24));
            titleRow->addWidget(icon);
        }
        auto* title = new QLabel(options.title);
        title->setFont(largeTitleStyle().withWeight(700).font());
        titleRow->addWidget(title, 1);
        layout->addLayout(titleRow);
    }
    if (!options.text.isEmpty()) {
        auto* text = new QLabel(options.text);
        // Plain text shows characters such as "<" as they are, not as markup.
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(text);
    }
    if (options.content)
        layout->addWidget(options.content);
    auto* choices
        = new QBoxLayout(options.choicesFlow == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The stretch in front pushes a horizontal row of choices to the far end.
    if (options.choicesFlow == Qt::Horizontal)
        choices->addStretch();
    QPushButton* first = nullptr;
    for (const QString& choice : options.choices) {
        auto* button = new QPushButton(choice);
        button->setAccessibleName(choice);
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setFont(options.choiceStyle.font());
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 8px 16px; text-align: left; }")
                                  .arg(options.choiceStyle.color.name()));
        connect(button, &QPushButton::clicked, this, [this, choice] {
            m_chosen = choice;
            accept();
        });
        choices->addWidget(button);
        if (!first)
            first = button;
    }
    layout->addLayout(choices);
    if (first)
        first->setFocus(); // Enter answers the first choice ("No" where one is asked)
}

QCoro::Task<QString> choose(QWidget* owner, ChoiceDialogOptions options)
{
    // The dialog is a child of `owner` and can be destroyed with it during the wait. The QPointer
    // then turns null, and the result is empty.
    QPointer<ChoiceDialog> dialog = new ChoiceDialog(std::move(options), owner);
    co_await tasks::whileAlive(owner, runDialog(dialog));
    if (!dialog)
        co_return QString();
    // Deletion waits for the event loop, so the choice can still be read on the next line.
    dialog->deleteLater();
    co_return dialog->chosen();
}

QCoro::Task<bool> askNoOrYes(QWidget* owner, ChoiceDialogOptions question)
{
    // Replaces any choices the caller set, because the comparison below relies on these texts.
    // Escape gives an empty answer and so counts as "No".
    question.choices = {QStringLiteral("No"), QStringLiteral("Yes")};
    co_return co_await choose(owner, std::move(question)) == QLatin1String("Yes");
}

#include "moc_choice_dialog.cpp"
