/*
 * Runs typed text through pinNumber and expects a number for exactly six ASCII digits once outer
 * spaces are gone: 012345 gives 12345, while a sign or Arabic-Indic digits give nothing.
 */
#include "services/pin_service.h"

#include <gtest/gtest.h>

TEST(PinNumber, OnlySixDigitsAfterTrimmingReachTheWebService)
{
    struct Case {
        const char* typed;
        std::optional<qint64> sent;
    };
    const Case cases[] = {
        {"123456", 123456},       {"012345", 12345},         {"000000", 0},      {" 654321 ", 654321},
        {"12345", std::nullopt},  {"1234567", std::nullopt}, {"", std::nullopt}, {"12a456", std::nullopt},
        {"-12345", std::nullopt}, {"١٢٣٤٥٦", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pinNumber(QString::fromUtf8(c.typed)), c.sent) << c.typed;
}
