#pragma once
#include "models/printer_settings.h"

#include <QByteArray>
#include <QString>

// The page a printer prints to show it is set up right: the shop's name, the paper, the characters a
// line and the code page in words, a ruler as wide as a line, every character the code page has, a
// line with "₹" (drawn, as the code page has none), and the cut when the printer cuts.
QByteArray escPosTestPage(const QString& shopName, const PrinterSettings& settings);
