#include "generator/appfolders.h"
#include "generator/processrunner.h"
#include "generator/randomsource.h"
#include "ui/applicationname.h"
#include "ui/mainwindow.h"
#include "ui/qtdesktopservices.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(corvane::ApplicationName());

    corvane::QtDesktopServices desktop;
    corvane::ClockSeededRandom random;
    corvane::SystemProcessRunner runner;
    corvane::MainWindow window(corvane::AppFolders::ofExecutable(), desktop, random, runner);
    window.show();
    return QApplication::exec();
}
