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

} // namespace corvane
