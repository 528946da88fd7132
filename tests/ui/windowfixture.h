#pragma once

#include "testsupport.h"
#include "ui/desktopservices.h"
#include "ui/mainwindow.h"
#include "workspace/appfolders.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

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
    struct Question
    {
        QString title;
        QString text;
        QString yes;
        QString no;
    };

    QList<Question> questions;
    // The answer to each question; no, unless a test says otherwise.
    std::function<bool(const Question&)> answer = [](const Question&) { return false; };
    QStringList openedFolders;
    // The folders or files the user will choose, in turn; none once they are
    // used up.
    QStringList foldersToChoose;
    QStringList chooserStarts;
    QStringList fileFilters;
    int quitCalls = 0;
    bool folderOpens = true;
    // What the image dialog answers, and how often it was opened.
    QString chosenImage;
    int imageDialogs = 0;

    void showMessage(const QString& title, const QString& text, Icon icon) override
    {
        messages.append({title, text, icon});
    }
    bool ask(const QString& title, const QString& text, const QString& yes,
             const QString& no) override
    {
        questions.append({title, text, yes, no});
        return answer(questions.last());
    }
    bool openFolder(const QString& path) override
    {
        openedFolders.append(path);
        return folderOpens;
    }
    QString chooseFolder(const QString& /*title*/, const QString& startFolder) override
    {
        chooserStarts.append(startFolder);
        return foldersToChoose.isEmpty() ? QString() : foldersToChoose.takeFirst();
    }
    QString chooseFile(const QString& /*title*/, const QString& startFolder,
                       const QString& filter) override
    {
        chooserStarts.append(startFolder);
        fileFilters.append(filter);
        return foldersToChoose.isEmpty() ? QString() : foldersToChoose.takeFirst();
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

// WCAG 2's contrast ratio, computed here from its definition.
inline double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline bool sameRequest(const PluginRequest& a, const PluginRequest& b)
{
    return a.name == b.name && a.uri == b.uri && a.description == b.description &&
           a.version == b.version && a.author == b.author && a.authorUrl == b.authorUrl &&
           a.license == b.license && a.prefix == b.prefix && a.addBranding == b.addBranding &&
           a.bannerUrl == b.bannerUrl && a.bannerLinkTo == b.bannerLinkTo;
}

} // namespace corvane::test
