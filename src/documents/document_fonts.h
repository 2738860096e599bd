#pragma once
#include <QFont>

// The faces of the printed documents, bundled in the resources: Open Sans for the texts set in the
// document font, Liberation Sans (Helvetica's metrics) for those set in the writer's default font.
// Both are embedded into every PDF. Sizes are in points; the fonts are built for drawing at 720 dpi.
namespace documents {

inline constexpr double unitsPerPoint = 10;

// Registers the bundled faces once; call on the window's thread before a document is made.
// Throws DocumentError when a face cannot be loaded.
void registerDocumentFonts();

QFont documentFont(int points, bool bold = false);
QFont defaultFont(int points);

} // namespace documents
