#pragma once
#include <QAccessibleWidget>

class QComboBox;

// A drop-down as a screen reader finds it: named by its label, with the chosen entry beside it once there
// is one ("Mode of payment: Cash"; Qt alone names it by the entry only), the entry as its value, its list
// as its one child, and "show menu" opening or closing the list.
class LabelledComboBoxAccessible : public QAccessibleWidget {
public:
    explicit LabelledComboBoxAccessible(QComboBox* box);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QComboBox* box() const;
};
