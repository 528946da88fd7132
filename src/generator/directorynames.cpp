#include "generator/directorynames.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>

namespace corvane {

namespace {

// Long enough to tell the words apart, short enough that the published paths
// stay far from any file system's limits.
constexpr qsizetype kSlugLength = 40;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Accents are dropped (é becomes e); every run of anything else that is not
// an ASCII letter or digit becomes one hyphen.
QString slugOf(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString slug;
    slug.reserve(std::min(decomposed.size(), kSlugLength));
    bool gap = false;
    for (const QChar c : decomposed) {
        if (isAsciiLetterOrDigit(c)) {
            if (gap && !slug.isEmpty())
                slug += u'-';
            gap = false;
            slug += c.toLower();
            if (slug.size() >= kSlugLength)
                break;
        } else if (c.category() != QChar::Mark_NonSpacing) {
            gap = true;
        }
    }
    return slug;
}

// 40 bits of SHA-256 in lower-case base 32. The name is taken in its composed
// form, so that a library copied from a Mac (whose names come decomposed)
// keeps its addresses.
QString hashOf(const QString& name)
{
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz234567";
    const QByteArray digest = QCryptographicHash::hash(
        name.normalized(QString::NormalizationForm_C).toUtf8(), QCryptographicHash::Sha256);
    quint64 bits = 0;
    for (int i = 0; i < 5; ++i)
        bits = (bits << 8) | static_cast<quint8>(digest.at(i));
    QString hash(8, u'a');
    for (int i = 7; i >= 0; --i, bits >>= 5)
        hash[i] = QLatin1Char(kDigits[bits & 31]);
    return hash;
}

QString joined(const QString& slug, const QString& hash)
{
    return slug.isEmpty() ? hash : slug + u'-' + hash;
}

} // namespace

QString DirectoryFolderName(const QString& groupName)
{
    return joined(slugOf(groupName), hashOf(groupName));
}

QString DirectoryFileName(const QString& groupName, const QString& fileName)
{
    // The extension stays, in lower case, where it is one of letters and
    // digits (every image's is); a dot anywhere else becomes a hyphen, so that
    // "shell.php.png" is never published with ".php" inside.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    QString extension = dot > 0 ? fileName.sliced(dot + 1).toLower() : QString();
    if (!std::all_of(extension.cbegin(), extension.cend(), isAsciiLetterOrDigit))
        extension.clear();
    const QStringView stem =
        extension.isEmpty() ? QStringView(fileName) : QStringView(fileName).first(dot);
    const QString name = joined(slugOf(stem), hashOf(groupName + u'/' + fileName));
    return extension.isEmpty() ? name : name + u'.' + extension;
}

} // namespace corvane
