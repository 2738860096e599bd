/*
 * Each edit by the user empties the suggestion list, asks the supplied function for new entries
 * and shows them when the answer arrives, unless something newer has happened since. The counter
 * m_asked decides that: an edit, a pick and a deliberate closing each raise it, and an answer
 * counts only while the number it was asked under is still current. _show replaces m_suggestions
 * and the rows of m_model together, so a row number from the list is also an index into the
 * vector.
 */
#include "controls/type_ahead_field.h"

#include "app/owned_task.h"
#include "controls/line_box.h"
#include "controls/suggestion_keys.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QToolButton>

TypeAheadField::TypeAheadField(TypeAheadFieldOptions options, QWidget* parent)
    : FormField(QString(), parent)
    , m_options(std::move(options))
    , m_box(nullptr)
    , m_model(new QStandardItemModel(this))
    , m_list(new QListView)
{
    setMaximumWidth(400);
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    m_box = makeLineBox(box, QString(), m_options.hintText, KeyboardKind::text);
    row->addWidget(m_box, 1);
    if (m_options.onAction) {
        auto* action = new QToolButton;
        action->setIcon(m_options.actionIcon);
        action->setIconSize(QSize(28, 28));
        action->setAutoRaise(true);
        action->setAccessibleName(m_options.actionName);
        action->setToolTip(m_options.actionName);
        connect(action, &QToolButton::clicked, this, [this] { m_options.onAction(); });
        row->addWidget(action);
    }
    setBox(box);
    setFocusProxy(m_box);

    m_list->setModel(m_model);
    m_list->setAccessibleName(m_options.hintText + QStringLiteral(" suggestions"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMaximumHeight(180);
    m_list->hide();
    addUnderBox(m_list);
    SuggestionKeys::steer(m_box, m_list, [this](int row) { _pick(row); },
                          [this] {
                              ++m_asked; // an answer still on its way is for a list closed on purpose
                              _show({});
                          });
    // textEdited fires for the user's typing but not for setText, so the words _pick puts in the
    // box do not start another lookup.
    connect(m_box, &QLineEdit::textEdited, this, &TypeAheadField::_onEdited);
}

QString TypeAheadField::text() const
{
    return m_box->text();
}

QStringList TypeAheadField::suggestionTexts() const
{
    QStringList texts;
    for (const Suggestion& suggestion : m_suggestions)
        texts << suggestion.text;
    return texts;
}

std::optional<QString> TypeAheadField::check() const
{
    return m_options.validator ? m_options.validator(text()) : std::nullopt;
}

void TypeAheadField::_onEdited(const QString& text)
{
    const int asked = ++m_asked;
    // The old entries go before the new answer is in, so a suggestion for the previous text cannot
    // be picked meanwhile.
    _show({});
    if (!m_options.suggestionsFor)
        return;
    tasks::runFor(this, m_options.suggestionsFor(text), [this, asked](std::vector<Suggestion> suggestions) {
        // If "a" was asked as 1 and "ab" as 2, a late answer for "a" finds m_asked at 2 and is
        // dropped.
        if (asked == m_asked) // a later text has its own answer coming
            _show(std::move(suggestions));
    });
}

void TypeAheadField::_show(std::vector<Suggestion> suggestions)
{
    m_suggestions = std::move(suggestions);
    m_model->clear();
    for (const Suggestion& suggestion : m_suggestions) {
        auto* item = new QStandardItem(m_options.suggestionIcon, suggestion.text);
        item->setAccessibleText(suggestion.text);
        m_model->appendRow(item);
    }
    m_list->setVisible(!m_suggestions.empty());
}

void TypeAheadField::_pick(int row)
{
    if (row < 0 || row >= int(m_suggestions.size()))
        return;
    // A copy, because _show({}) below replaces the vector and a reference into it would dangle by
    // the time pick is called.
    const Suggestion picked = m_suggestions[row];
    ++m_asked; // an answer still on its way is for text that is gone
    m_box->setText(picked.text);
    _show({});
    if (picked.pick)
        picked.pick();
}

#include "moc_type_ahead_field.cpp"
