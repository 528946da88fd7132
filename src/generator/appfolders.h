#pragma once

#include <QString>

namespace corvane {

// The folders of an installation, all built from the application folder.
class AppFolders
{
public:
    explicit AppFolders(QString appFolder);

    // The folder of the running executable.
    static AppFolders ofExecutable();

    const QString& appFolder() const { return m_appFolder; }
    QString templateFolder() const;
    QString pluginFolder() const;
    QString workFolder(const QString& prefix) const;
    QString outputFolder() const;
    QString templateFile(const QString& fileName) const;
    QString workFile(const QString& prefix, const QString& fileName) const;

private:
    QString m_appFolder;
};

} // namespace corvane
