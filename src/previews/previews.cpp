#include "previews/previews.h"

#include "previews/filestamp.h"
#include "previews/previewimage.h"
#include "previews/previewmanifest.h"
#include "scan/folderlisting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace corvane {

namespace {

// A folder of the work folder that no user group holds: the one of an earlier
// run, so that its previews are reused, or else the first free name.
QString choosePreviewFolder(const QString& workFolder)
{
    const QString base = kPreviewFolderName.toString();
    const QDir work(workFolder);
    for (const QString& name :
         work.entryList({base, base + u"-*"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (IsGeneratedFolder(work.filePath(name)))
            return name;
    }
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : base + u'-' + QString::number(n);
        if (!QFileInfo::exists(work.filePath(name)))
            return name;
    }
}

// A job and its result are kept for every image of the library at once:
// with 100,000 images each byte of them is 100 KB.
struct Job
{
    qint32 group;
    qint32 file;
    qint32 previous; // index of the last run's entry for the same file, or -1
};

struct JobResult
{
    // The flag takes the record's padding: 32 bytes, not 40.
    [[no_unique_address]] SourceRecord record;
    bool reused = false;
};

// A preview that could not be written, rare enough to be kept apart.
struct JobFailure
{
    qsizetype job;
    IoResult written;
};

// The previews folder with its marker and a folder per group, made when the
// first preview needs them, so that a library of small images leaves no trace
// in the work folder. Every worker may ask at once; one lock guards it.
class PreviewFolder
{
public:
    PreviewFolder(QString path, bool exists) : m_path(std::move(path)), m_exists(exists) {}

    // The folder, with its marker, and the group's folder inside it.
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
        if (!QDir().mkpath(m_path)) {
            m_made = IoResult::failure(
                QStringLiteral("Cannot create the folder %1").arg(DisplayPath(m_path)));
            return m_made;
        }
        // The marker goes in before any preview, so that no later run can
        // take this folder for an image group.
        const QString marker = m_path + u'/' + kGeneratedFolderMarker;
        QFile file(marker);
        if (!QFileInfo::exists(marker) && !file.open(QIODevice::WriteOnly)) {
            m_made = IoResult::failure(
                QStringLiteral("Cannot write %1: %2").arg(DisplayPath(marker), file.errorString()));
            return m_made;
        }
        m_exists = true;
    }
    if (m_groups.contains(group))
        return IoResult::success();
    const QString folder = m_path + u'/' + group;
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
    PreviewRun(const QString& workFolder, const QList<ImageGroup>& groups)
        : m_workFolder(workFolder), m_groups(groups)
    {
    }

    PreviewSet run();

private:
    QString previewPath(qsizetype group, qsizetype file, PreviewKind kind) const
    {
        return m_folderName + u'/' + m_groups.at(group).name + u'/' +
               m_groups.at(group).files.at(file) + PreviewSuffix(kind);
    }
    QString mediaPreviewPath(qsizetype group, qsizetype file, PreviewKind kind) const
    {
        return m_folderName + u'/' + m_groups.at(group).name + u'/' +
               m_groups.at(group).files.at(file) + MediaPreviewSuffix(kind);
    }
    void planJobs();
    JobResult process(const Job& job, PreviewFolder& folder, IoResult& written) const;
    // The failures come in the jobs' order.
    QList<JobFailure> processAll(QList<JobResult>& results, PreviewFolder& folder) const;
    void removeStalePreviews(const QList<JobResult>& results) const;
    IoResult saveManifest(const QList<JobResult>& results) const;

    const QString& m_workFolder;
    const QList<ImageGroup>& m_groups;
    QString m_folderName;
    QString m_folder;
    PreviewManifest m_previous;
    QList<Job> m_jobs;
};

// One job per file, each paired with the last run's entry for it. Both lists
// come in the listing's order, so the entry is nearly always at the same
// place; a group whose files changed is looked up by name.
void PreviewRun::planJobs()
{
    QHash<QStringView, qsizetype> previousGroups;
    for (qsizetype g = 0; g < m_previous.groups().size(); ++g)
        previousGroups.insert(m_previous.groups().at(g).name, g);
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        const QStringList& files = m_groups.at(g).files;
        const qsizetype found = previousGroups.value(m_groups.at(g).name, -1);
        const PreviewManifest::Group before =
            found < 0 ? PreviewManifest::Group() : m_previous.groups().at(found);
        QHash<QStringView, qsizetype> byName;
        for (qsizetype f = 0; f < files.size(); ++f) {
            qsizetype previous = -1;
            if (f < before.count && m_previous.entry(before.first + f).name == files.at(f)) {
                previous = before.first + f;
            } else if (before.count > 0) {
                if (byName.isEmpty()) {
                    for (qsizetype e = before.first; e < before.first + before.count; ++e)
                        byName.insert(m_previous.entry(e).name, e);
                }
                previous = byName.value(files.at(f), -1);
            }
            m_jobs.append({qint32(g), qint32(f), qint32(previous)});
        }
    }
}

JobResult PreviewRun::process(const Job& job, PreviewFolder& folder, IoResult& written) const
{
    const ImageGroup& group = m_groups.at(job.group);
    const QString& name = group.files.at(job.file);
    const QString source = m_workFolder + u'/' + group.name + u'/' + name;
    JobResult result;
    QByteArray head;
    if (job.previous >= 0) {
        // Most sources are as the last run found them: their stamp decides.
        result.record.stamp = ReadFileStamp(source);
        const SourceRecord before = m_previous.entry(job.previous).record;
        const auto present = [&](const QString& path) {
            return QFileInfo::exists(m_workFolder + u'/' + path);
        };
        if (before.stamp == result.record.stamp &&
            (!HasPreview(before.kind) || present(previewPath(job.group, job.file, before.kind))) &&
            (!HasMediaPreview(before.kind, before.shown) ||
             present(mediaPreviewPath(job.group, job.file, before.kind)))) {
            result.record.kind = before.kind;
            result.record.shown = before.shown;
            result.reused = true;
            return result;
        }
        head = ReadFileStart(source, kImageHeadBytes).head;
    } else {
        // Nothing to compare with (as in every run over a library of small
        // images, which keeps no manifest): one opening of the file gives
        // both the stamp and the header.
        FileStart start = ReadFileStart(source, kImageHeadBytes);
        result.record.stamp = start.stamp;
        head = std::move(start.head);
    }

    const ImageHeader header = ReadImageHeader(source, head);
    result.record.shown = header.shown;
    if (header.readable && FitsPreview(header.size)) {
        result.record.kind = PreviewKind::Fits;
        return result;
    }
    const PreviewResult preview =
        WritePreviewImage(source, m_folder + u'/' + group.name + u'/' + name,
                          [&] { return folder.prepareGroup(group.name); });
    result.record.kind = preview.kind;
    written = preview.written;
    if (preview.shown.isValid())
        result.record.shown = preview.shown;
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
    const auto work = [&] {
        for (;;) {
            const qsizetype start = next.fetch_add(batch);
            if (start >= m_jobs.size())
                return;
            const qsizetype end = std::min(start + batch, m_jobs.size());
            for (qsizetype i = start; i < end; ++i) {
                IoResult written = IoResult::success();
                results[i] = process(m_jobs.at(i), folder, written);
                if (!written.ok()) {
                    const std::lock_guard lock(failuresMutex);
                    failures.append({i, std::move(written)});
                }
            }
        }
    };
    const qsizetype threads = std::min(cores, (m_jobs.size() + batch - 1) / batch);
    QThreadPool pool;
    pool.setMaxThreadCount(int(threads));
    for (qsizetype t = 1; t < threads; ++t)
        pool.start(work);
    work();
    pool.waitForDone();
    std::sort(failures.begin(), failures.end(),
              [](const JobFailure& a, const JobFailure& b) { return a.job < b.job; });
    return failures;
}

void PreviewRun::removeStalePreviews(const QList<JobResult>& results) const
{
    QList<bool> kept(m_previous.entryCount(), false);
    QList<bool> keptMedia(m_previous.entryCount(), false);
    for (qsizetype i = 0; i < m_jobs.size(); ++i) {
        const qsizetype previous = m_jobs.at(i).previous;
        const SourceRecord& record = results.at(i).record;
        if (previous >= 0 && m_previous.entry(previous).record.kind == record.kind) {
            kept[previous] = true;
            keptMedia[previous] = HasMediaPreview(record.kind, record.shown);
        }
    }
    for (const PreviewManifest::Group& group : m_previous.groups()) {
        bool removed = false;
        for (qsizetype e = group.first; e < group.first + group.count; ++e) {
            const PreviewManifest::Entry entry = m_previous.entry(e);
            const SourceRecord& record = entry.record;
            if (!HasPreview(record.kind))
                continue;
            const QString base = m_folder + u'/' + group.name + u'/' + entry.name;
            if (!keptMedia.at(e))
                QFile::remove(base + MediaPreviewSuffix(record.kind));
            if (kept.at(e))
                continue;
            QFile::remove(base + PreviewSuffix(record.kind));
            removed = true;
        }
        // Only succeeds once the folder is empty, which is the point.
        if (removed)
            QDir(m_folder).rmdir(group.name.toString());
    }
}

IoResult PreviewRun::saveManifest(const QList<JobResult>& results) const
{
    QList<ManifestGroup> groups;
    groups.reserve(m_groups.size());
    for (const ImageGroup& group : m_groups)
        groups.append({&group.name, &group.files});
    QList<SourceRecord> records;
    records.reserve(results.size());
    for (const JobResult& result : results)
        records.append(result.record);
    return SavePreviewManifest(m_folder + u'/' + kGeneratedFolderMarker, groups, records);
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

    m_folderName = choosePreviewFolder(m_workFolder);
    m_folder = m_workFolder + u'/' + m_folderName;
    PreviewFolder folder(m_folder, IsGeneratedFolder(m_folder));
    if (folder.exists())
        m_previous = PreviewManifest::load(m_folder + u'/' + kGeneratedFolderMarker);
    m_jobs.reserve(count);
    planJobs();

    QList<JobResult> results(m_jobs.size());
    const QList<JobFailure> failures = processAll(results, folder);
    if (!failures.isEmpty())
        set.result = failures.first().written;
    // Every file matched one of the last run's entries, and no entry is left
    // over: the folder and its record are as they should be.
    const bool unchanged =
        m_previous.entryCount() == m_jobs.size() &&
        std::all_of(results.cbegin(), results.cend(), [](const JobResult& r) { return r.reused; });
    if (set.result.ok() && folder.exists() && !unchanged) {
        removeStalePreviews(results);
        set.result = saveManifest(results);
    }
    // The last run's record and the jobs are let go before the lists of
    // previews are made: the largest of them never meet.
    m_previous = PreviewManifest();
    m_jobs = QList<Job>();

    makePreviewLists();
    qsizetype job = 0;
    qsizetype nextFailure = 0;
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        for (qsizetype f = 0; f < m_groups.at(g).files.size(); ++f, ++job) {
            const SourceRecord& record = results.at(job).record;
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
            }
        }
    }
    return set;
}

} // namespace

PreviewSet MakePreviews(const QString& workFolder, const QList<ImageGroup>& groups)
{
    return PreviewRun(workFolder, groups).run();
}

} // namespace corvane
