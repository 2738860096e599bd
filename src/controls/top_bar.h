#pragma once
#include <QLabel>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;

// The bar at the top of a screen: a back action when there is a screen beneath, the title
// (black, 20, bold), and the screen's own actions at the right.
class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(const QString& title = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title->text(); }
    // Puts `widget` where the back action would be (e.g. the drawer button).
    void setLeading(QWidget* widget);
    void addAction(QWidget* widget);
    // Draws the title in bold "GilroyBold" at the window's height divided by `divisor`, following the
    // window's size, and never smaller than the other titles.
    void setTitleSizeFromWindowHeight(int divisor);
    // Centres the title on the whole bar, whatever stands at its ends.
    void centreTitle();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* m_layout;
    QToolButton* m_back;
    QLabel* m_title;
    bool m_hasLeading = false;
    int m_titleHeightDivisor = 0;
    bool m_titleCentred = false;

    void _fitTitle();
    void _placeCentredTitle();
};
