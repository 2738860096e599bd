#pragma once
#include "documents/escpos_receipt.h"
#include "documents/pdf_kot_ui.h"

#include <QByteArray>

// The kitchen ticket of its PDF in characters: "KOT", the time and the table centred, then the headings
// and one row an entry (name wrapped, never cut; quantity at the right edge), and the cut.
QByteArray escPosKitchenTicket(const KotInput& ticket, const EscPosReceiptSettings& settings);
