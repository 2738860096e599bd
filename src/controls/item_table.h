#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QObject;
class QTableWidget;
class QWidget;

// Read-only tables of what the till keeps (waiting sales, jobs not printed): one look, one way to act.
namespace item_table {

void setUp(QTableWidget& table, const QString& objectName, const QString& accessibleName, const QStringList& headings,
           int minimumWidth);
// `cells` into `row`, from the first column.
void setCells(QTableWidget& table, int row, const QStringList& cells);

using Action = std::pair<QString, std::function<void()>>;
// A row's buttons, named by their texts. Each acts after its click has returned: the action may draw the
// table anew, buttons and all. Actions stop with `context`.
QWidget* actionButtons(QObject* context, const std::vector<Action>& actions);

} // namespace item_table
