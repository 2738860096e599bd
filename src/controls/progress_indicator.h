#pragma once
#include <QColor>
#include <QTimer>
#include <QWidget>

// A spinning arc that tells the user to wait. White by default (on the accent colour);
// pass the accent colour on white screens. It only animates while shown.
class ProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ProgressIndicator(const QColor& color = Qt::white, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    QTimer m_timer;
    int m_angle = 0;
};
