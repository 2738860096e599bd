#pragma once
#include <QDialog>

class CustomTextField;

// Asks for a line's price of one unit, before tax ("Enter subtotal") or including tax ("Enter
// total"), with "Submit". Accepted on "Submit"; the screen reads both texts.
class PriceOverrideDialog : public QDialog {
    Q_OBJECT
public:
    explicit PriceOverrideDialog(QWidget* parent = nullptr);

    QString subtotal() const;
    QString total() const;

private:
    CustomTextField* m_subtotal;
    CustomTextField* m_total;
};
