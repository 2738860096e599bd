// The scanner rule fed key strokes with their times: which Enters end a scan, and with what code.
#include "platform/scan_burst.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Kind = KeyStroke::Kind;

// Times are plain numbers handed to the rule, so the tests need no clock and no waiting.
KeyStroke typed(QString text, qint64 atMs)
{
    return {.kind = Kind::character, .atMs = atMs, .text = std::move(text)};
}

// For strokes that carry no text: Enter, a modifier or any other key.
KeyStroke key(Kind kind, qint64 atMs)
{
    return {.kind = kind, .atMs = atMs};
}

// `text` typed one character every `gapMs` from `startMs`, then Enter `gapMs` after the last.
std::vector<KeyStroke> burst(const QString& text, qint64 startMs, qint64 gapMs)
{
    // For example, "4711" from 1000 with a gap of 35 gives characters at 1000, 1035, 1070 and
    // 1105, and Enter at 1140.
    std::vector<KeyStroke> strokes;
    qint64 at = startMs;
    for (const QChar character : text) {
        strokes.push_back(typed(character, at));
        at += gapMs;
    }
    strokes.push_back(key(Kind::enter, at));
    return strokes;
}

// Keeps the parts in the order given and does not sort by time, so the caller has to list them in
// order.
std::vector<KeyStroke> joined(std::initializer_list<std::vector<KeyStroke>> parts)
{
    std::vector<KeyStroke> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

QStringList scansOf(const std::vector<KeyStroke>& strokes)
{
    // One rule takes all the strokes, so whatever it keeps from one burst can show up in the next.
    ScanBurst rule;
    QStringList scans;
    for (const KeyStroke& stroke : strokes)
        if (const std::optional<QString> code = rule.feed(stroke))
            scans.append(*code);
    return scans;
}

} // namespace

// A scan needs at least four characters and an Enter, with no gap above 35 ms, the one before the
// Enter included.
TEST(ScanBurst, TellsAScannersBurstFromTyping)
{
    // The cases sit close to the limits. From 1010 to 1046 is 36 ms, one too many, and so is an
    // Enter at 66 after a character at 30. A long gap does not spoil what follows: "x" at 0 is
    // dropped when "A" comes at 500, and "ABCD12" still counts. A modifier leaves the burst whole,
    // while Backspace breaks it, leaving only two characters before the Enter.
    const struct {
        const char* name;
        std::vector<KeyStroke> strokes;
        QStringList scans;
    } cases[] = {
        {"a scanner's code at 10 ms a key", burst("8901234567890", 1000, 10), {"8901234567890"}},
        {"every gap at the limit", burst("4711", 1000, 35), {"4711"}},
        {"one gap over the limit",
         {typed("4", 1000), typed("7", 1010), typed("1", 1046), typed("1", 1050), key(Kind::enter, 1060)},
         {}},
        {"the Enter itself too late",
         joined({{typed("4", 0), typed("7", 10), typed("1", 20), typed("1", 30)}, {key(Kind::enter, 66)}}),
         {}},
        {"three characters are too few", burst("471", 1000, 5), {}},
        {"four are enough", burst("4711", 1000, 5), {"4711"}},
        {"a person typing at 120 ms a key", burst("8901234", 1000, 120), {}},
        {"a slow start then a fast code: only the fast part",
         joined({{typed("x", 0)}, burst("ABCD12", 500, 8)}),
         {"ABCD12"}},
        {"Shift held for capitals does not break it",
         {key(Kind::modifier, 0), typed("A", 5), key(Kind::modifier, 9), typed("b", 10), typed("C", 20), typed("d", 30),
          key(Kind::enter, 40)},
         {"AbCd"}},
        {"Backspace inside the burst breaks it",
         {typed("1", 0), typed("2", 5), key(Kind::other, 10), typed("3", 15), typed("4", 20), key(Kind::enter, 25)},
         {}},
        {"Enter alone", {key(Kind::enter, 100)}, {}},
        {"two scans one after another", joined({burst("1111", 0, 10), burst("2222", 500, 10)}), {"1111", "2222"}},
        {"a scan right after an Enter of typing", joined({burst("ab", 0, 200), burst("5555", 460, 10)}), {"5555"}},
        {"time running backwards is no burst",
         {typed("1", 100), typed("2", 90), typed("3", 80), typed("4", 70), key(Kind::enter, 60)},
         {}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(scansOf(test.strokes), test.scans) << test.name;
}

TEST(ScanBurst, ACodeIsNotCarriedIntoTheNextBurst)
{
    ScanBurst rule;
    for (const KeyStroke& stroke : burst("9999", 0, 10))
        rule.feed(stroke);
    // The scan's own Enter came at 40, so this one is only 5 ms later and well within the limit.
    // It gives nothing because the code was used up.
    EXPECT_EQ(rule.feed(key(Kind::enter, 45)), std::nullopt) << "a second Enter right after a scan";
    rule.feed(typed("1", 60));
    // If the old characters were kept, this would end a scan of "99991".
    EXPECT_EQ(rule.feed(key(Kind::enter, 70)), std::nullopt) << "one character after the scan";
}
