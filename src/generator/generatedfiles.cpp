/*
 * Keeps generated files from replacing the user's own at the top of a work folder. check() must
 * run first: it loads the record and accepts or refuses what is there. noteWritten() then follows
 * each file written, and recordDigests() comes once after the last. They share the stamps, the
 * digests and the list of files still to digest, and saveRecord() writes the whole record anew
 * from the first two. No lock guards these members, so no other method may run beside
 * recordDigests().
 */
#include "generator/generatedfiles.h"

#include "textutil/textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <utility>

namespace corvane {

namespace {

// The SHA-256 of a file's content; none when it cannot be read.
std::optional<QByteArray> digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The hash reads from the open file itself, so a large file is not held in memory as a whole.
    // The file's error state is tested too, so that the digest of a partly read file is not
    // returned.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Hex text holds no space, which lets the digest stand before the first space of its line in
    // the record.
    return hash.result().toHex();
}

// A stamp's line in the record: "stamp SIZE:CHANGE NAME". Earlier versions
// read such a line as the digest of a file of another name, and so pass
// over it.
constexpr QStringView kStampMark = u"stamp";

// Size 2048 and change 77 give "2048:77", without a space, as the record's lines are split at
// spaces.
QByteArray stampText(const FileStamp& stamp)
{
    return QByteArray::number(stamp.size) + ':' + QByteArray::number(stamp.change);
}

// The reverse of stampText. Both numbers must parse: "2048:x" has a bad change, and ":77" has its
// colon at 0, so neither is read as a stamp. Such text yields a default FileStamp, which check()
// drops by its isFile() test.
FileStamp stampFromText(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    bool sizeOk = false;
    bool changeOk = false;
    FileStamp stamp;
    if (colon > 0) {
        stamp.size = text.first(colon).toLongLong(&sizeOk);
        stamp.change = text.sliced(colon + 1).toULongLong(&changeOk);
    }
    return sizeOk && changeOk && stamp.isFile() ? stamp : FileStamp();
}

QString moveIt(const QString& entry)
{
    return QStringLiteral("Rename %1 or move it away from the image groups, then generate again")
        .arg(entry);
}

} // namespace

const QStringList& GeneratedFileNames()
{
    // Built once and handed out by reference. The length of this list is also what check() counts
    // against when there is no record.
    static const QStringList names{QStringLiteral("plugin.php"), QStringLiteral("buttons.js"),
                                   QStringLiteral("style.css"), QStringLiteral("custom-icon.png"),
                                   QStringLiteral("readme.txt")};
    return names;
}

// The letter case must match exactly; names that differ in case alone are dealt with in check().
bool IsGeneratedFile(const QString& name)
{
    return GeneratedFileNames().contains(name);
}

GeneratedFiles::GeneratedFiles(QString workFolder, QString recordFile)
    : m_workFolder(std::move(workFolder)), m_recordFile(std::move(recordFile))
{
}

QString GeneratedFiles::path(const QString& name) const
{
    return m_workFolder + u'/' + name;
}

IoResult GeneratedFiles::check()
{
    // Starting empty keeps a second check() from trusting what an earlier one loaded or noted.
    m_digests.clear();
    m_stamps.clear();
    m_undigested.clear();
    bool recorded = QFileInfo::exists(m_recordFile);
    if (recorded) {
        QString text;
        // A record that exists but cannot be read ends the check. Going on as if there were none
        // would accept files merely because all five are there.
        if (IoResult read = ReadTextFile(m_recordFile, text); !read.ok())
            return read;
        // Every run that writes a file records it: an empty record is one
        // that a crash of the system cut short, as good as none.
        recorded = !text.trimmed().isEmpty();
        for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
            line = line.trimmed();
            // Only the first space divides the line, so the rest is the name as a whole. Lines
            // without a space, or with nothing before it, are passed over.
            const qsizetype space = line.indexOf(u' ');
            if (space <= 0)
                continue;
            // For "stamp 2048:77 style.css" the rest is "2048:77 style.css"; its first space, at
            // 7, parts the stamp from the name.
            if (line.first(space) == kStampMark) {
                const QStringView rest = line.sliced(space + 1);
                const qsizetype next = rest.indexOf(u' ');
                if (next > 0) {
                    if (const FileStamp stamp = stampFromText(rest.first(next)); stamp.isFile())
                        m_stamps.insert(rest.sliced(next + 1).toString(), stamp);
                }
                // Leaves the line even when its stamp was malformed, or the word "stamp" would be
                // stored below as a digest.
                continue;
            }
            m_digests.insert(line.sliced(space + 1).toString(), line.first(space).toLatin1());
        }
    }

    // Hidden and system entries are listed as well, so that one of them bearing a generated name
    // does not escape the check.
    const QStringList entries =
        QDir(m_workFolder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    qsizetype generatedThere = 0;
    for (const QString& name : GeneratedFileNames())
        generatedThere += entries.contains(name) ? 1 : 0;
    // Counts only with no record. If four of the five files are there, allThere is false and the
    // first of them met below is refused.
    const bool allThere = generatedThere == GeneratedFileNames().size();

    for (const QString& entry : entries) {
        for (const QString& name : GeneratedFileNames()) {
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QString shown = DisplayPath(path(entry));
            // A user's README.txt matches readme.txt when case is ignored but is not equal to it,
            // so it ends the check here, on every platform.
            if (entry != name) {
                return IoResult::failure(
                    QStringLiteral("The work folder holds %1, whose name differs from the "
                                   "plugin's own %2 only in letter case: on Windows the two are "
                                   "one file, which the plugin's would replace. %3")
                        .arg(shown, name, moveIt(entry)));
            }
            const QFileInfo info(path(entry));
            // The link test is needed beside isFile(), which follows links and would accept a link
            // to a regular file.
            if (info.isSymLink() || !info.isFile()) {
                return IoResult::failure(
                    QStringLiteral("The work folder holds %1, which is %2, where the plugin's own "
                                   "file of that name goes. %3")
                        .arg(shown,
                             info.isSymLink() ? QStringLiteral("a link")
                                              : QStringLiteral("no regular file"),
                             moveIt(entry)));
            }
            // The very file that was written needs no reading.
            const FileStamp stamp = ReadFileStamp(info.filePath());
            if (recorded && stamp.isFile() && m_stamps.value(name) == stamp)
                continue;
            // The stamp is missing or no longer fits, so it is dropped, lest saveRecord() write it
            // out again. The content's digest decides from here on.
            m_stamps.remove(name);
            const std::optional<QByteArray> digest = digestOf(info.filePath());
            // A name the record does not hold gives an empty value, which no digest equals. So a
            // file known by its stamp alone is refused once that stamp changes.
            const bool ours = digest && (recorded ? *digest == m_digests.value(name) : allThere);
            if (!ours) {
                return IoResult::failure(
                    QStringLiteral("The work folder holds %1, which Corvane did not write (or "
                                   "which was changed since): the plugin's own %2 would replace "
                                   "it. %3")
                        .arg(shown, name, moveIt(entry)));
            }
            // Taken as Corvane's, so recorded as such with the next file written.
            m_digests.insert(name, *digest);
        }
    }
    return IoResult::success();
}

// To be called when the file is completely written: a later change would alter the stamp, and the
// next check() could not rely on it.
IoResult GeneratedFiles::noteWritten(const QString& name)
{
    const FileStamp stamp = ReadFileStamp(path(name));
    if (!stamp.isFile()) {
        return IoResult::failure(
            QStringLiteral("Cannot read %1 back after writing it").arg(DisplayPath(path(name))));
    }
    m_stamps.insert(name, stamp);
    // The old digest belongs to the content just replaced. Until recordDigests() runs, the stamp
    // alone vouches for the file.
    m_digests.remove(name);
    // A file written twice is listed once, so it is read back only once.
    if (!m_undigested.contains(name))
        m_undigested.append(name);
    // Made durable with the digests, once every file is written.
    return saveRecord(false);
}

// Reads back each noted file and saves the record a last time. After a failed read the list stays
// as it was, and the record on disk still holds the stamps saved by noteWritten().
IoResult GeneratedFiles::recordDigests()
{
    for (const QString& name : std::as_const(m_undigested)) {
        const FileStamp noted = m_stamps.value(name);
        const std::optional<QByteArray> digest = digestOf(path(name));
        if (!digest) {
            return IoResult::failure(QStringLiteral("Cannot read %1 back after writing it")
                                         .arg(DisplayPath(path(name))));
        }
        // Read between two looks at the stamp: what the digest is of is the
        // file as written.
        if (ReadFileStamp(path(name)) == noted)
            m_digests.insert(name, *digest);
    }
    m_undigested.clear();
    return saveRecord(true);
}

IoResult GeneratedFiles::saveRecord(bool durable) const
{
    QByteArray text;
    // Record lines may bear any name, and check() loads them all; those that are not generated
    // files are left out here.
    for (auto it = m_digests.cbegin(); it != m_digests.cend(); ++it) {
        if (GeneratedFileNames().contains(it.key()))
            text += it.value() + ' ' + it.key().toUtf8() + '\n';
    }
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it) {
        if (GeneratedFileNames().contains(it.key()))
            text += kStampMark.toLatin1() + ' ' + stampText(*it) + ' ' + it.key().toUtf8() + '\n';
    }
    // mkpath also succeeds when the folder is there already, so only a real failure to create it
    // ends the save.
    if (!QDir().mkpath(QFileInfo(m_recordFile).path())) {
        return IoResult::failure(QStringLiteral("Cannot create the folder %1")
                                     .arg(DisplayPath(QFileInfo(m_recordFile).path())));
    }
    // Both ways replace the record as a whole. The quick one serves the save after each file, the
    // synced one the last save of a run.
    return durable ? SaveFileAtomically(m_recordFile, text)
                   : SaveFileAtomicallyUnsynced(m_recordFile, text);
}

} // namespace corvane
