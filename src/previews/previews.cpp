#include "previews/previews.h"

#include "previews/filestamp.h"
#include "previews/previewimage.h"
#include "previews/previewmanifest.h"
#include "scan/fileattributes.h"
#include "scan/folderlisting.h"
#include "scan/imagecontent.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace corvane {

namespace {

// What earlier versions kept inside the previews folder; it is neither
// trusted nor published, and goes when the folder is tidied.
const QString kOldMarker = QStringLiteral(".corvane-previews");

bool isLink(const QFileInfo& entry)
{
    return entry.isSymLink() || entry.isJunction();
}

bool isRealFolder(const QFileInfo& entry)
{
    return !isLink(entry) && entry.isDir();
}

bool isRealFile(const QFileInfo& entry)
{
    return !isLink(entry) && entry.isFile();
}

QFileInfoList entriesOf(const QString& folder)
{
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Whether anything, a dangling link included, has this path.
bool entryExists(const QString& path)
{
    return ReadFileIdentity(path, Links::DoNotFollow).exists;
}

// "corvane-previews", "corvane-previews-2", ...: 0 for any other name.
int previewFolderNumber(const QString& name)
{
    const QString base = kPreviewFolderName.toString();
    if (name == base)
        return 1;
    if (!name.startsWith(base + u'-') || name.size() > base.size() + 10)
        return 0;
    bool ok = false;
    const QString digits = name.sliced(base.size() + 1);
    const int number = digits.toInt(&ok);
    return ok && number >= 2 && digits == QString::number(number) ? number : 0;
}

// The longest file name that every file system of Linux and Windows holds.
constexpr qsizetype kLongestFileName = 255;

// What a preview's name starts with: its source's name, or, where that name
// and the longest ending of a preview's name would be longer than a file name
// may be, a short name made from it, which keeps its extension.
QString previewBaseName(const QString& source)
{
    const QString longest = source + MediaPreviewSuffix(PreviewKind::JpegPreview);
    if (longest.size() <= kLongestFileName && QFile::encodeName(longest).size() <= kLongestFileName)
        return source;
    const QByteArray hash =
        QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return u'~' + QString::fromLatin1(hash) + source.sliced(source.lastIndexOf(u'.'));
}

// The names Corvane gives previews: the source's name (or its short name),
// for a Media tab preview the edge it was made for, and the preview's own
// extension.
bool isPreviewFileName(const QString& name)
{
    if (!name.endsWith(u".png") && !name.endsWith(u".jpg"))
        return false;
    const QString source = name.chopped(4);
    const QString mediaMark = u'.' + QString::number(kMediaPreviewEdge);
    return HasImageExtension(source) ||
           (source.endsWith(mediaMark) && HasImageExtension(source.chopped(mediaMark.size())));
}

// A previews folder whose record is lost (a plugin's ZIP opened again, a work
// folder copied from elsewhere) still looks like one: group folders of
// previews, the marker of earlier versions, and nothing else.
bool holdsOnlyPreviews(const QString& folder)
{
    bool anyPreview = false;
    for (const QFileInfo& entry : entriesOf(folder)) {
        if (entry.fileName() == kOldMarker && isRealFile(entry))
            continue;
        if (!isRealFolder(entry) || IsHiddenOrSystem(entry))
            return false;
        for (const QFileInfo& file : entriesOf(entry.filePath())) {
            if (!isRealFile(file) || !isPreviewFileName(file.fileName()))
                return false;
            anyPreview = true;
        }
    }
    return anyPreview;
}

// The first name that nothing in the work folder has.
QString freePreviewFolder(const QString& workFolder)
{
    const QString base = kPreviewFolderName.toString();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : base + u'-' + QString::number(n);
        if (!entryExists(workFolder + u'/' + name))
            return name;
    }
}

// The memory that the decodings under way may take together. A decoding
// waits until its share is free; one alone may always run, so that none waits
// for ever.
class DecodeBudget
{
public:
    explicit DecodeBudget(qint64 bytes) : m_total(bytes) {}

    qint64 total() const { return m_total; }
    // False when a stop came first.
    bool acquire(qint64 bytes, const StopRequest& stop);
    void release(qint64 bytes);

private:
    const qint64 m_total;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    qint64 m_used = 0;
};

bool DecodeBudget::acquire(qint64 bytes, const StopRequest& stop)
{
    std::unique_lock lock(m_mutex);
    while (m_used > 0 && m_used + bytes > m_total) {
        if (stop.requested())
            return false;
        m_freed.wait_for(lock, std::chrono::milliseconds(50));
    }
    m_used += bytes;
    return true;
}

void DecodeBudget::release(qint64 bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_used -= bytes;
    }
    m_freed.notify_all();
}

// What a source's first bytes are read for: its header, and the signature of
// its format.
constexpr qsizetype kHeadBytes = std::max(kImageHeadBytes, kImageSignatureBytes);

// A job and its result are kept for every image of the library at once:
// with 100,000 images each byte of them is 100 KB.
struct Job
{
    qint32 group;
    qint32 file;
    qint32 previous; // index of the last run's entry for the same file, or -1
};

// Every file's job in the groups' order, kept as the last run's entry for
// each and where each group's jobs start, from which a job's group and file
// follow: 4 bytes a file instead of 12.
class JobList
{
public:
    void reserve(qsizetype files) { m_previous.reserve(files); }
    // The jobs appended next are the files of the next group, in order.
    void startGroup() { m_groupStarts.append(qint32(m_previous.size())); }
    void append(qint32 previous) { m_previous.append(previous); }
    qsizetype size() const { return m_previous.size(); }
    qsizetype groupStart(qsizetype group) const { return m_groupStarts.at(group); }
    Job at(qsizetype i) const
    {
        // The last group that starts at or before the job: an empty group
        // starts where the next one does.
        const auto after = std::upper_bound(m_groupStarts.cbegin(), m_groupStarts.cend(), i);
        const qsizetype group = (after - m_groupStarts.cbegin()) - 1;
        return {qint32(group), qint32(i - m_groupStarts.at(group)), m_previous.at(i)};
    }

private:
    QList<qint32> m_previous;
    QList<qint32> m_groupStarts;
};

struct JobResult
{
    // The source's record, in fields of its own, so that the flags fill what
    // would be padding: 32 bytes, not 40.
    FileStamp stamp;
    PreviewKind kind = PreviewKind::Fits;
    bool done = false; // false: stopped before it was done
    bool reused = false;
    QSize shown;

    SourceRecord record() const { return {stamp, kind, shown}; }
};

// A preview that could not be written, rare enough to be kept apart.
struct JobFailure
{
    qsizetype job;
    IoResult written;
};

// The previews folder and a folder per group, made when the first preview
// needs them, so that a library of small images leaves no trace in the work
// folder. Every worker may ask at once; one lock guards it.
class PreviewFolder
{
public:
    PreviewFolder(QString path, bool exists) : m_path(std::move(path)), m_exists(exists) {}

    // The folder and the group's folder inside it; a link in the place of a
    // group's folder is taken away, never followed: what it leads to stays as
    // it is.
    IoResult prepareGroup(const QString& group);
    bool exists();

private:
    const QString m_path;
    std::mutex m_mutex;
    bool m_exists;
    IoResult m_made = IoResult::success(); // a folder that could not be made stays so
    QSet<QString> m_groups;                // the group folders made so far
};

IoResult PreviewFolder::prepareGroup(const QString& group)
{
    const std::lock_guard lock(m_mutex);
    if (!m_made.ok())
        return m_made;
    if (!m_exists) {
        if (!QDir().mkdir(m_path)) {
            m_made = IoResult::failure(
                QStringLiteral("Cannot create the folder %1").arg(DisplayPath(m_path)));
            return m_made;
        }
        m_exists = true;
    }
    if (m_groups.contains(group))
        return IoResult::success();
    const QString folder = m_path + u'/' + group;
    const QFileInfo entry(folder);
    if (isLink(entry) && !QFile::remove(folder) && !QDir().rmdir(folder))
        return IoResult::failure(
            QStringLiteral("Cannot replace the link %1").arg(DisplayPath(folder)));
    if (!isLink(entry) && entry.exists() && !entry.isDir()) {
        return IoResult::failure(QStringLiteral("Cannot create the folder %1: a file of that name "
                                                "is in its place")
                                     .arg(DisplayPath(folder)));
    }
    if (!QDir().mkpath(folder))
        return IoResult::failure(
            QStringLiteral("Cannot create the folder %1").arg(DisplayPath(folder)));
    m_groups.insert(group);
    return IoResult::success();
}

bool PreviewFolder::exists()
{
    const std::lock_guard lock(m_mutex);
    return m_exists;
}

class PreviewRun
{
public:
    PreviewRun(PreviewPlace& place, const QList<ImageGroup>& groups, const StopRequest& stop,
               qint64 decodeBudget)
        : m_workFolder(place.workFolder), m_place(place), m_groups(groups), m_stop(stop),
          m_budget(decodeBudget)
    {
    }

    PreviewSet run();

private:
    QString previewName(qsizetype group, qsizetype file, PreviewKind kind) const
    {
        return previewBaseName(m_groups.at(group).files.at(file)) + PreviewSuffix(kind);
    }
    QString mediaPreviewName(qsizetype group, qsizetype file, PreviewKind kind) const
    {
        return previewBaseName(m_groups.at(group).files.at(file)) + MediaPreviewSuffix(kind);
    }
    QString previewPath(qsizetype group, qsizetype file, PreviewKind kind) const
    {
        return m_folderName + u'/' + m_groups.at(group).name + u'/' +
               previewName(group, file, kind);
    }
    QString mediaPreviewPath(qsizetype group, qsizetype file, PreviewKind kind) const
    {
        return m_folderName + u'/' + m_groups.at(group).name + u'/' +
               mediaPreviewName(group, file, kind);
    }
    void planJobs();
    // writtenStamps: the stamps of the previews written, if any were.
    // beforeDecoding runs once the source is known to need decoding.
    JobResult process(const Job& job, PreviewFolder& folder, IoResult& written,
                      PreviewStamps& writtenStamps,
                      const std::function<void()>& beforeDecoding) const;
    // The failures come in the jobs' order.
    QList<JobFailure> processAll(QList<JobResult>& results, PreviewFolder& folder) const;
    bool tidy(const QList<JobResult>& results, PreviewSet& set) const;
    IoResult saveManifest(const QList<JobResult>& results, const QSet<qsizetype>& failed) const;

    const QString& m_workFolder;
    const PreviewPlace& m_place;
    PreviewManifest m_previous;
    const QList<ImageGroup>& m_groups;
    const StopRequest& m_stop;
    mutable DecodeBudget m_budget;
    QString m_folderName;
    QString m_folder;
    JobList m_jobs;
    // The stamps of the previews written by this run, by job: few, and so
    // kept apart from the results.
    mutable QHash<qsizetype, PreviewStamps> m_written;
};

// One job per file, each paired with the last run's entry for it. Both lists
// come in the listing's order, so the entry is nearly always at the same
// place; a group whose files changed is looked up by name. Only a name that
// equals one of the listing's is ever used.
void PreviewRun::planJobs()
{
    QHash<QStringView, qsizetype> previousGroups;
    for (qsizetype g = 0; g < m_previous.groups().size(); ++g)
        previousGroups.insert(m_previous.groups().at(g).name, g);
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        m_jobs.startGroup();
        const QStringList& files = m_groups.at(g).files;
        const qsizetype found = previousGroups.value(m_groups.at(g).name, -1);
        const PreviewManifest::Group before =
            found < 0 ? PreviewManifest::Group() : m_previous.groups().at(found);
        QHash<QStringView, qsizetype> byName;
        for (qsizetype f = 0; f < files.size(); ++f) {
            qsizetype previous = -1;
            if (f < before.count && m_previous.entryName(before.first + f) == files.at(f)) {
                previous = before.first + f;
            } else if (before.count > 0) {
                if (byName.isEmpty()) {
                    for (qsizetype e = before.first; e < before.first + before.count; ++e)
                        byName.insert(m_previous.entryName(e), e);
                }
                previous = byName.value(files.at(f), -1);
            }
            m_jobs.append(qint32(previous));
        }
    }
}

JobResult PreviewRun::process(const Job& job, PreviewFolder& folder, IoResult& written,
                              PreviewStamps& writtenStamps,
                              const std::function<void()>& beforeDecoding) const
{
    const ImageGroup& group = m_groups.at(job.group);
    const QString& name = group.files.at(job.file);
    const QString source = m_workFolder + u'/' + group.name + u'/' + name;
    const QString groupFolder = m_folder + u'/' + group.name;
    JobResult result;
    QByteArray head;
    if (job.previous >= 0) {
        // Most sources are as the last run found them: their stamp, and those
        // of the previews made for them, decide.
        result.stamp = ReadFileStamp(source);
        const PreviewManifest::Entry entry = m_previous.entry(job.previous);
        const SourceRecord& before = entry.record;
        const auto unchanged = [&](const QString& preview, const FileStamp& wrote) {
            return ReadFileStamp(groupFolder + u'/' + preview) == wrote;
        };
        if (before.stamp.isFile() && before.stamp == result.stamp &&
            (!HasPreview(before.kind) ||
             unchanged(previewName(job.group, job.file, before.kind), entry.previews.menu)) &&
            (!HasMediaPreview(before.kind, before.shown) ||
             unchanged(mediaPreviewName(job.group, job.file, before.kind), entry.previews.media))) {
            result.kind = before.kind;
            result.shown = before.shown;
            result.done = true;
            result.reused = true;
            return result;
        }
        head = ReadFileStart(source, kHeadBytes).head;
    } else {
        // Nothing to compare with (as in every run over a library of small
        // images, which keeps no manifest): one opening of the file gives
        // both the stamp and the header.
        FileStart start = ReadFileStart(source, kHeadBytes);
        result.stamp = start.stamp;
        head = std::move(start.head);
    }

    if (!ImageContentRefusal(name, head).isEmpty()) {
        result.kind = PreviewKind::WrongContent;
        result.done = true;
        return result;
    }
    const ImageHeader header = ReadImageHeader(source, head);
    result.shown = header.shown;
    if (header.readable && FitsPreview(header.size)) {
        result.kind = PreviewKind::Fits;
        result.done = true;
        return result;
    }
    const qint64 cost = PreviewDecodeBytes(header);
    if (cost > m_budget.total()) {
        result.kind = PreviewKind::TooLarge;
        result.done = true;
        return result;
    }
    beforeDecoding();
    if (!m_budget.acquire(cost, m_stop))
        return result;
    const PreviewResult preview = WritePreviewImage(
        source, header, groupFolder + u'/' + previewBaseName(name),
        [&] { return folder.prepareGroup(group.name); }, m_stop);
    m_budget.release(cost);
    if (preview.stopped)
        return result;
    result.done = true;
    result.kind = preview.kind;
    written = preview.written;
    if (preview.shown.isValid())
        result.shown = preview.shown;
    if (HasPreview(preview.kind) && preview.written.ok()) {
        const QString base = groupFolder + u'/' + previewBaseName(name);
        writtenStamps.menu = ReadFileStamp(base + PreviewSuffix(preview.kind));
        if (HasMediaPreview(preview.kind, result.shown))
            writtenStamps.media = ReadFileStamp(base + MediaPreviewSuffix(preview.kind));
    }
    return result;
}

QList<JobFailure> PreviewRun::processAll(QList<JobResult>& results, PreviewFolder& folder) const
{
    QList<JobFailure> failures;
    std::mutex failuresMutex;
    // Batches keep the shared counter cold when a job is only a look at a
    // file's size, and are small enough for every core to get a share when
    // a job decodes a large photo.
    const qsizetype cores = std::max(1, QThread::idealThreadCount());
    const qsizetype batch = std::clamp<qsizetype>(m_jobs.size() / (cores * 16), 1, 32);
    std::atomic<qsizetype> next{0};
    std::function<void()> widen; // set below, before any work starts
    const auto work = [&] {
        for (;;) {
            const qsizetype start = next.fetch_add(batch);
            if (start >= m_jobs.size())
                return;
            const qsizetype end = std::min(start + batch, m_jobs.size());
            if (m_stop.requested())
                return;
            for (qsizetype i = start; i < end && !m_stop.requested(); ++i) {
                IoResult written = IoResult::success();
                PreviewStamps writtenStamps;
                results[i] = process(m_jobs.at(i), folder, written, writtenStamps, widen);
                if (!written.ok() || writtenStamps.menu.isFile()) {
                    const std::lock_guard lock(failuresMutex);
                    if (!written.ok())
                        failures.append({i, std::move(written)});
                    else
                        m_written.insert(i, writtenStamps);
                }
            }
        }
    };
    const qsizetype threads = std::min(cores, (m_jobs.size() + batch - 1) / batch);
    QThreadPool pool;
    pool.setMaxThreadCount(int(threads));
    // Most jobs are only a look at a file's stamp and header, and every
    // opening and closing of a file takes the process's one lock on its
    // table of files: beyond a few threads they only wait on each other (a
    // fifth of the stage's processor time went to spinning on that lock with
    // 15 threads, on a library of small images). So the stage starts on a few
    // threads, and the first source that has to be decoded brings in every
    // core.
    const qsizetype looking = std::min<qsizetype>(threads, 4);
    std::atomic<bool> widened{looking == threads};
    widen = [&] {
        if (!widened.exchange(true)) {
            for (qsizetype t = looking; t < threads; ++t)
                pool.start(work);
        }
    };
    for (qsizetype t = 1; t < looking; ++t)
        pool.start(work);
    work();
    pool.waitForDone();
    std::sort(failures.begin(), failures.end(),
              [](const JobFailure& a, const JobFailure& b) { return a.job < b.job; });
    return failures;
}

// Goes through what the previews folder holds: this run's previews stay, the
// previews that the last run made for sources that are gone are removed, when
// they are still the very files it wrote, and everything else is named in the
// set as foreign. Tells whether anything was removed.
bool PreviewRun::tidy(const QList<JobResult>& results, PreviewSet& set) const
{
    // One group's folder at a time: what this run keeps there and what the
    // last run made there are gathered for that group alone, so that the
    // names of every preview are never held at once.
    QHash<QStringView, qsizetype> groupOf;
    for (qsizetype g = 0; g < m_groups.size(); ++g)
        groupOf.insert(m_groups.at(g).name, g);
    QHash<QStringView, qsizetype> recordedGroupOf;
    for (qsizetype g = 0; g < m_previous.groups().size(); ++g)
        recordedGroupOf.insert(m_previous.groups().at(g).name, g);
    const auto keptIn = [&](const QString& folder) {
        QSet<QString> names;
        const qsizetype g = groupOf.value(folder, -1);
        if (g < 0)
            return names;
        const qsizetype first = m_jobs.groupStart(g);
        for (qsizetype f = 0; f < m_groups.at(g).files.size(); ++f) {
            const JobResult& result = results.at(first + f);
            if (!HasPreview(result.kind))
                continue;
            names.insert(previewName(g, f, result.kind));
            if (HasMediaPreview(result.kind, result.shown))
                names.insert(mediaPreviewName(g, f, result.kind));
        }
        return names;
    };
    const auto madeIn = [&](const QString& folder) {
        QHash<QString, FileStamp> made;
        const qsizetype g = recordedGroupOf.value(folder, -1);
        if (g < 0)
            return made;
        const PreviewManifest::Group& group = m_previous.groups().at(g);
        for (qsizetype e = group.first; e < group.first + group.count; ++e) {
            const PreviewManifest::Entry entry = m_previous.entry(e);
            const SourceRecord& record = entry.record;
            if (!HasPreview(record.kind))
                continue;
            const QString base = previewBaseName(entry.name.toString());
            made.insert(base + PreviewSuffix(record.kind), entry.previews.menu);
            if (HasMediaPreview(record.kind, record.shown))
                made.insert(base + MediaPreviewSuffix(record.kind), entry.previews.media);
        }
        return made;
    };

    bool removed = false;
    for (const QFileInfo& entry : entriesOf(m_folder)) {
        const QString name = entry.fileName();
        if (!isRealFolder(entry)) {
            if (name == kOldMarker && isRealFile(entry) && QFile::remove(entry.filePath()))
                continue;
            set.foreign.append(m_folderName + u'/' + name);
            continue;
        }
        const QSet<QString> kept = keptIn(name);
        const QHash<QString, FileStamp> made = madeIn(name);
        bool emptied = true;
        // Names only: the previews of this run, nearly all of them, need no
        // more than that.
        const QString groupFolder = entry.filePath();
        for (const QString& file :
             QDir(groupFolder)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Unsorted)) {
            if (kept.contains(file)) {
                emptied = false;
                continue;
            }
            const auto wrote = made.constFind(file);
            const QString path = groupFolder + u'/' + file;
            if (wrote != made.cend() && wrote->isFile() && ReadFileStamp(path) == *wrote &&
                QFile::remove(path)) {
                removed = true;
                continue;
            }
            emptied = false;
            set.foreign.append(m_folderName + u'/' + name + u'/' + file);
        }
        // Only succeeds once the folder is empty, which is the point.
        if (emptied)
            QDir(m_folder).rmdir(name);
    }
    SortNames(set.foreign);
    return removed;
}

IoResult PreviewRun::saveManifest(const QList<JobResult>& results,
                                  const QSet<qsizetype>& failed) const
{
    QList<ManifestGroup> groups;
    groups.reserve(m_groups.size());
    for (const ImageGroup& group : m_groups)
        groups.append({&group.name, &group.files});
    // A source that a stop left unseen keeps what the last run recorded for
    // it, or else a record that matches no file; one whose preview could not
    // be written gets the latter too.
    QList<SourceRecord> records;
    records.reserve(results.size());
    for (qsizetype i = 0; i < results.size(); ++i) {
        const qsizetype previous = m_jobs.at(i).previous;
        if (results.at(i).done && !failed.contains(i))
            records.append(results.at(i).record());
        else if (!results.at(i).done && previous >= 0)
            records.append(m_previous.entry(previous).record);
        else
            records.append(SourceRecord());
    }
    const auto previewsOf = [&](qsizetype i) {
        const qsizetype previous = m_jobs.at(i).previous;
        if ((!results.at(i).done || results.at(i).reused) && previous >= 0)
            return m_previous.entry(previous).previews;
        return m_written.value(i);
    };
    return SavePreviewManifest(m_place.manifestFile, m_folderName,
                               ReadFileIdentity(m_folder, Links::DoNotFollow), groups, records,
                               previewsOf);
}

PreviewSet PreviewRun::run()
{
    PreviewSet set;
    // A place for every file of every group, made only once the jobs and the
    // last run's record are gone (below).
    const auto makePreviewLists = [&] {
        set.previews.reserve(m_groups.size());
        set.mediaPreviews.reserve(m_groups.size());
        set.sizes.reserve(m_groups.size());
        for (const ImageGroup& group : m_groups) {
            set.previews.append(QStringList(group.files.size()));
            set.mediaPreviews.append(QStringList()); // sized at its first one
            set.sizes.append(QList<QSize>(group.files.size()));
        }
    };
    qsizetype count = 0;
    for (const ImageGroup& group : m_groups)
        count += group.files.size();
    if (count == 0) {
        makePreviewLists();
        return set;
    }

    m_folderName =
        m_place.folderName.isEmpty() ? freePreviewFolder(m_workFolder) : m_place.folderName;
    m_folder = m_workFolder + u'/' + m_folderName;
    PreviewFolder folder(m_folder, !m_place.folderName.isEmpty());
    if (m_place.onRecord) {
        // Trusted only while it still records this folder.
        m_previous = PreviewManifest::load(m_place.manifestFile);
        if (m_previous.folderName() != m_folderName ||
            ReadFileIdentity(m_folder, Links::DoNotFollow) != m_previous.folderIdentity())
            m_previous = PreviewManifest();
    }
    m_jobs.reserve(count);
    planJobs();

    QList<JobResult> results(m_jobs.size());
    const QList<JobFailure> failures = processAll(results, folder);
    if (m_stop.requested()) {
        // Nothing is tidied: what the sources that were not looked at need
        // is not known. What was made is on record for the next run.
        set.stopped = true;
        QSet<qsizetype> failed;
        for (const JobFailure& failure : failures)
            failed.insert(failure.job);
        set.result = saveManifest(results, failed);
        makePreviewLists();
        return set;
    }
    if (!failures.isEmpty())
        set.result = failures.first().written;
    // Every file matched one of the last run's entries, no entry is left over
    // and nothing went: the record is as it should be.
    const bool unchanged =
        !m_previous.isEmpty() && m_previous.entryCount() == m_jobs.size() &&
        std::all_of(results.cbegin(), results.cend(), [](const JobResult& r) { return r.reused; });
    // A library without previews is on record too: the next run then looks
    // at each image's stamp alone instead of opening it for its header.
    if (set.result.ok()) {
        const bool removed = folder.exists() && tidy(results, set);
        if (!unchanged || removed)
            set.result = saveManifest(results, {});
    }
    // The last run's record and the jobs are let go before the lists of
    // previews are made: the largest of them never meet.
    m_previous = PreviewManifest();
    m_jobs = JobList();

    makePreviewLists();
    qsizetype job = 0;
    qsizetype nextFailure = 0;
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        for (qsizetype f = 0; f < m_groups.at(g).files.size(); ++f, ++job) {
            const JobResult& record = results.at(job);
            set.sizes[g][f] = record.shown;
            if (nextFailure < failures.size() && failures.at(nextFailure).job == job) {
                ++nextFailure;
                continue;
            }
            if (HasPreview(record.kind)) {
                const QString path = previewPath(g, f, record.kind);
                set.previews[g][f] = path;
                set.files.append(path);
                if (HasMediaPreview(record.kind, record.shown)) {
                    const QString media = mediaPreviewPath(g, f, record.kind);
                    if (set.mediaPreviews.at(g).isEmpty())
                        set.mediaPreviews[g].resize(m_groups.at(g).files.size());
                    set.mediaPreviews[g][f] = media;
                    set.files.append(media);
                }
            } else if (record.kind == PreviewKind::Undecodable) {
                set.undecodable.append(m_groups.at(g).name + u'/' + m_groups.at(g).files.at(f));
            } else if (record.kind == PreviewKind::TooLarge) {
                set.tooLarge.append(m_groups.at(g).name + u'/' + m_groups.at(g).files.at(f));
            } else if (record.kind == PreviewKind::WrongContent) {
                // The record tells the kind only; the reason is read anew.
                const QString& file = m_groups.at(g).files.at(f);
                const QString source = m_workFolder + u'/' + m_groups.at(g).name + u'/' + file;
                set.refusals.append(
                    {g, f, ImageContentRefusal(file, ReadFileStart(source, kHeadBytes).head)});
            }
        }
    }
    return set;
}

} // namespace

PreviewPlace FindPreviewFolder(const QString& workFolder, const QString& manifestFile)
{
    // Only the manifest's first bytes are read here: the rest is read when the
    // previews are made, after the work folder is listed.
    PreviewPlace place{workFolder, manifestFile, {}, false};
    const PreviewManifest::Folder recorded = PreviewManifest::readFolder(manifestFile);
    if (!recorded.name.isEmpty()) {
        bool isFolder = false;
        const FileIdentity identity =
            ReadFileIdentity(workFolder + u'/' + recorded.name, Links::DoNotFollow, &isFolder);
        if (isFolder && identity == recorded.identity) {
            place.folderName = recorded.name;
            place.onRecord = true;
            return place;
        }
    }
    QList<std::pair<int, QString>> candidates;
    for (const QFileInfo& entry : entriesOf(workFolder)) {
        const int number = previewFolderNumber(entry.fileName());
        if (number > 0 && isRealFolder(entry))
            candidates.append({number, entry.fileName()});
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [number, name] : std::as_const(candidates)) {
        if (holdsOnlyPreviews(workFolder + u'/' + name)) {
            place.folderName = name;
            return place;
        }
    }
    // The last run needed no previews folder, and nothing has taken the
    // name it would have had.
    place.onRecord = !recorded.name.isEmpty() && !recorded.identity.exists &&
                     !entryExists(workFolder + u'/' + recorded.name);
    return place;
}

PreviewSet MakePreviews(PreviewPlace place, const QList<ImageGroup>& groups,
                        const StopRequest& stop, qint64 decodeBudget)
{
    // Qt's own limit on one decoded image (128 MiB) would call a valid photo
    // of 6000 x 6000 pixels unreadable; the budget is the limit here.
    QImageReader::setAllocationLimit(
        int(std::max<qint64>(decodeBudget >> 20, QImageReader::allocationLimit())));
    return PreviewRun(place, groups, stop, decodeBudget).run();
}

} // namespace corvane
