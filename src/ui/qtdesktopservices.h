#pragma once

#include "ui/desktopservices.h"

namespace corvane {

// Message boxes, questions, the system file browser and the end of the program, as the
// running desktop provides them.
class QtDesktopServices final : public DesktopServices
{
public:
    void showMessage(const QString& title, const QString& text, Icon icon) override;
    bool ask(const QString& title, const QString& text, const QString& yes,
             const QString& no) override;
    bool openFolder(const QString& path) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    QString chooseFile(const QString& title, const QString& startFolder,
                       const QString& filter) override;
    QString chooseImageFile(const QString& title) override;
    void quit() override;
};

} // namespace corvane
