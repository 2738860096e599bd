// A till that keeps what it is given and is then killed by its test: `kestrova_till_child FOLDER
// EMAIL COUNT` keeps COUNT waiting sales and a parked bill of that shop in FOLDER, says "kept" and
// waits to be killed, with nothing closed.
#include "stores/outbox_store.h"
#include "stores/till_store.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString folder = args[1];
    const QString email = args[2];
    OutboxStore outbox(folder);
    outbox.open(email);
    for (int i = 1; i <= args[3].toInt(); ++i)
        outbox.add({.path = QStringLiteral("/salesOrder/new"),
                    .invoiceNumber = QString::number(i),
                    .key = "key-" + QByteArray::number(i),
                    .body = {{"invoiceNum", QString::number(i).toStdString()}}});
    OpenTables tables;
    auto bill = std::make_shared<OrderInput>();
    bill->id = QStringLiteral("table 7");
    bill->tableNo = QStringLiteral("7");
    bill->orderItems = std::make_shared<std::vector<OrderItemInput>>();
    tables.sales.insert(QStringLiteral("table 7"), bill);
    TillStore(folder).save(email, tables);
    std::puts("kept");
    std::fflush(stdout);
    return app.exec();
}
