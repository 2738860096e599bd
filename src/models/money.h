#pragma once
#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

// An amount of rupees held exactly, as a whole number of paise. A double becomes paise once, at the
// edge, by one rule: two decimals, the exact binary value rounded half away from zero (0.125 gives
// 13 paise, 1.005 gives 100, since the double 1.005 lies just below it).
class Money {
public:
    // Amounts within ± this many rupees; beyond it a reading gives nothing.
    static constexpr qint64 maxRupees = 90'000'000'000'000'000 / 100;

    constexpr Money() = default;
    static constexpr Money ofPaise(qint64 paise) { return Money(paise); }
    static constexpr Money ofRupees(qint64 rupees) { return Money(rupees * 100); }
    // Nothing for infinities, NaN and amounts beyond maxRupees.
    static std::optional<Money> fromRupees(double rupees);
    // A typed amount: blanks around an optional sign, digits and at most two decimals ("31.5",
    // " 31.50 ", "-2", ".5"); nothing for any other text and for amounts beyond maxRupees.
    static std::optional<Money> fromText(const QString& text);
    // Whether `text` has the shape fromText reads, whatever its size.
    static bool isAmountText(const QString& text);

    constexpr qint64 paise() const { return m_paise; }
    constexpr bool isWhole() const { return m_paise % 100 == 0; }

    // Whole rupees as their digits alone, else rupees and paise without a trailing zero: "32", "31.5",
    // "10.25", "-0.05".
    QString text() const;
    // The amount with a fractional part always, as the shortest round-trip form of a double writes it:
    // "32.0", "31.5", "10.25".
    QString decimalText() const;
    // Exactly two decimals: "32.00", "31.50".
    QString twoDecimalsText() const;

    constexpr Money operator-() const { return Money(-m_paise); }
    constexpr Money operator+(Money other) const { return Money(m_paise + other.m_paise); }
    constexpr Money operator-(Money other) const { return Money(m_paise - other.m_paise); }
    constexpr Money operator*(qint64 count) const { return Money(m_paise * count); }
    constexpr Money& operator+=(Money other)
    {
        m_paise += other.m_paise;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 paise) : m_paise(paise) {}

    qint64 m_paise = 0;
};
