#pragma once
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

// The product picture, 160 high with rounded corners: the stored picture from the web when its
// address is present and not "null", else the picked file, else the placeholder at 80 by 80. A
// picture keeps its proportions on the area's grey ground.
// A green edit badge sits at the top left; a click (or Space, Return) anywhere reports tapped().
class PictureArea : public QWidget {
    Q_OBJECT
public:
    enum class Shown { placeholder, picked, stored };

    explicit PictureArea(QWidget* parent = nullptr);

    void setPicture(const std::optional<QString>& imageUrl, const std::optional<QString>& pickedPath);
    Shown shown() const { return m_shown; }
    // The address or file path of the picture shown, or the placeholder's asset path.
    QString source() const { return m_source; }
    // The picture drawn now (the placeholder while a stored one loads, or when it cannot be read).
    const QImage& picture() const { return m_picture; }
    // True when the picture fills the area (as far as its proportions allow), false for the placeholder.
    bool fillsArea() const { return m_fills; }
    // Where the picture is drawn: the whole picture at its proportions, as large as the area allows,
    // centred; the placeholder at 80 by 80 in the centre.
    QRect pictureRect() const;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void showImage(const QImage& image);

    Shown m_shown = Shown::placeholder;
    QString m_source;
    QImage m_picture;
    bool m_fills = false;
};
