#pragma once
#include "models/party.h"

#include <QDialog>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

class QLineEdit;
class QListWidget;

// "Enter party name to Filter": a party field with suggestions and an add icon, "Cancel" and "clear".
// It closes only through its own controls (Escape counts as "Cancel"); its result tells which. The
// add icon steps aside for the party editor and comes back, with what was typed, once the editor closes.
class PartyFilterDialog : public QDialog {
    Q_OBJECT
public:
    enum Outcome { cancelled = 0, chosen = 1, cleared = 2 };
    using Suggestions = std::function<QCoro::Task<std::vector<Party>>(QString text)>;
    // Opens the party editor and completes when it has closed.
    using AddParty = std::function<QCoro::Task<>()>;

    PartyFilterDialog(const QString& fieldText, Suggestions suggestions, AddParty addParty, QWidget* parent = nullptr);

    QString fieldText() const;
    // The name of the chosen suggestion.
    QString chosenName() const { return m_chosen; }

private:
    void _suggest(const QString& text);
    QCoro::Task<> _addParty();

    Suggestions m_suggestions;
    AddParty m_addParty;
    QLineEdit* m_field;
    QListWidget* m_list;
    QString m_chosen;
    int m_asked = 0; // only the answer to the latest text is shown
};
