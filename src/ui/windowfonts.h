#pragma once

#include <QFont>
#include <QString>

namespace corvane {

// The two font families the windows are drawn in. They were designed for
// "MS Sans Serif" (every control) and "Trebuchet MS" (the banner); where a
// system lacks one, the closest font it has stands in.
class WindowFonts
{
public:
    // Chosen once per process, after the application object exists.
    static const WindowFonts& installed();

    const QString& controlFamily() const { return m_controlFamily; }
    const QString& bannerFamily() const { return m_bannerFamily; }

    QFont control(qreal pointSize, bool bold = false, bool underline = false) const;
    QFont banner(qreal pointSize, bool bold = false) const;

private:
    WindowFonts();

    QString m_controlFamily;
    QString m_bannerFamily;
};

inline constexpr qreal kControlPointSize = 8.25;

// While it lives, the application's default font (the one QFont() gives) is
// the given one. Some controls lay their text out in the default font before
// they take their window's: QLineEdit when it is made, a label that takes the
// focus when it is polished. Where fontconfig draws the text, that first use
// of the default font costs a font match, a sort of every fallback font and a
// face that nothing is drawn in, at start-up. The default is given back at
// the end. Qt then counts it as set by the program and no longer replaces it
// when the desktop's theme changes; Qt on Windows does replace it, so there
// this does nothing.
class DefaultFontWhileBuilding
{
public:
    explicit DefaultFontWhileBuilding(const QFont& font);
    ~DefaultFontWhileBuilding();
    DefaultFontWhileBuilding(const DefaultFontWhileBuilding&) = delete;
    DefaultFontWhileBuilding& operator=(const DefaultFontWhileBuilding&) = delete;

private:
    QFont m_previous;
};

} // namespace corvane
