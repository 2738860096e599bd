#pragma once
#include "app/screen.h"
#include "state/home_cubit.h"

#include <QList>
#include <qcoro/qcorotask.h>

class HomeCard;
class HomeDrawer;
class Outbox;
class PrintQueue;
class QLabel;
class QStackedLayout;
class TillPrinting;

// "/home": the business's name, the cards to every feature, the account drawer, how many sales wait
// on this till for the web service and how many receipts and tickets wait for their printer.
class HomePage : public Screen {
    Q_OBJECT
public:
    HomePage(Outbox& outbox, PrintQueue& printQueue, TillPrinting& printing, QWidget* parent = nullptr);
    ~HomePage() override;

    HomeDrawer* drawer() const { return m_drawer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _onState(const HomeState& state);
    void _buildHome(const User& user);
    void _buildFailurePage();
    void _open(const QString& route, std::any argument = {});
    void _openChangePassword(User user);
    void _openWebPage(const QString& path);
    void _logout();
    void _openSetPin();
    void _placeCards();

    HomeCubit m_cubit;
    Outbox& m_outbox;
    PrintQueue& m_printQueue;
    TillPrinting& m_printing;
    QStackedLayout* m_pages;
    QWidget* m_loading = nullptr;
    QWidget* m_failure = nullptr;
    QLabel* m_failureText = nullptr;
    QWidget* m_retry = nullptr;
    QWidget* m_home = nullptr;
    HomeDrawer* m_drawer = nullptr;
    QList<HomeCard*> m_cards;
    QList<HomeCard*> m_tiles;
};
