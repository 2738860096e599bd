#pragma once
#include "models/json_reader.h"

#include <QByteArray>
#include <QString>

// The GSTR-1 file for the portal's offline tool: the reply without the till's own "review", every other
// key as received and in its order.
QByteArray gstr1FileBytes(const models::json& reply);

// "GSTR1_<GSTIN>_<MMYYYY>.json".
QString gstr1FileName(const QString& gstin, const QString& period);
