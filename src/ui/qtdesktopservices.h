#pragma once

#include "ui/desktopservices.h"

namespace corvane {

// Message boxes, the system file browser and the end of the program, as the
// running desktop provides them.
class QtDesktopServices final : public DesktopServices
{
public:
    void showMessage(const QString& title, const QString& text, Icon icon) override;
    bool openFolder(const QString& path) override;
    QString chooseImageFile(const QString& title) override;
    void quit() override;
};

} // namespace corvane
