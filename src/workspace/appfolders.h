#pragma once

#include "base/ioresult.h"

#include <QString>

namespace corvane {

// Where the program finds its templates and keeps its work folders and
// archives. A portable copy keeps everything in its own folder, the
// application folder: template/, plugin/ and output/ beside the executable.
// An installed program reads the templates from its share folder and keeps
// plugin/ and output/ in the user's data folder.
// The file an installer leaves in the program folder: a folder that an
// installer wrote is installed even where its user may write to it (a
// per-user installation on Windows keeps template/ beside the executables).
inline constexpr char16_t kInstalledMarker[] = u"installed.txt";

// The user's data folder of this application as the XDG rules name it:
// xdgDataHome when it is an absolute path, otherwise home/.local/share, each
// followed by the application's name. A relative path counts as none, and
// without either the folder is empty: there is no user folder to write to.
QString XdgUserDataFolder(const QString& xdgDataHome, const QString& home);

class AppFolders
{
public:
    // Everything inside appFolder.
    explicit AppFolders(QString appFolder);

    // Templates in templateFolder, plugin/ and output/ inside dataFolder;
    // appFolder is the program's own folder, where an archiver may lie.
    AppFolders(QString appFolder, QString templateFolder, QString dataFolder);

    // The folders for a program in programFolder: the folder itself when it
    // holds template/, is writable and holds no installer's marker, otherwise
    // the installed templates (at installedTemplates, relative to
    // programFolder) and userDataFolder.
    static AppFolders forProgramFolder(const QString& programFolder,
                                       const QString& installedTemplates,
                                       const QString& userDataFolder);

    // The folders of the running executable, as forProgramFolder decides,
    // with the user's data folder of this application.
    static AppFolders ofExecutable();

    bool isPortable() const { return m_portable; }
    const QString& appFolder() const { return m_appFolder; }
    QString pluginFolder() const;
    QString workFolder(const QString& prefix) const;
    QString outputFolder() const;
    QString templateFile(const QString& fileName) const;
    // Corvane's own records of a work folder (what it made there) lie beside
    // the work folders, never inside one: nothing copied or unpacked into a
    // work folder can stand in for them.
    QString recordsFolder() const;
    QString previewManifest(const QString& prefix) const;
    // What the last runs wrote at the top of the work folder of prefix.
    QString generatedFilesRecord(const QString& prefix) const;

    // An installed program makes plugin/ and output/ in the user's data folder
    // on first use; a portable folder is used as it is.
    IoResult createDataFolders() const;

private:
    QString m_appFolder;
    QString m_templateFolder;
    QString m_dataFolder;
    bool m_portable = false;
};

} // namespace corvane
