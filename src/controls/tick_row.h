#pragma once
#include <QCheckBox>

// A tick box with its title that takes a click anywhere on its row, named by its title.
class TickRow : public QCheckBox {
    Q_OBJECT
public:
    explicit TickRow(const QString& title, QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};
