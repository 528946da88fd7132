#pragma once

#include <thread>

namespace corvane {

// Where Qt draws text through fontconfig, the first font the window asks for
// makes fontconfig read its configuration and font caches, which takes longer
// than building all the controls. This reads them on a thread of its own
// while the application object connects to the display, as Pango does for
// GTK; fontconfig has been thread-safe since 2.10.91, and Qt finds it ready
// at the first font. Made first thing in main(), waited for before any
// font is used. Elsewhere it does nothing.
class FontconfigPreload
{
public:
    FontconfigPreload();
    ~FontconfigPreload();
    FontconfigPreload(const FontconfigPreload&) = delete;
    FontconfigPreload& operator=(const FontconfigPreload&) = delete;

    // Returns once fontconfig has read its configuration.
    void wait();

private:
    std::thread m_reading;
};

} // namespace corvane
