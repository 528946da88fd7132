#include "workspace/appfolders.h"

#include "base/applicationname.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace corvane {

namespace {

// Paths are built by appending "/name", so a root folder keeps no trailing
// separator of its own (C:/ becomes C:, / becomes the empty text).
QString withoutTrailingSeparator(QString folder)
{
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    return folder;
}

#ifdef Q_OS_WIN
// Windows decides by the folder's access rules, which its attributes do not
// show: a folder is writable when a file can be made in it.
bool isWritableFolder(const QString& folder)
{
    QTemporaryFile probe(folder + u"/.corvane-write-probe-XXXXXX");
    return QFileInfo(folder).isDir() && probe.open();
}
#else
// A folder that the user may write to and that is not marked read-only for
// everyone. The second test keeps a copy that was deliberately made read-only
// installed-like even for an administrator, whom the system lets write anyway.
bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isDir() && info.isWritable() && (info.permissions() & anyWrite) != 0;
}
#endif

} // namespace

AppFolders::AppFolders(QString appFolder)
    : AppFolders(appFolder, appFolder + u"/template", appFolder)
{
    m_portable = true;
}

AppFolders::AppFolders(QString appFolder, QString templateFolder, QString dataFolder)
    : m_appFolder(withoutTrailingSeparator(std::move(appFolder))),
      m_templateFolder(withoutTrailingSeparator(std::move(templateFolder))),
      m_dataFolder(withoutTrailingSeparator(std::move(dataFolder)))
{
}

AppFolders AppFolders::forProgramFolder(const QString& programFolder,
                                        const QString& installedTemplates,
                                        const QString& userDataFolder)
{
    if (QFileInfo(programFolder + u"/template").isDir() &&
        !QFileInfo::exists(programFolder + u'/' + QString::fromUtf16(kInstalledMarker)) &&
        isWritableFolder(programFolder))
        return AppFolders(programFolder);
    const QString templates = QDir::cleanPath(programFolder + u'/' + installedTemplates);
    return AppFolders(programFolder, templates, userDataFolder);
}

QString XdgUserDataFolder(const QString& xdgDataHome, const QString& home)
{
    const QString name = QString::fromUtf16(kApplicationName);
    if (!xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome))
        return withoutTrailingSeparator(QDir::cleanPath(xdgDataHome)) + u'/' + name;
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return withoutTrailingSeparator(QDir::cleanPath(home)) + u"/.local/share/" + name;
    return {};
}

AppFolders AppFolders::ofExecutable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt takes a relative XDG_DATA_HOME as it is, and without HOME the root.
    const QString userData =
        XdgUserDataFolder(qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"));
#else
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#endif
    return forProgramFolder(QCoreApplication::applicationDirPath(),
                            QStringLiteral(CORVANE_INSTALLED_TEMPLATES), userData);
}

QString AppFolders::pluginFolder() const
{
    return m_dataFolder + u"/plugin";
}

QString AppFolders::workFolder(const QString& prefix) const
{
    return pluginFolder() + u'/' + prefix;
}

QString AppFolders::outputFolder() const
{
    return m_dataFolder + u"/output";
}

QString AppFolders::templateFile(const QString& fileName) const
{
    return m_templateFolder + u'/' + fileName;
}

QString AppFolders::recordsFolder() const
{
    return pluginFolder() + u"/.corvane";
}

QString AppFolders::previewManifest(const QString& prefix) const
{
    return recordsFolder() + u'/' + prefix + u".previews";
}

QString AppFolders::generatedFilesRecord(const QString& prefix) const
{
    return recordsFolder() + u'/' + prefix + u".generated";
}

IoResult AppFolders::createDataFolders() const
{
    if (m_portable)
        return IoResult::success();
    if (m_dataFolder.isEmpty()) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        return IoResult::failure(QStringLiteral("Cannot find the user's data folder: neither "
                                                "XDG_DATA_HOME nor HOME names an absolute folder"));
#else
        return IoResult::failure(QStringLiteral("Cannot find the user's data folder"));
#endif
    }
    for (const QString& folder : {pluginFolder(), outputFolder()}) {
        if (!QDir().mkpath(folder)) {
            return IoResult::failure(
                QStringLiteral("Cannot create the folder %1").arg(DisplayPath(folder)));
        }
    }
    return IoResult::success();
}

} // namespace corvane
