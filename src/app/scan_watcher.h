#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/scan_burst.h"

class QKeyEvent;
class QWidget;

// Watches every key press of the run for a barcode scanner's burst (ScanBurst). The Enter that ends
// a scan goes to a screen that takes scans when the keys were typed in its window with no dialog or
// menu open: its characters are taken back out of the focused text box and the Enter goes no further.
// Elsewhere the Enter goes on to the focused widget, and endsScan lets Enter-to-submit ignore it.
class ScanWatcher : public QObject {
public:
    // The run's one watcher, installed on the application at first use.
    static ScanWatcher& of();

    // `screen` takes scans while it is shown; `take` gets each scanned code.
    void takeScansOn(QWidget* screen, std::function<void(const QString&)> take);
    // Whether `event` is the Enter that ended the scan seen last.
    bool endsScan(const QKeyEvent* event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool seenBefore(const QKeyEvent* key);
    bool handOver(QWidget* typedIn, const QString& code);

    struct Taker {
        QPointer<QWidget> screen; // screens close while the run goes on
        std::function<void(const QString&)> take;
    };

    ScanBurst m_burst;
    std::vector<Taker> m_takers;
    // The last key press fed to the rule: the application's filters see it again on each widget it
    // rises through.
    const QKeyEvent* m_lastKey = nullptr;
    qint64 m_lastKeyAt = -1;
    const QKeyEvent* m_scanEnter = nullptr;
    qint64 m_scanEnterAt = -1;
};
