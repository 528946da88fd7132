#include "ui/fontconfigpreload.h"

#ifdef CORVANE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace corvane {

FontconfigPreload::FontconfigPreload()
{
#ifdef CORVANE_FONTCONFIG
    // A failure here is Qt's to meet and report when it asks for a font.
    m_reading = std::thread([] { FcInit(); });
#endif
}

FontconfigPreload::~FontconfigPreload()
{
    wait();
}

void FontconfigPreload::wait()
{
    if (m_reading.joinable())
        m_reading.join();
}

} // namespace corvane
