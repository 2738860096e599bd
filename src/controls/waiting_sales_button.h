#pragma once
#include <QPushButton>

class Outbox;

// "N waiting" (", M refused"): the orders this till keeps for sending, hidden when none; a click lists
// them (WaitingSalesList).
class WaitingSalesButton : public QPushButton {
    Q_OBJECT
public:
    explicit WaitingSalesButton(Outbox& outbox, QWidget* parent = nullptr);

    // The list of kept orders, as a modal dialog.
    void showList();

private:
    void refresh();

    Outbox& m_outbox;
};
