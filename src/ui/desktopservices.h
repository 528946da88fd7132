#pragma once

#include <QString>

namespace corvane {

// What a front end needs from outside the process: message boxes and
// questions, choosers (of folders, files and images), the system file browser
// and the end of the program. Tests replace it.
class DesktopServices
{
public:
    enum class Icon { None, Information, Warning };

    virtual ~DesktopServices() = default;
    virtual void showMessage(const QString& title, const QString& text, Icon icon) = 0;
    // A question with two answers; true for yes. Esc and the close box answer no.
    virtual bool ask(const QString& title, const QString& text, const QString& yes,
                     const QString& no) = 0;
    virtual bool openFolder(const QString& path) = 0;
    // A folder the user chooses, starting in startFolder; empty when the user
    // chose none.
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
    // A file the user chooses among those that filter (as a file dialog's,
    // "Plugins (*.zip)") names, starting in startFolder; empty when none.
    virtual QString chooseFile(const QString& title, const QString& startFolder,
                               const QString& filter) = 0;
    // The image file the user chose, or empty when the dialog was cancelled.
    virtual QString chooseImageFile(const QString& title) = 0;
    virtual void quit() = 0;
};

} // namespace corvane
