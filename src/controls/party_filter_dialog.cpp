/*
 * Runs a modal prompt for a party name. Typed text goes to the supplied suggestion task, whose
 * answer fills the list. Picking a row, Cancel and clear each end the dialog through done() with
 * their own outcome. The add button hides the dialog while the party editor runs, then shows it
 * again and repeats the query.
 */
#include "controls/party_filter_dialog.h"

#include "app/owned_task.h"
#include "controls/custom_icons.h"
#include "controls/suggestion_keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

PartyFilterDialog::PartyFilterDialog(const QString& fieldText, Suggestions suggestions, AddParty addParty,
                                     QWidget* parent)
    : QDialog(parent)
    , m_suggestions(std::move(suggestions))
    , m_addParty(std::move(addParty))
    , m_field(new QLineEdit(fieldText))
    , m_list(new QListWidget)
{
    setObjectName(QStringLiteral("partyFilterDialog"));
    setWindowTitle(QStringLiteral("Enter party name to Filter"));
    setModal(true);
    auto* title = new QLabel(QStringLiteral("Enter party name to Filter"));
    title->setAccessibleName(title->text());
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));

    m_field->setPlaceholderText(QStringLiteral("Party"));
    m_field->setAccessibleName(QStringLiteral("Party"));
    auto* add = new QToolButton;
    add->setIcon(CustomIcons::icon(CustomIcons::plus, Qt::black, 24));
    add->setAccessibleName(QStringLiteral("Add party"));
    add->setToolTip(QStringLiteral("Add party"));
    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(m_field, 1);
    fieldRow->addWidget(add);

    m_list->setAccessibleName(QStringLiteral("Parties"));
    m_list->setMinimumHeight(160);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the field
    // could then press Cancel or clear.
    cancel->setAutoDefault(false);
    auto* clear = new QPushButton(QStringLiteral("clear"));
    clear->setAccessibleName(QStringLiteral("clear"));
    clear->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(clear);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(fieldRow);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(420, 320);

    connect(cancel, &QPushButton::clicked, this, [this] { done(cancelled); });
    connect(clear, &QPushButton::clicked, this, [this] { done(cleared); });
    connect(add, &QToolButton::clicked, this, [this] { tasks::runFor(this, _addParty()); });
    // textEdited reports typing but not setText, so writing the chosen name into the field below
    // starts no new query.
    connect(m_field, &QLineEdit::textEdited, this, &PartyFilterDialog::_suggest);
    // The name is stored before done(), so chosenName() is ready when the caller sees the result.
    // It is set nowhere else and stays empty after Cancel or clear.
    SuggestionKeys::steer(m_field, m_list, [this](int row) {
        m_chosen = m_list->item(row)->text();
        m_field->setText(m_chosen);
        done(chosen);
    });
    m_field->setFocus();
    // The initial text raises no textEdited, so its query is started here; an empty field asks
    // nothing until the user types.
    if (!fieldText.isEmpty())
        _suggest(fieldText);
}

QString PartyFilterDialog::fieldText() const
{
    return m_field->text();
}

void PartyFilterDialog::_suggest(const QString& text)
{
    // Answers may arrive out of order. If "pa" is asked as 1 and "par" as 2, a late answer to 1
    // finds m_asked at 2 and is dropped, leaving the list for "par" intact.
    const int asked = ++m_asked;
    tasks::runFor(this, m_suggestions(text), [this, asked](const std::vector<Party>& parties) {
        if (asked != m_asked)
            return;
        m_list->clear();
        for (const Party& party : parties) {
            // A party without a name is listed as "null", and that text becomes the chosen name if
            // the row is picked.
            auto* item = new QListWidgetItem(CustomIcons::icon(CustomIcons::party, Qt::black, 20),
                                             party.name.value_or(QStringLiteral("null")));
            m_list->addItem(item);
        }
    });
}

QCoro::Task<> PartyFilterDialog::_addParty()
{
    hide(); // out of the editor's way; hiding does not finish the dialog
    co_await tasks::whileAlive(this, m_addParty());
    show();
    m_field->setFocus();
    // The editor may have added a matching party, so the same text is asked again.
    if (!m_field->text().isEmpty())
        _suggest(m_field->text());
}

#include "moc_party_filter_dialog.cpp"
