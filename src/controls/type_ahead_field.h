#pragma once
#include "controls/form_field.h"

#include <QIcon>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

class QLineEdit;
class QListView;
class QStandardItemModel;
class QToolButton;

// One entry under a type-ahead field: its words, and what picking it does.
struct Suggestion {
    QString text;
    std::function<void()> pick;
};

// Members in the order designated initializers must name them.
struct TypeAheadFieldOptions {
    QString hintText;
    QIcon suggestionIcon; // before each suggestion
    QIcon actionIcon; // the button at the field's end, when `onAction` is set
    QString actionName; // its accessible name and tool tip
    std::function<void()> onAction;
    std::function<QCoro::Task<std::vector<Suggestion>>(QString)> suggestionsFor;
    Validator<QString> validator; // none: always valid
};

// A 400-wide text field that lists suggestions for the typed text right under itself, in its own
// window (seen by screen readers). Only the answer for the latest text is shown; picking one (click,
// or Down/Up and Enter) puts its words in the field.
class TypeAheadField : public FormField {
    Q_OBJECT
public:
    explicit TypeAheadField(TypeAheadFieldOptions options, QWidget* parent = nullptr);

    QString text() const;
    // The suggestions on show, in order.
    QStringList suggestionTexts() const;
    // The list of suggestions, shown while there are any.
    QListView* suggestionList() const { return m_list; }

protected:
    std::optional<QString> check() const override;

private:
    void _onEdited(const QString& text);
    void _show(std::vector<Suggestion> suggestions);
    void _pick(int row);

    TypeAheadFieldOptions m_options;
    QLineEdit* m_box;
    QStandardItemModel* m_model;
    QListView* m_list;
    std::vector<Suggestion> m_suggestions;
    int m_asked = 0; // the number of the latest text asked about
};
