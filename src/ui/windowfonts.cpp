#include "ui/windowfonts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace corvane {

namespace {

// Debian's fonts-wine ships a free Tahoma, the face Windows itself draws
// "MS Sans Serif" text with at small sizes, outside the font path; a system
// without that package simply falls through to the next candidate. Only the
// regular face is loaded: Qt draws Wine's bold file with another font's
// glyphs, while it emboldens the regular face faithfully.
void loadWineTahoma()
{
    const QString file = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (QFile::exists(file))
        QFontDatabase::addApplicationFont(file);
}

// Bitmap faces are skipped: Wine's "MS Sans Serif" is one, and Qt draws it
// as empty boxes.
QString firstScalableFamily(const QStringList& candidates)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& candidate : candidates) {
        if (families.contains(candidate, Qt::CaseInsensitive) &&
            QFontDatabase::isSmoothlyScalable(candidate)) {
            return candidate;
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont makeFont(const QString& family, qreal pointSize, bool bold, bool underline)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

} // namespace

WindowFonts::WindowFonts()
{
    loadWineTahoma();
    m_controlFamily =
        firstScalableFamily({QStringLiteral("MS Sans Serif"),
                             QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")});
    m_bannerFamily = firstScalableFamily(
        {QStringLiteral("Trebuchet MS"), QStringLiteral("Open Sans"), QStringLiteral("PT Sans")});
}

const WindowFonts& WindowFonts::installed()
{
    static const WindowFonts fonts;
    return fonts;
}

QFont WindowFonts::control(qreal pointSize, bool bold, bool underline) const
{
    return makeFont(m_controlFamily, pointSize, bold, underline);
}

QFont WindowFonts::banner(qreal pointSize, bool bold) const
{
    return makeFont(m_bannerFamily, pointSize, bold, false);
}

#ifdef CORVANE_FONTCONFIG
DefaultFontWhileBuilding::DefaultFontWhileBuilding(const QFont& font)
    : m_previous(QApplication::font())
{
    QApplication::setFont(font);
}

DefaultFontWhileBuilding::~DefaultFontWhileBuilding()
{
    QApplication::setFont(m_previous);
}
#else
DefaultFontWhileBuilding::DefaultFontWhileBuilding(const QFont& /*font*/) {}

DefaultFontWhileBuilding::~DefaultFontWhileBuilding() = default;
#endif

} // namespace corvane
