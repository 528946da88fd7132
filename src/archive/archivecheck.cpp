/*
 * Checks in one pass that a ZIP's central directory lists the asked files and nothing more.
 * VisitZipEntries hands its entries to a lambda in checkEntries, which looks up the name in an
 * AskedNames table, ticks the file off in a vector of flags and remembers a problem instead of
 * ending the walk. Afterwards the remembered problems are ranked, so the order of the returns at
 * the end decides which one the caller hears about. Both public overloads share this path; they
 * differ in whether checksums are compared too.
 */
#include "archive/archivecheck.h"

#include "archive/filechecksum.h"
#include "archive/zipdirectory.h"
#include "base/ioresult.h"

#include <QByteArray>
#include <algorithm>
#include <optional>
#include <vector>

namespace corvane {

namespace {

// The bytes of QString::toUtf8(), one at a time, without making the copy: a
// surrogate without its partner becomes '?'.
template <typename Sink> void forEachUtf8Byte(QStringView text, Sink&& sink)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            sink(uchar(u));
        } else if (u < 0x800) {
            // For example, U+00E9 gives 0xc3 0xa9: its top bits 3 go into the lead byte, its low
            // six bits 0x29 into the second.
            sink(uchar(0xc0 | (u >> 6)));
            sink(uchar(0x80 | (u & 0x3f)));
        } else if (!QChar::isSurrogate(u)) {
            sink(uchar(0xe0 | (u >> 12)));
            sink(uchar(0x80 | ((u >> 6) & 0x3f)));
            sink(uchar(0x80 | (u & 0x3f)));
        } else if (QChar::isHighSurrogate(u) && i + 1 < size &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            // The increment consumes the low surrogate, so the loop does not meet it again as one
            // without a partner. The pair D83D DE00 becomes U+1F600 and then the bytes f0 9f 98
            // 80.
            const char32_t point = QChar::surrogateToUcs4(u, text[++i].unicode());
            sink(uchar(0xf0 | (point >> 18)));
            sink(uchar(0x80 | ((point >> 12) & 0x3f)));
            sink(uchar(0x80 | ((point >> 6) & 0x3f)));
            sink(uchar(0x80 | (point & 0x3f)));
        } else {
            sink(uchar('?'));
        }
    }
}

// FNV-1a, fed byte by byte, so that an asked name is hashed without its UTF-8
// copy and an entry's name from its own bytes, with the same result.
class NameHash
{
public:
    void add(uchar byte) { m_value = (m_value ^ byte) * 0x100000001b3ULL; }
    // Mixed once more, since the table's slot is taken from the low bits.
    quint64 value() const
    {
        // The shifts bring high bits down and the multiplication carries low bits up, so the slot
        // and the stored upper 32 bits both depend on the whole state.
        quint64 mixed = m_value ^ (m_value >> 33);
        mixed *= 0xff51afd7ed558ccdULL;
        return mixed ^ (mixed >> 33);
    }

private:
    quint64 m_value = 0xcbf29ce484222325ULL;
};

// The table is filled through this overload and searched through the one for bytes, so a change to
// one hash must be made to both.
quint64 hashOf(QStringView name)
{
    NameHash hash;
    forEachUtf8Byte(name, [&hash](uchar byte) { hash.add(byte); });
    return hash.value();
}

quint64 hashOf(QByteArrayView bytes)
{
    NameHash hash;
    for (const char c : bytes)
        hash.add(uchar(c));
    return hash.value();
}

// The sink cannot stop the walk, so a mismatch is latched in equal while at goes on counting. For
// the bytes "abc" and the name "ab" equal stays true, and the final length test, 2 against 3,
// rejects them.
bool utf8Equals(QByteArrayView bytes, QStringView name)
{
    qsizetype at = 0;
    bool equal = true;
    forEachUtf8Byte(name, [&](uchar byte) {
        equal = equal && at < bytes.size() && uchar(bytes[at]) == byte;
        ++at;
    });
    return equal && at == bytes.size();
}

} // namespace

// The table keeps a reference to files, so the list must outlive it and stay unchanged.
AskedNames::AskedNames(const QStringList& files) : m_files(files)
{
    // A power of two lets the mask replace a division, and the spare half guarantees the empty
    // slot at which both probe loops end. For 100 files the capacity grows from 16 to 256 and the
    // mask is 255.
    qsizetype capacity = 16;
    while (capacity < 2 * files.size())
        capacity *= 2;
    m_slots.resize(capacity);
    m_mask = capacity - 1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const quint64 hash = hashOf(files.at(i));
        qsizetype slot = qsizetype(hash & m_mask);
        while (m_slots[slot].index != 0)
            slot = (slot + 1) & m_mask;
        // A name listed twice takes two slots. The search stops at the earlier one, so the later
        // index is not ticked off and counts as missing.
        m_slots[slot] = {quint32(hash >> 32), qint32(i + 1)};
    }
}

qsizetype AskedNames::find(QByteArrayView bytes) const
{
    const quint64 hash = hashOf(bytes);
    for (qsizetype slot = qsizetype(hash & m_mask); m_slots[slot].index != 0;
         slot = (slot + 1) & m_mask) {
        const Slot& candidate = m_slots[slot];
        // The stored half of the hash spares most comparisons of text, but equal hashes prove
        // nothing, so the name itself decides.
        if (candidate.hashHigh == quint32(hash >> 32) &&
            utf8Equals(bytes, m_files.at(candidate.index - 1)))
            return candidate.index - 1;
    }
    return -1;
}

namespace {

// The first name in byte order among the wrong ones, which is the one that a
// walk through both lists sorted would meet first.
class FirstWrongName
{
public:
    void note(QByteArrayView name, bool missing)
    {
        // An empty m_name means that nothing was noted yet. The name is copied because the view it
        // comes from is valid just during the visit.
        if (m_name.isEmpty() || name < QByteArrayView(m_name)) {
            m_name = name.toByteArray();
            m_missing = missing;
        }
    }
    QString message() const
    {
        if (m_name.isEmpty())
            return {};
        const QString name = QString::fromUtf8(m_name);
        if (m_missing)
            return QStringLiteral("it lacks \"%1\"").arg(name);
        return QStringLiteral("it holds \"%1\", which was not asked for, or holds it twice")
            .arg(name);
    }

private:
    QByteArray m_name;
    bool m_missing = false;
};

QString checkEntries(const QString& archive, const QString& top, const QStringList& files,
                     const AskedContents* contents)
{
    const QByteArray prefix = (top + u'/').toUtf8();
    std::optional<AskedNames> made;
    // Without a ready table one is built here, and made keeps it alive for as long as asked refers
    // to it.
    const AskedNames& asked = contents && contents->names ? *contents->names : made.emplace(files);
    std::vector<bool> seen(files.size(), false);
    QString otherContent;
    QString folderOrLink;
    QString unmarked;
    FirstWrongName wrong;
    const QString error = VisitZipEntries(archive, [&](const ZipEntryView& entry) {
        // Without the flag a reader takes the name for one of an old code
        // page, where only printable ASCII means what it means in UTF-8.
        if (!entry.utf8Flag && unmarked.isEmpty() &&
            !std::all_of(entry.utf8Name.cbegin(), entry.utf8Name.cend(),
                         [](char c) { return c >= 0x20 && c < 0x7f; })) {
            unmarked = QStringLiteral("it stores \"%1\" without marking the name as UTF-8, so "
                                      "that ZIP readers take it for another name")
                           .arg(QString::fromUtf8(entry.utf8Name));
        }
        // These entries skip the lookup, so a link that bears an asked name is reported as a link;
        // that return comes before the search for missing names.
        if (entry.isFolder || entry.isLink) {
            if (folderOrLink.isEmpty()) {
                folderOrLink = QStringLiteral("it holds %1 \"%2\", which was not asked for")
                                   .arg(entry.isLink ? QStringLiteral("the link")
                                                     : QStringLiteral("the folder"),
                                        QString::fromUtf8(entry.utf8Name));
            }
            return;
        }
        // The prefix includes the slash: with top "star", "star/a.php" is looked up as "a.php",
        // while "stars/a.php" does not match.
        const qsizetype found = entry.utf8Name.startsWith(prefix)
                                    ? asked.find(entry.utf8Name.sliced(prefix.size()))
                                    : -1;
        if (found < 0 || seen[found]) {
            wrong.note(entry.utf8Name, false);
        } else {
            seen[found] = true;
            // Once one difference is recorded, later entries are no longer compared, which keeps
            // the first in directory order.
            if (contents && otherContent.isEmpty()) {
                const FileChecksum& file = contents->checksums.at(std::size_t(found));
                if (!file.read || file.size != entry.size || file.crc != entry.crc) {
                    const QString path = DisplayPath(contents->folder + u'/' + files.at(found));
                    if (!file.read && contents->stopped)
                        otherContent = QStringLiteral("it was not checked: a stop was asked for");
                    else if (!file.read)
                        otherContent =
                            QStringLiteral("%1 cannot be read again to check it").arg(path);
                    else
                        otherContent = QStringLiteral("it holds \"%1\" with other content than "
                                                      "%2 (%3 bytes instead of %4)")
                                           .arg(QString::fromUtf8(entry.utf8Name), path)
                                           .arg(entry.size)
                                           .arg(file.size);
                }
            }
        }
    });
    if (!error.isEmpty())
        return error;
    if (!unmarked.isEmpty())
        return unmarked;
    if (!folderOrLink.isEmpty())
        return folderOrLink;
    // Names still unseen can be told after the walk alone. They go into the same FirstWrongName as
    // the surplus ones, so the byte order decides between both kinds.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!seen[i])
            wrong.note(QByteArray(prefix + files.at(i).toUtf8()), true);
    }
    if (const QString names = wrong.message(); !names.isEmpty())
        return names;
    // Content comes last, so it is reported when the names all agree.
    return otherContent;
}

} // namespace

QString CheckArchiveEntries(const QString& archive, const QString& top, const QStringList& files)
{
    return checkEntries(archive, top, files, nullptr);
}

QString CheckArchiveEntries(const QString& archive, const QString& top, const QStringList& files,
                            const AskedContents& contents)
{
    return checkEntries(archive, top, files, &contents);
}

} // namespace corvane
