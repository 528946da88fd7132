#pragma once

#include <QString>

namespace corvane {

// What a front end needs from outside the process: message boxes, the system
// file browser, the system's dialog for choosing an image, and the end of the
// program. Tests replace it.
class DesktopServices
{
public:
    enum class Icon { None, Information, Warning };

    virtual ~DesktopServices() = default;
    virtual void showMessage(const QString& title, const QString& text, Icon icon) = 0;
    virtual bool openFolder(const QString& path) = 0;
    // The image file the user chose, or empty when the dialog was cancelled.
    virtual QString chooseImageFile(const QString& title) = 0;
    virtual void quit() = 0;
};

} // namespace corvane
