/*
 * Loads the bundled faces into Qt's font database and builds document fonts from the family names
 * Qt reports. The names sit in a function-local static: the first call to a public function here
 * does the loading, later calls reuse it, and a load that throws is tried again on the next call.
 */
#include "documents/document_fonts.h"

#include "documents/document_error.h"

#include <QFontDatabase>
#include <QStringList>

namespace documents {
namespace {

struct Families {
    QString document;
    QString standard;
};

QString registeredFamily(const char* resource)
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(resource));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw DocumentError(QStringLiteral("the font %1 cannot be loaded").arg(QLatin1String(resource)));
    return families.first();
}

const Families& families()
{
    static const Families loaded = [] {
        Families faces;
        faces.document = registeredFamily(":/assets/OpenSans-Regular.ttf");
        // The returned name is dropped because bold text is requested by the regular face's family
        // name plus a bold weight.
        registeredFamily(":/assets/OpenSans-Bold.ttf");
        faces.standard = registeredFamily(":/assets/LiberationSans-Regular.ttf");
        return faces;
    }();
    return loaded;
}

QFont fontOf(const QString& family, int points, bool bold)
{
    QFont font(family);
    // A pixel size does not vary with the device's resolution: 9 points become 90 pixels, which is
    // 9 points at 720 dpi.
    font.setPixelSize(int(points * unitsPerPoint));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligature glyphs: "ff" in "Coffee" stays two letters in the text layer (search, copy, read aloud).
    // Scripts that need shaping are still shaped.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

void registerDocumentFonts()
{
    families();
}

QFont documentFont(int points, bool bold)
{
    return fontOf(families().document, points, bold);
}

QFont defaultFont(int points)
{
    return fontOf(families().standard, points, false);
}

} // namespace documents
