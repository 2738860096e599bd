#pragma once
#include <QAbstractButton>

// An on/off switch: a rounded track, accent-coloured when on, with a round thumb. Checkable; a click,
// Space or Return flips it and reports toggled().
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
