#pragma once

#include "testsupport.h"
#include "ui/desktopservices.h"
#include "ui/mainwindow.h"
#include "workspace/appfolders.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

namespace corvane::test {

// Records what the window asks of the desktop instead of showing it.
class RecordingDesktop final : public DesktopServices
{
public:
    struct Message
    {
        QString title;
        QString text;
        Icon icon = Icon::None;
    };

    QList<Message> messages;
    QStringList openedFolders;
    int quitCalls = 0;
    bool folderOpens = true;
    // What the image dialog answers, and how often it was opened.
    QString chosenImage;
    int imageDialogs = 0;

    void showMessage(const QString& title, const QString& text, Icon icon) override
    {
        messages.append({title, text, icon});
    }
    bool openFolder(const QString& path) override
    {
        openedFolders.append(path);
        return folderOpens;
    }
    QString chooseImageFile(const QString&) override
    {
        ++imageDialogs;
        return chosenImage;
    }
    void quit() override { ++quitCalls; }
};

// Draws 0, 499, 499 for the window's first prefix, then 499 for ever.
inline QList<float> prefixDraws()
{
    return {0.0F, 0.5F};
}
inline const QString kFirstPrefix = QStringLiteral("plugin_0499499");
inline const QString kSecondPrefix = QStringLiteral("plugin_499499499");

// A main window with every outside dependency replaced: a fresh application
// folder, a recording desktop, fixed draws and the given process runner.
template <typename Runner = FakeProcessRunner> struct WindowFixture
{
    TempAppFolder app;
    RecordingDesktop desktop;
    FixedDraws random{prefixDraws()};
    Runner runner;
    MainWindow window{AppFolders(app.path()), desktop, random, runner};
};

template <typename T = QWidget> T* control(const QWidget& window, const QString& name)
{
    return window.findChild<T*>(name);
}

// Selects everything in a box and types the new text over it, as a user would.
inline void retype(QWidget* box, const QString& text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

inline void fillEveryField(const QWidget& window)
{
    QTest::keyClicks(control(window, QStringLiteral("txtPlugin_Name")), QStringLiteral("Badges"));
    QTest::keyClicks(control(window, QStringLiteral("txtPlugin_Description")),
                     QStringLiteral("Badges for posts"));
    QTest::keyClicks(control(window, QStringLiteral("txtPlugin_Author")), QStringLiteral("Ann"));
}

inline bool sameRequest(const PluginRequest& a, const PluginRequest& b)
{
    return a.name == b.name && a.uri == b.uri && a.description == b.description &&
           a.version == b.version && a.author == b.author && a.authorUrl == b.authorUrl &&
           a.license == b.license && a.prefix == b.prefix && a.addBranding == b.addBranding &&
           a.bannerUrl == b.bannerUrl && a.bannerLinkTo == b.bannerLinkTo;
}

} // namespace corvane::test
