#pragma once
#include <QAbstractButton>
#include <QPixmap>
#include <functional>

// A white card with elevation and rounded corners: the icon above the title; a tap anywhere calls onTap.
// The icon takes the free height, down to a small minimum; the title is never cut.
class HomeCard : public QAbstractButton {
    Q_OBJECT
public:
    HomeCard(const QPixmap& icon, const QString& title, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
