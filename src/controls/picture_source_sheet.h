#pragma once
#include "platform/image_picker.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

// A sheet rising from the bottom of the window (top corners rounded) with the choices "Camera" and
// "Album" side by side. A click beside the sheet or Escape dismisses it. Object name "pictureSourceSheet".
class PictureSourceSheet : public QWidget {
    Q_OBJECT
public:
    explicit PictureSourceSheet(QWidget* window);

    // Shows a sheet over the window of `over`; completes with the choice, nothing when dismissed.
    static QCoro::Task<std::optional<ImageSource>> ask(QWidget* over);

Q_SIGNALS:
    // A choice (an ImageSource) or -1 when dismissed; the sheet hides.
    void done(int choice);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(int choice);

    QWidget* m_panel;
    bool m_finished = false;
};
