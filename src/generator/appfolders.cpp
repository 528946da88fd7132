#include "generator/appfolders.h"

#include <QCoreApplication>

namespace corvane {

AppFolders::AppFolders(QString appFolder) : m_appFolder(std::move(appFolder))
{
    // Paths are built by appending "/name", so a root folder keeps no trailing
    // separator of its own (C:/ becomes C:, / becomes the empty text).
    while (m_appFolder.endsWith(u'/') || m_appFolder.endsWith(u'\\'))
        m_appFolder.chop(1);
}

AppFolders AppFolders::ofExecutable()
{
    return AppFolders(QCoreApplication::applicationDirPath());
}

QString AppFolders::templateFolder() const
{
    return m_appFolder + u"/template";
}

QString AppFolders::pluginFolder() const
{
    return m_appFolder + u"/plugin";
}

QString AppFolders::workFolder(const QString& prefix) const
{
    return pluginFolder() + u'/' + prefix;
}

QString AppFolders::outputFolder() const
{
    return m_appFolder + u"/output";
}

QString AppFolders::templateFile(const QString& fileName) const
{
    return templateFolder() + u'/' + fileName;
}

QString AppFolders::workFile(const QString& prefix, const QString& fileName) const
{
    return workFolder(prefix) + u'/' + fileName;
}

} // namespace corvane
