#pragma once
#include <QObject>

// The pending bills store: parked sale and purchase bills for the whole run.
class Billing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
