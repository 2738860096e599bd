#pragma once
#include "stores/till_store.h"

#include <QObject>
#include <QString>

class Billing;
class KotCubit;

// Keeps the signed-in shop's open tables on disk: puts them back when the shop is known and
// writes every change of the bills store or the kitchen entries as it happens, before any screen
// draws it. Failures are shown as one notice each and never stop the till.
class TillKeeper : public QObject {
    Q_OBJECT
public:
    TillKeeper(Billing& billing, KotCubit& kitchen, TillStore store);
    ~TillKeeper() override;

    // Puts back the tables of the shop that was signed in last, if any.
    void resumeLastShop();
    // Switches to `email`'s tables (nothing happens when they are already open).
    void openShop(const QString& email);
    // Sign-out: the tables leave the screen and stay on disk for that shop's next sign-in.
    void closeShop();

private:
    void show(const QString& email);
    void keep();

    Billing& m_billing;
    KotCubit& m_kitchen;
    TillStore m_store;
    QString m_shop; // empty while no shop's tables are open: nothing is written
    int m_kitchenListener = 0;
};
