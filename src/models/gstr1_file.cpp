/*
 * Builds the GSTR-1 file's bytes and name, erasing "review" from a copy so the caller's reply
 * keeps it.
 */
#include "models/gstr1_file.h"

#include <nlohmann/json.hpp>

QByteArray gstr1FileBytes(const models::json& reply)
{
    models::json file = models::requireObject(reply, "the GSTR-1 reply");
    file.erase("review");
    return QByteArray::fromStdString(file.dump());
}

QString gstr1FileName(const QString& gstin, const QString& period)
{
    return QStringLiteral("GSTR1_%1_%2.json").arg(gstin, period);
}
