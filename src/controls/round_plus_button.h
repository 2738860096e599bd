#pragma once
#include <QPushButton>

// The round "+" button of the list screens: 56 across, the accent colour, a white plus of size 40.
// Placed in a layout, or floating at a corner of a page above everything else on it.
class RoundPlusButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int diameter = 56;

    explicit RoundPlusButton(const QString& accessibleName, QWidget* parent = nullptr);

    // Keeps the button `right` from the page's right edge and `bottom` from its bottom, above the
    // page's other children, also when one of them is raised or added later.
    void floatOver(QWidget* page, int right, int bottom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchSibling(QObject* child);
    void place();

    int m_right = 0;
    int m_bottom = 0;
};
