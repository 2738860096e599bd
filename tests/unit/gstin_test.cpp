/*
 * Checks the validation of GSTINs and the list of state codes it leans on. A GSTIN is tested for
 * its length, its characters, its state code and its last character, which is worked out from the
 * first fourteen, and the first problem found is given in words. The strict check serves the note
 * under an input box, while reading the state from a GSTIN is more lenient. The state list is
 * checked for its order, its display entries and the way back from an entry to its code.
 */
#include "models/gstin.h"
#include "models/state_codes.h"

#include <gtest/gtest.h>

namespace {

// Right GSTINs, their check characters worked out apart from the code under test.
const char* const rightGstins[] = {
    "27AAPFU0939F1ZV", "27AAHCK7788M1ZJ", "29AAGCB7383J1Z4", "24AAACC1206D1ZM",
    "97AAAAA0000A1ZV", "38ABCDE1234F1ZX", "01ABCDE1234F1ZE",
};

// Shared by two tests: problemOf returns it alone and noteFor puts "Check the GSTIN: " before it.
const QString mismatch = QStringLiteral("its last character does not match the others; a character may be mistyped");

// Gives the next of the 36 allowed characters, with Z wrapping round to 0. The result thus differs
// from the one given but is still a valid capital or digit, so a changed GSTIN gets past the
// character checks.
QChar anotherCharacter(QChar c)
{
    const QString characters = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return characters[(characters.indexOf(c) + 1) % characters.size()];
}

} // namespace

TEST(Gstin, RightOnesHaveNoProblemAndTheirCheckCharacter)
{
    for (const char* text : rightGstins) {
        const QString gstin = QString::fromLatin1(text);
        EXPECT_EQ(gstin::problemOf(gstin), std::nullopt) << text;
        // Only the first fourteen characters go in; the result must equal the fifteenth.
        EXPECT_EQ(gstin::checkCharacter(QStringView(gstin).left(14)), gstin.back()) << text;
        EXPECT_EQ(gstin::noteFor(gstin), std::nullopt) << text;
    }
}

TEST(Gstin, AnyOneChangedCharacterAfterTheStateIsCaughtByTheCheckCharacter)
{
    for (const char* text : rightGstins)
        for (int index = 2; index < 15; ++index) {
            // The loop starts at 2 because a change in the state digits can bring the complaint
            // about the state code instead: 97 would become A7. Index 14 is the check character
            // itself.
            QString changed = QString::fromLatin1(text);
            changed[index] = anotherCharacter(changed[index]);
            EXPECT_EQ(gstin::problemOf(changed), mismatch) << changed.toStdString();
        }
}

TEST(Gstin, EachWrongFormGetsItsOwnWords)
{
    // Most texts differ from a right GSTIN in a single respect. 28 is a listed state code, so the
    // last text passes that check and only its last character gives it away.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", "a GSTIN has 15 characters, this one 0"},
        {"27AAPFU0939F1Z", "a GSTIN has 15 characters, this one 14"},
        {"27AAPFU0939F1ZVX", "a GSTIN has 15 characters, this one 16"},
        {"27aapfu0939f1zv", "write its letters as capitals"},
        {"27AAPFU0939F1zV", "write its letters as capitals"},
        {"27AAPFU-939F1ZV", "a GSTIN holds only letters and digits"},
        {"27AAPFU 939F1ZV", "a GSTIN holds only letters and digits"},
        {"27AAPFU0939F1ZÉ", "a GSTIN holds only letters and digits"},
        {"00AAPFU0939F1ZV", "it must begin with a state code (01 to 38, or 97)"},
        {"39AAPFU0939F1ZV", "it must begin with a state code (01 to 38, or 97)"},
        {"96AAPFU0939F1ZV", "it must begin with a state code (01 to 38, or 97)"},
        {"99AAPFU0939F1ZV", "it must begin with a state code (01 to 38, or 97)"},
        {"A7AAPFU0939F1ZV", "it must begin with a state code (01 to 38, or 97)"},
        {"28AAPFU0939F1ZV", "its last character does not match the others; a character may be mistyped"},
    };
    // Read as UTF-8, É is one character and the text has fifteen. Read as Latin-1 it would be two,
    // and the complaint would be about the length.
    for (const auto& [text, problem] : cases)
        EXPECT_EQ(gstin::problemOf(QString::fromUtf8(text)), QString::fromUtf8(problem)) << text;
}

TEST(Gstin, TheNoteUnderABoxChecksTheTextAsKeptAndSaysNothingForAnEmptyOne)
{
    // An empty box is not complained about, although problemOf reports the same empty text as
    // having 0 characters.
    EXPECT_EQ(gstin::noteFor(""), std::nullopt);
    EXPECT_EQ(gstin::noteFor("   "), std::nullopt);
    EXPECT_EQ(gstin::noteFor(" 27AAPFU0939F1ZV "), std::nullopt) << "the web service keeps it without the blanks";
    EXPECT_EQ(gstin::noteFor("27AAPFU0939F1ZW"), QStringLiteral("Check the GSTIN: ") + mismatch);
    // This text also has small letters, but the length is checked first.
    EXPECT_EQ(gstin::noteFor("27ab"), "Check the GSTIN: a GSTIN has 15 characters, this one 4");
}

TEST(Gstin, TheStateOfAGstinThatLooksLikeOne)
{
    // Blanks around the text, small letters and a wrong check character do not matter here, but
    // the length must be 15 and the state code a listed one: 40 gives nothing.
    const std::vector<std::pair<const char*, std::optional<QString>>> cases = {
        {"27AAPFU0939F1ZV", "27"},
        {" 29AAGCB7383J1Z4 ", "29"},
        {"24AAPFU0939F1ZZ", "24"}, // a mistyped character further on keeps the state
        {"97aaaaa0000a1zv", "97"},
        {"27AAPFU0939F1Z", std::nullopt},
        {"40AAPFU0939F1ZV", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, state] : cases)
        EXPECT_EQ(gstin::stateOf(QString::fromLatin1(text)), state) << text;
}

TEST(StateCodes, EveryCodeFrom01To38And97InOrderWithItsName)
{
    const std::vector<state_codes::State>& states = state_codes::all();
    ASSERT_EQ(states.size(), 39u);
    // The code at each index is index + 1 in two digits. That pattern ends at 38, so 97 is checked
    // apart as the last entry.
    for (int index = 0; index < 38; ++index)
        EXPECT_EQ(states[index].code, QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(states.back().code, "97");
    const QStringList entries = state_codes::entries();
    EXPECT_EQ(entries.front(), "01 - Jammu and Kashmir");
    EXPECT_EQ(entries[6], "07 - Delhi");
    EXPECT_EQ(entries[26], "27 - Maharashtra");
    EXPECT_EQ(entries[35], "36 - Telangana");
    EXPECT_EQ(entries[36], "37 - Andhra Pradesh");
    EXPECT_EQ(entries[37], "38 - Ladakh");
    EXPECT_EQ(entries.back(), "97 - Other Territory");
    // Goes from entry to code and back. An unknown entry would yield an empty code and fail the
    // comparison without dereferencing an empty optional.
    for (const QString& entry : entries)
        EXPECT_EQ(state_codes::entryOf(state_codes::codeOfEntry(entry).value_or(QString())), entry);
}

TEST(StateCodes, OnlyTheListedCodesAreStates)
{
    for (const char* code : {"01", "09", "10", "38", "97"})
        EXPECT_TRUE(state_codes::isStateCode(code)) << code;
    // The code is compared as text: "1" and "001" are refused although as numbers they equal a
    // listed code.
    for (const char* code : {"", "0", "1", "00", "39", "96", "98", "99", "001", "1a", " 1"})
        EXPECT_FALSE(state_codes::isStateCode(code)) << code;
    EXPECT_EQ(state_codes::entryOf("39"), "");
    // The whole entry must match, so a right code with another state's name, or the code alone,
    // gives nothing.
    EXPECT_EQ(state_codes::codeOfEntry("27 - Gujarat"), std::nullopt);
    EXPECT_EQ(state_codes::codeOfEntry("27"), std::nullopt);
    EXPECT_EQ(state_codes::codeOfEntry(""), std::nullopt);
}
