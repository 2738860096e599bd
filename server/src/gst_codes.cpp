/*
 * Tests GSTINs and state codes as plain text and looks nothing up. A GSTIN goes through length,
 * alphabet, state code and check character in that order, and the first failed test gives the
 * message. The check sum needs the earlier tests, since a character outside the base-36 alphabet
 * has the value -1.
 */
#include "gst_codes.h"

namespace kestrova {

namespace {

constexpr int kCodeBase = 36;

int codeValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A' + 10;
    return -1;
}

QChar codeCharacter(int value)
{
    return value < 10 ? QChar(u'0' + value) : QChar(u'A' + value - 10);
}

} // namespace

bool isStateCode(const QString& code)
{
    if (code.size() != 2 || !code[0].isDigit() || !code[1].isDigit())
        return false;
    const int number = code.toInt();
    return (number >= 1 && number <= 38) || number == 97;
}

QChar gstinCheckCharacter(QStringView first14)
{
    // Every second character's value is doubled; the digits of each product in base 36 are
    // summed, and the check character brings the sum to a multiple of 36.
    int sum = 0;
    for (qsizetype i = 0; i < first14.size(); ++i) {
        // For example, Z at index 1 gives 35 × 2 = 70, which is 1 × 36 + 34, so it adds 35 to the
        // sum.
        const int product = codeValue(first14[i]) * (i % 2 == 0 ? 1 : 2);
        sum += product / kCodeBase + product % kCodeBase;
    }
    // A sum that is already a multiple of 36 would leave 36, which has no character; the outer
    // remainder turns it into 0.
    return codeCharacter((kCodeBase - sum % kCodeBase) % kCodeBase);
}

std::optional<QString> gstinProblem(const QString& gstin)
{
    if (gstin.size() != 15)
        return QStringLiteral("a GSTIN has 15 characters, this one %1").arg(gstin.size());
    for (QChar c : gstin) {
        if (c >= u'a' && c <= u'z')
            return QStringLiteral("write its letters as capitals");
        if (codeValue(c) < 0)
            return QStringLiteral("a GSTIN holds only letters and digits");
    }
    if (!isStateCode(gstin.left(2)))
        return QStringLiteral("it must begin with a state code (01 to 38, or 97)");
    // Index 14 exists because the length was tested first.
    if (gstinCheckCharacter(QStringView(gstin).left(14)) != gstin[14])
        return QStringLiteral("its last character does not match the others; a character may be mistyped");
    return std::nullopt;
}

std::optional<QString> gstinState(const QString& gstin)
{
    const QString state = gstin.left(2);
    return isStateCode(state) ? std::optional(state) : std::nullopt;
}

} // namespace kestrova
