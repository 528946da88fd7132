#include "previews/previews.h"

#include "previews/filestamp.h"
#include "previews/previewimage.h"
#include "previews/previewmanifest.h"
#include "scan/folderlisting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace corvane {

namespace {

QString suffixOf(PreviewKind kind)
{
    return kind == PreviewKind::PngPreview ? QStringLiteral(".png") : QStringLiteral(".jpg");
}

bool hasPreview(PreviewKind kind)
{
    return kind == PreviewKind::PngPreview || kind == PreviewKind::JpegPreview;
}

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

struct Job
{
    qsizetype group;
    qsizetype file;
    qsizetype previous; // index of the last run's entry for the same file, or -1
};

struct JobResult
{
    SourceRecord record;
    bool reused = false;
    QString failure; // a preview that could not be written
};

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
               m_groups.at(group).files.at(file) + suffixOf(kind);
    }
    void planJobs();
    JobResult process(const Job& job) const;
    void processAll(QList<JobResult>& results) const;
    IoResult ensureFolder() const;
    void removeStalePreviews(const QList<JobResult>& results) const;
    IoResult saveManifest(const QList<JobResult>& results) const;

    const QString& m_workFolder;
    const QList<ImageGroup>& m_groups;
    QString m_folderName;
    QString m_folder;
    PreviewManifest m_previous;
    QList<Job> m_jobs;
    // The folder is made when the first preview is needed, so that a library
    // of small images leaves no trace in the work folder.
    mutable std::once_flag m_folderMade;
    mutable IoResult m_folderResult = IoResult::success();
    mutable std::atomic<bool> m_folderExists{false};
};

// One job per file, each paired with the last run's entry for it. Both lists
// come in the listing's order, so the entry is nearly always at the same
// place; a group whose files changed is looked up by name.
void PreviewRun::planJobs()
{
    QHash<QStringView, qsizetype> previousGroups;
    for (qsizetype g = 0; g < m_previous.groups().size(); ++g)
        previousGroups.insert(m_previous.groups().at(g).name, g);
    const QList<PreviewManifest::Entry>& entries = m_previous.entries();

    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        const QStringList& files = m_groups.at(g).files;
        const qsizetype found = previousGroups.value(m_groups.at(g).name, -1);
        const PreviewManifest::Group before =
            found < 0 ? PreviewManifest::Group() : m_previous.groups().at(found);
        QHash<QStringView, qsizetype> byName;
        for (qsizetype f = 0; f < files.size(); ++f) {
            qsizetype previous = -1;
            if (f < before.count && entries.at(before.first + f).name == files.at(f)) {
                previous = before.first + f;
            } else if (before.count > 0) {
                if (byName.isEmpty()) {
                    for (qsizetype e = before.first; e < before.first + before.count; ++e)
                        byName.insert(entries.at(e).name, e);
                }
                previous = byName.value(files.at(f), -1);
            }
            m_jobs.append({g, f, previous});
        }
    }
}

IoResult PreviewRun::ensureFolder() const
{
    std::call_once(m_folderMade, [this] {
        if (!QDir().mkpath(m_folder)) {
            m_folderResult = IoResult::failure(
                QStringLiteral("Cannot create the folder %1").arg(DisplayPath(m_folder)));
            return;
        }
        // The marker goes in before any preview, so that no later run can
        // take this folder for an image group.
        const QString marker = m_folder + u'/' + kGeneratedFolderMarker;
        QFile file(marker);
        if (!QFileInfo::exists(marker) && !file.open(QIODevice::WriteOnly)) {
            m_folderResult = IoResult::failure(
                QStringLiteral("Cannot write %1: %2").arg(DisplayPath(marker), file.errorString()));
            return;
        }
        m_folderExists = true;
    });
    return m_folderResult;
}

JobResult PreviewRun::process(const Job& job) const
{
    const ImageGroup& group = m_groups.at(job.group);
    const QString& name = group.files.at(job.file);
    const QString source = m_workFolder + u'/' + group.name + u'/' + name;
    JobResult result;
    result.record.stamp = ReadFileStamp(source);

    if (job.previous >= 0) {
        const SourceRecord& before = m_previous.entries().at(job.previous).record;
        if (before.stamp == result.record.stamp &&
            (!hasPreview(before.kind) ||
             QFileInfo::exists(m_workFolder + u'/' +
                               previewPath(job.group, job.file, before.kind)))) {
            result.record.kind = before.kind;
            result.reused = true;
            return result;
        }
    }

    const ImageHeader header = ReadImageHeader(source);
    if (header.readable && FitsPreview(header.size)) {
        result.record.kind = PreviewKind::Fits;
        return result;
    }
    const QString groupFolder = m_folder + u'/' + group.name;
    const PreviewResult written = WritePreviewImage(source, groupFolder + u'/' + name, [&] {
        if (IoResult made = ensureFolder(); !made.ok())
            return made;
        if (!QDir().mkpath(groupFolder))
            return IoResult::failure(
                QStringLiteral("Cannot create the folder %1").arg(DisplayPath(groupFolder)));
        return IoResult::success();
    });
    switch (written.result) {
    case PreviewResult::Result::Written:
        result.record.kind = written.png ? PreviewKind::PngPreview : PreviewKind::JpegPreview;
        break;
    case PreviewResult::Result::Fits:
        result.record.kind = PreviewKind::Fits;
        break;
    case PreviewResult::Result::Undecodable:
        result.record.kind = PreviewKind::Undecodable;
        break;
    case PreviewResult::Result::WriteFailed:
        result.failure = written.message;
        break;
    }
    return result;
}

void PreviewRun::processAll(QList<JobResult>& results) const
{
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
            for (qsizetype i = start; i < end; ++i)
                results[i] = process(m_jobs.at(i));
        }
    };
    const qsizetype threads = std::min(cores, (m_jobs.size() + batch - 1) / batch);
    QThreadPool pool;
    pool.setMaxThreadCount(int(threads));
    for (qsizetype t = 1; t < threads; ++t)
        pool.start(work);
    work();
    pool.waitForDone();
}

void PreviewRun::removeStalePreviews(const QList<JobResult>& results) const
{
    const QList<PreviewManifest::Entry>& entries = m_previous.entries();
    QList<bool> kept(entries.size(), false);
    for (qsizetype i = 0; i < m_jobs.size(); ++i) {
        const qsizetype previous = m_jobs.at(i).previous;
        if (previous >= 0 && entries.at(previous).record.kind == results.at(i).record.kind)
            kept[previous] = true;
    }
    for (const PreviewManifest::Group& group : m_previous.groups()) {
        bool removed = false;
        for (qsizetype e = group.first; e < group.first + group.count; ++e) {
            if (kept.at(e) || !hasPreview(entries.at(e).record.kind))
                continue;
            QFile::remove(m_folder + u'/' + group.name + u'/' + entries.at(e).name +
                          suffixOf(entries.at(e).record.kind));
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
    qsizetype count = 0;
    for (const ImageGroup& group : m_groups) {
        set.previews.append(QStringList(group.files.size()));
        count += group.files.size();
    }
    if (count == 0)
        return set;

    m_folderName = choosePreviewFolder(m_workFolder);
    m_folder = m_workFolder + u'/' + m_folderName;
    if (IsGeneratedFolder(m_folder)) {
        m_folderExists = true;
        m_previous = PreviewManifest::load(m_folder + u'/' + kGeneratedFolderMarker);
    }
    m_jobs.reserve(count);
    planJobs();

    QList<JobResult> results(m_jobs.size());
    processAll(results);

    bool unchanged = m_previous.entries().size() == m_jobs.size();
    for (qsizetype i = 0; i < m_jobs.size(); ++i) {
        const Job& job = m_jobs.at(i);
        const JobResult& result = results.at(i);
        unchanged = unchanged && result.reused;
        if (!result.failure.isEmpty()) {
            if (set.result.ok())
                set.result = IoResult::failure(result.failure);
            continue;
        }
        if (hasPreview(result.record.kind)) {
            const QString path = previewPath(job.group, job.file, result.record.kind);
            set.previews[job.group][job.file] = path;
            set.files.append(path);
        } else if (result.record.kind == PreviewKind::Undecodable) {
            set.undecodable.append(m_groups.at(job.group).name + u'/' +
                                   m_groups.at(job.group).files.at(job.file));
        }
    }
    // Every file matched one of the last run's entries, and no entry is left
    // over: the folder and its manifest are as they should be.
    if (!set.result.ok() || !m_folderExists || unchanged)
        return set;
    removeStalePreviews(results);
    set.result = saveManifest(results);
    return set;
}

} // namespace

PreviewSet MakePreviews(const QString& workFolder, const QList<ImageGroup>& groups)
{
    return PreviewRun(workFolder, groups).run();
}

} // namespace corvane
