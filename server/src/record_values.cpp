// Ids, nullable column values, LIKE patterns and JSON texts of record fields.
#include "api.h"

#include "secrets.h"

namespace kestrova {

// Makes and checks record ids, 24 lower-case hex digits, and converts field values between Qt
// strings, database variants and JSON, with an absent value becoming a null in either.
QString newId()
{
    return randomHex(12);
}

bool isId(const QString& text)
{
    if (text.size() != 24)
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

// The null still carries its column's type, here and in the two overloads below.
QVariant nullable(const std::optional<QString>& s)
{
    return s ? QVariant(*s) : QVariant(QMetaType::fromType<QString>());
}
QVariant nullable(const std::optional<double>& d)
{
    return d ? QVariant(*d) : QVariant(QMetaType::fromType<double>());
}
QVariant nullable(const std::optional<qint64>& n)
{
    return n ? QVariant(qlonglong(*n)) : QVariant(QMetaType::fromType<qlonglong>());
}

QString containsPattern(const QString& text)
{
    QString literal = text;
    // The backslash must be doubled first, or those added for % and _ would be doubled too: 5%_a
    // becomes %5\%\_a%, for a LIKE with ESCAPE '\'.
    literal.replace(u'\\', QLatin1String("\\\\"))
        .replace(u'%', QLatin1String("\\%"))
        .replace(u'_', QLatin1String("\\_"));
    return u'%' + literal + u'%';
}

json jtext(const QString& text)
{
    return json(text.toStdString());
}

json jtextOrNull(const QVariant& value)
{
    if (value.isNull())
        return nullptr;
    return json(value.toString().toStdString());
}

QString qstr(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace kestrova
