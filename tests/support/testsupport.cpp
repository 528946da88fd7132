#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace corvane::test {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY2(QDir().mkpath(QFileInfo(path).absolutePath()), qPrintable(path));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString sourceDir()
{
    return qEnvironmentVariable("CORVANE_SOURCE_DIR");
}

QString builtAppDir()
{
    return qEnvironmentVariable("CORVANE_APP_DIR");
}

TempAppFolder::TempAppFolder()
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("template"));
    root.mkpath(QStringLiteral("plugin"));
    root.mkpath(QStringLiteral("output"));
}

QString TempAppFolder::templateFile(const QString& name) const
{
    return path() + u"/template/" + name;
}

QString TempAppFolder::workFolder(const QString& prefix) const
{
    return path() + u"/plugin/" + prefix;
}

QString TempAppFolder::outputFolder() const
{
    return path() + u"/output";
}

void TempAppFolder::installShippedTemplates() const
{
    QDirIterator it(sourceDir() + u"/template", QDir::Files);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.fileName() == u"CMakeLists.txt")
            continue;
        QFile::remove(templateFile(file.fileName()));
        QVERIFY(QFile::copy(file.filePath(), templateFile(file.fileName())));
    }
}

void TempAppFolder::writeTemplate(const QString& name, const QByteArray& text) const
{
    writeFile(templateFile(name), text);
}

ProcessResult FakeProcessRunner::run(const ProcessCall& call, const StopRequest& stop)
{
    calls.append(call);
    askedNames += NamesAskedFor(call);
    if (handler)
        return handler(call, stop);
    return WriteAskedForArchive(call);
}

float FixedDraws::draw()
{
    if (m_values.isEmpty())
        return 0.0F;
    const float value = m_values.at(qMin(m_next, m_values.size() - 1));
    ++m_next;
    return value;
}

bool processGone(qint64 pid)
{
#ifdef Q_OS_WIN
    return !ProcessIsRunning(pid);
#else
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
#endif
}

QString installFakeArchiver(const QString& folder, FakeArchiverMode mode)
{
#ifdef Q_OS_WIN
    const QString path = folder + QStringLiteral("/7za.exe");
#else
    const QString path = folder + QStringLiteral("/7za");
#endif
    const QString program = qEnvironmentVariable("CORVANE_FAKE_ARCHIVER");
    [&] {
        QVERIFY2(QFileInfo(program).isFile(), "CORVANE_FAKE_ARCHIVER names no program");
        QVERIFY(QDir().mkpath(folder));
        QFile::remove(path);
        QVERIFY2(QFile::copy(program, path), qPrintable(path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }();
    switch (mode) {
    case FakeArchiverMode::Succeed:
        writeFile(path + QStringLiteral(".mode"), "succeed");
        break;
    case FakeArchiverMode::Hang:
        writeFile(path + QStringLiteral(".mode"), "hang");
        break;
    case FakeArchiverMode::Die:
        writeFile(path + QStringLiteral(".mode"), "die");
        break;
    }
    return path;
}

QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    const QDir root(folder);
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                pending.append(entry.filePath());
            else
                files.append(root.relativeFilePath(entry.filePath()));
        }
    }
    files.sort();
    return files;
}

} // namespace corvane::test
