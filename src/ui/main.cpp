#include "archive/processrunner.h"
#include "base/applicationname.h"
#include "ui/applicationidentity.h"
#include "ui/fontconfigpreload.h"
#include "ui/groupboxframe.h"
#include "ui/mainwindow.h"
#include "ui/qtdesktopservices.h"
#include "workspace/appfolders.h"
#include "workspace/randomsource.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    corvane::FontconfigPreload fonts;
    QApplication app(argc, argv);
    fonts.wait();
    corvane::IdentifyApplication();
    corvane::SetApplicationIconOnceDrawn();
    corvane::GroupBoxFrame groupBoxFrame;

    corvane::QtDesktopServices desktop;
    const corvane::AppFolders folders = corvane::AppFolders::ofExecutable();
    // A folder that cannot be made is named again by the step that needs it;
    // the window opens all the same, with every input as usual.
    if (const corvane::IoResult created = folders.createDataFolders(); !created.ok()) {
        desktop.showMessage(corvane::ApplicationName(), created.message(),
                            corvane::DesktopServices::Icon::Warning);
    }
    corvane::ClockSeededRandom random;
    corvane::SystemProcessRunner runner;
    corvane::MainWindow window(folders, desktop, random, runner);
    groupBoxFrame.cache();
    window.show();
    // "corvane PLUGIN" opens an earlier plugin (its ZIP or work folder), as a
    // file browser's "Open With" does.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1)
        window.openEarlierPlugin(arguments.at(1));
    return QApplication::exec();
}
