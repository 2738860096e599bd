#pragma once
#include <QColor>

// Colours and sizes shared by every screen.
namespace theme {
inline const QColor accent = QColor::fromRgba(0xFF0047FF);
inline const QColor infoOrange = QColor::fromRgba(0xFFF57C00);
inline const QColor errorRed = QColor(0xD3, 0x2F, 0x2F);
inline const QColor successGreen = QColor(0x38, 0x8E, 0x3C);
inline const QColor warningText = QColor(0xA8, 0x4B, 0x00); // a remark that does not block; 5.7 : 1 on white
inline const QColor plainNotice = QColor(0x32, 0x32, 0x32);
inline const QColor readOnlyBox = QColor(0xF0, 0xF0, 0xF0); // a box that can be read, not changed
inline constexpr int largeTitleSize = 22;
} // namespace theme
