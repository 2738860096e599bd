#pragma once
#include "documents/document_output.h"
#include "documents/till_documents.h"
#include "models/user.h"

#include <QDateTime>
#include <QFuture>
#include <optional>

// The documents offered for an invoice, in the order the documents dialog lists them.
enum class InvoiceDocument { mm58, mm80, a4 };

// Starts the chosen document of the checkout's bill at `now`. Nothing is made, and nothing returned,
// for a receipt while the invoice number is unknown or for the A4 invoice while the seller has no
// business name.
std::optional<QFuture<documents::DocumentResult>> makeInvoiceDocument(InvoiceDocument choice, const User& seller,
                                                                      const InvoiceShareRequest& request,
                                                                      const QDateTime& now);

// Opens the chat link of the invoice message for `number` (10 digits) through the URL opener, when it
// can open it; returns whether it was opened. Failures are logged only.
bool launchInvoiceMessage(const QString& number, const User& seller, const InvoiceShareRequest& request);
