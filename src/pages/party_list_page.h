#pragma once
#include "app/screen.h"
#include "controls/text_controller.h"
#include "models/route_arguments.h"
#include "state/party_cubit.h"

#include <qcoro/qcorotask.h>

class PartiesListView;
class QCompleter;
class QLineEdit;
class QStackedLayout;
class QStandardItemModel;
class QTabWidget;

// The shop's customers and suppliers in two tabs with their balances, a search with suggestions
// and "+" for a new party of the shown tab. Editing and deleting pass the PIN check first.
class PartyListPage : public Screen {
    Q_OBJECT
public:
    explicit PartyListPage(QWidget* parent = nullptr);
    ~PartyListPage() override;

private:
    void _render(const PartyState& state);
    int _tabIndex() const;
    void _onSearchEdited(const QString& text);
    QCoro::Task<> _suggest(QString text, int request);
    // Opens the credit history of `party` as a party of tab `tabIndex`; reloads when it closes.
    QCoro::Task<> _openCredit(Party party, int tabIndex);
    QCoro::Task<> _openEditor(CreatePartyArguments arguments);
    QCoro::Task<> _onEdit(Party party, int tabIndex);
    QCoro::Task<> _onDelete(Party party);
    void _showRowActions(PartiesListView* list, const Party& party);

    PartyCubit m_cubit;
    TextController m_pinEntry;
    QStackedLayout* m_body;
    QTabWidget* m_tabs;
    PartiesListView* m_lists[2];
    QLineEdit* m_search;
    QCompleter* m_completer;
    QStandardItemModel* m_suggestions;
    std::vector<Party> m_suggested;
    int m_lastSearch = 0;
};
