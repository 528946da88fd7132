#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace corvane::test {

QByteArray ImageBytes(const QString& fileName, qsizetype padding)
{
    // Lower-casing makes "A.PNG" count as png. Without a dot, lastIndexOf gives -1 and the whole
    // name is taken as the extension.
    const QString extension = fileName.sliced(fileName.lastIndexOf(u'.') + 1).toLower();
    QByteArray hex;
    if (extension == u"png") {
        hex = "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de000000097048597300"
              "000f6100000f6101a83fa7690000000c49444154089963f8cfc00000030101009ce3bf59000000004945"
              "4e44ae426082";
    } else if (extension == u"jpg" || extension == u"jpeg" || extension == u"jpe") {
        hex = "ffd8ffe000104a46494600010101006400640000ffdb004300080606070605080707070909080a0c140d"
              "0c0b0b0c1912130f141d1a1f1e1d1a1c1c20242e2720222c231c1c2837292c30313434341f27393d3832"
              "3c2e333432ffdb0043010909090c0b0c180d0d1832211c21323232323232323232323232323232323232"
              "3232323232323232323232323232323232323232323232323232323232323232ffc00011080001000103"
              "012200021101031101ffc4001f0000010501010101010100000000000000000102030405060708090a0b"
              "ffc400b5100002010303020403050504040000017d010203000411051221314106135161072271143281"
              "91a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445464748"
              "494a535455565758595a636465666768696a737475767778797a838485868788898a9293949596979899"
              "9aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5"
              "e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffc4001f0100030101010101010101010000000000000102030405"
              "060708090a0bffc400b51100020102040403040705040400010277000102031104052131061241510761"
              "711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a3536373839"
              "3a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a"
              "92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7"
              "d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9faffda000c03010002110311003f00e2e8a28af993f7"
              "13ffd9";
    } else if (extension == u"gif") {
        hex = "47494638396101000100800000ff000000000021f90400000000002c00000000010001000002024401"
              "003b";
    } else if (extension == u"webp") {
        hex = "524946461c000000574542505650384c0f0000002f000000000710fd8ffe0722a2ff0100";
    } else if (extension == u"bmp") {
        hex = "424d3a0000000000000036000000280000000100000001000000010018000000000004000000610f00"
              "00610f000000000000000000000000ff00";
    } else if (extension == u"ico") {
        hex = "00000100010001010000010020003000000016000000280000000100000002000000010020000000"
              "000008000000000000000000000000000000000000000000ffff7f747be5";
    } else if (extension == u"avif") {
        hex = "0000001c667479706176696600000000617669666d6966316d696166";
    }
    // An extension matched by no branch leaves hex empty, so the result is the padding alone.
    return QByteArray::fromHex(hex) + QByteArray(padding, '\0');
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The folder has to exist first, because opening a QFile for writing does not create it;
    // mkpath also succeeds when it is already there.
    QVERIFY2(QDir().mkpath(QFileInfo(path).absolutePath()), qPrintable(path));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

void writeImage(const QString& path, qsizetype padding)
{
    writeFile(path, ImageBytes(path, padding));
}

// A file that cannot be opened gives the same empty result as an empty file, so a test that must
// tell them apart has to check existence itself.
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

// QTemporaryDir has already made the root when this body runs, and by default deletes it with its
// contents when the object is destroyed.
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

// Only builds the path; the folder itself is not created here.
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
        // QFile::copy refuses to overwrite, so an earlier copy, or a template written by the test
        // under the same name, is removed first.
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
    // The call is recorded before it is answered, so a handler that looks at calls finds the
    // current one last.
    calls.append(call);
    // Any list file is read now, while the call is being made, so askedNames stays right even if
    // that file is deleted later. Names add up over all calls.
    askedNames += NamesAskedFor(call);
    // A handler replaces the default answer entirely: no archive is written unless the handler
    // does it.
    if (handler)
        return handler(call, stop);
    return WriteAskedForArchive(call);
}

float FixedDraws::draw()
{
    if (m_values.isEmpty())
        return 0.0F;
    // The index is held at the last value while m_next goes on counting: 0.2 and 0.7 are drawn as
    // 0.2, 0.7, 0.7 and so on.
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
    // The command name stands in parentheses and may itself contain spaces or ')', so the search
    // starts from the last one. In "42 (7za) Z 1" that is index 7, and the state letter is at 9.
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
    // QVERIFY returns without a value, which this function cannot do as it returns a QString,
    // hence the void lambda. A failure leaves only the lambda: the mode file is still attempted
    // and the path still returned.
    [&] {
        QVERIFY2(QFileInfo(program).isFile(), "CORVANE_FAKE_ARCHIVER names no program");
        QVERIFY(QDir().mkpath(folder));
        QFile::remove(path);
        QVERIFY2(QFile::copy(program, path), qPrintable(path));
        // The copy must be executable by its owner to be started, whatever permissions it took
        // over from the source.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }();
    // The program looks for its own full file name plus ".mode", so on Windows this is
    // 7za.exe.mode. Copies in different folders can therefore play different modes.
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
    // Folders wait here instead of being entered recursively, and paths are made relative to the
    // first one, root, at any depth. Empty folders leave no trace in the result.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // A link to a folder is listed like a file and not entered, so a link pointing back up
            // the tree cannot make the loop endless.
            if (entry.isDir() && !entry.isSymLink())
                pending.append(entry.filePath());
            else
                files.append(root.relativeFilePath(entry.filePath()));
        }
    }
    // The walk finds "b.txt" at the top before "a/c.txt" below it; sorting puts "a/c.txt" first
    // and makes lists comparable.
    files.sort();
    return files;
}

} // namespace corvane::test
