#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>

// The application's own icon set, looked up by code point like glyphs of an icon font.
// Each glyph is an SVG under assets/icons/, named by its code point in lower-case hex.
namespace CustomIcons {

inline constexpr char32_t reports = 0xE801;
inline constexpr char32_t party = 0xE802;
inline constexpr char32_t purchase = 0xE803;
inline constexpr char32_t sale = 0xE804;
inline constexpr char32_t products = 0xE806;
inline constexpr char32_t expense = 0xE807;
inline constexpr char32_t barcode = 0xE808;
inline constexpr char32_t business = 0xE809;
inline constexpr char32_t security = 0xE80A;
inline constexpr char32_t policy = 0xE80B;
inline constexpr char32_t controlPoint = 0xE80C;
inline constexpr char32_t logout = 0xE80D;
inline constexpr char32_t search = 0xE80E; // a magnifier
inline constexpr char32_t plus = 0xE80F;
inline constexpr char32_t receipt = 0xE810;

// The glyph drawn in `color`, `size` pixels square at the screen's pixel ratio; null for an unknown code point.
QPixmap pixmap(char32_t codePoint, const QColor& color, int size);
// The same as an icon; empty for an unknown code point.
QIcon icon(char32_t codePoint, const QColor& color, int size);

} // namespace CustomIcons
