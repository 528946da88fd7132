/*
 * Decides for each image of the groups whether it needs a smaller preview, writes those that do,
 * and remembers the verdicts for the next run. The images become a flat list of jobs that several
 * threads work through, each storing its result under its job's index. An image whose stamp
 * matches the last run's manifest keeps its verdict without being read again. Once all threads are
 * done, one thread gathers the results in job order, removes outdated previews and saves the new
 * manifest. The manifest lives in the marker file that identifies the preview folder, so one file
 * serves both ends.
 */
#include "generator/previews.h"

#include "generator/filestamp.h"
#include "generator/previewimage.h"
#include "scan/folderlisting.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <mutex>

namespace corvane {

namespace {

// What became of one source image.
enum class Kind : quint8 {
    // These numbers are stored in the manifest, so changing one would give old entries another
    // meaning. Zero is left free: it stands for no verdict when a lookup finds nothing.
    Fits = 1,        // shown as it is
    PngPreview = 2,  // has a preview, written as PNG
    JpegPreview = 3, // has a preview, written as JPEG
    Undecodable = 4, // shown as it is, and named in the run's note
};

struct SourceState
{
    FileStamp stamp;
    Kind kind = Kind::Fits;
};

constexpr quint32 kManifestMagic = 0x43565031; // "CVP1"

// group name -> file name -> what the last run found
using Manifest = QHash<QString, QHash<QString, SourceState>>;

Manifest loadManifest(const QString& path)
{
    Manifest manifest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return manifest;
    QDataStream in(&file);
    // This must be the same version as in saveManifest(), as it fixes how strings and numbers are
    // laid out in the file.
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    qint64 count = 0;
    in >> magic >> count;
    // A marker that ensureFolder() has just created is empty; the magic then stays 0, and the run
    // starts without any earlier verdicts.
    if (magic != kManifestMagic || count < 0)
        return {};
    // The status test ends the loop at the first failed read, so a damaged count, however large,
    // cannot keep it going past the end of the data.
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString group;
        QString name;
        SourceState state;
        quint8 kind = 0;
        in >> group >> name >> state.stamp.size >> state.stamp.modified >> kind;
        if (kind < quint8(Kind::Fits) || kind > quint8(Kind::Undecodable))
            return {};
        state.kind = Kind(kind);
        manifest[group].insert(name, state);
    }
    // A damaged manifest only costs the work it would have saved.
    return in.status() == QDataStream::Ok ? manifest : Manifest();
}

// Meant for kinds that have a preview; each kind other than PngPreview gets ".jpg", so callers ask
// hasPreview() first or know the kind.
QString suffixOf(Kind kind)
{
    return kind == Kind::PngPreview ? QStringLiteral(".png") : QStringLiteral(".jpg");
}

bool hasPreview(Kind kind)
{
    return kind == Kind::PngPreview || kind == Kind::JpegPreview;
}

// A folder of the work folder that no user group holds: the one of an earlier
// run, or the first free name.
QString choosePreviewFolder(const QString& workFolder)
{
    const QString base = kPreviewFolderName.toString();
    // The names tried are the base name, then the base with "-2", "-3" and so on. A folder without
    // the marker belongs to the user and is passed over.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : base + u'-' + QString::number(n);
        const QString path = workFolder + u'/' + name;
        if (!QFileInfo::exists(path) || IsGeneratedFolder(path))
            return name;
    }
}

// One image, as its group's index in the group list and its own index in that group's files.
struct Job
{
    qsizetype group;
    qsizetype file;
};

struct JobResult
{
    SourceState state;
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
    // The path is relative to the work folder. The suffix is added to the whole file name, so
    // "a.png" and "a.gif" get "a.png.jpg" and "a.gif.jpg" and do not overwrite each other.
    QString previewPath(qsizetype group, qsizetype file, Kind kind) const
    {
        return m_folderName + u'/' + m_groups.at(group).name + u'/' +
               m_groups.at(group).files.at(file) + suffixOf(kind);
    }
    JobResult process(const Job& job) const;
    void processAll(QList<JobResult>& results) const;
    IoResult ensureFolder() const;
    IoResult saveManifest(const QList<JobResult>& results) const;
    void removeStalePreviews(const QList<JobResult>& results) const;

    // Both are references, so the caller's folder name and groups must outlive the run and stay
    // unchanged while the threads read them.
    const QString& m_workFolder;
    const QList<ImageGroup>& m_groups;
    QString m_folderName;
    QString m_folder;
    Manifest m_previous;
    QList<Job> m_jobs;
    // The folder is made when the first preview is needed, so that a library
    // of small images leaves no trace in the work folder.
    mutable std::once_flag m_folderMade;
    // Written inside the call_once and read after it, which orders the accesses between threads,
    // so it needs no lock.
    mutable IoResult m_folderResult = IoResult::success();
    mutable std::atomic<bool> m_folderExists{false};
};

IoResult PreviewRun::ensureFolder() const
{
    // Threads that arrive together wait for the first one, and all get its result; a failure is
    // kept and not tried again in this run.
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
        // An existing marker is not opened, because opening it for writing would empty the
        // manifest it holds.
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
    // The stamp is taken before the image is read. If the image changes during the work, the
    // stored stamp is the older one and the next run sees a difference.
    result.state.stamp = ReadFileStamp(source);

    const auto known = m_previous.constFind(group.name);
    if (known != m_previous.cend()) {
        const auto entry = known->constFind(name);
        // A verdict is reused when the stamp is equal and, for a kind with a preview, the preview
        // file is still there, so a preview deleted by hand is made anew. An undecodable image is
        // not tried again until its stamp changes.
        if (entry != known->cend() && entry->stamp == result.state.stamp &&
            (!hasPreview(entry->kind) ||
             QFileInfo::exists(m_workFolder + u'/' +
                               previewPath(job.group, job.file, entry->kind)))) {
            result.state.kind = entry->kind;
            return result;
        }
    }

    // Reading the header alone spares small images the decoding. An image whose header cannot be
    // read still goes to WritePreviewImage(), which gives the final verdict.
    const ImageHeader header = ReadImageHeader(source);
    if (header.readable && FitsPreview(header.size)) {
        result.state.kind = Kind::Fits;
        return result;
    }
    const QString groupFolder = m_folder + u'/' + group.name;
    // The callback makes the marked preview folder before the group's folder in it: mkpath() on
    // the latter alone would create the parent too, without its marker.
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
        result.state.kind = written.png ? Kind::PngPreview : Kind::JpegPreview;
        break;
    case PreviewResult::Result::Fits:
        result.state.kind = Kind::Fits;
        break;
    case PreviewResult::Result::Undecodable:
        result.state.kind = Kind::Undecodable;
        break;
    case PreviewResult::Result::WriteFailed:
        // The kind keeps its initial Fits here, which is no real verdict. It does not reach the
        // manifest, because run() returns before saving when there is any failure.
        result.failure = written.message;
        break;
    }
    return result;
}

void PreviewRun::processAll(QList<JobResult>& results) const
{
    // Small batches keep every core busy whether a job is a header read of a
    // few hundred bytes or the decoding of a large photo.
    constexpr qsizetype kBatch = 16;
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (;;) {
            // Each call claims the next batch: with 40 jobs the starts are 0, 16 and 32, the last
            // batch ends at 40, and a start of 48 or more tells a thread to stop.
            const qsizetype start = next.fetch_add(kBatch);
            if (start >= m_jobs.size())
                return;
            const qsizetype end = std::min(start + kBatch, m_jobs.size());
            // No two threads write the same index, and the list already has its full size. It must
            // not be shared with a copy at this point, or operator[] would detach it while other
            // threads write.
            for (qsizetype i = start; i < end; ++i)
                results[i] = process(m_jobs.at(i));
        }
    };
    // There are no more threads than batches: 40 jobs on 8 cores give (40 + 15) / 16 = 3. The
    // calling thread is one of them, so the pool starts two.
    const qsizetype threads =
        std::min<qsizetype>(QThread::idealThreadCount(), (m_jobs.size() + kBatch - 1) / kBatch);
    QThreadPool pool;
    pool.setMaxThreadCount(int(std::max<qsizetype>(threads, 1)));
    for (qsizetype t = 1; t < threads; ++t)
        pool.start(work);
    work();
    // The workers use the counter and the lambda's captures from this stack frame, so the function
    // must not return before they end.
    pool.waitForDone();
}

IoResult PreviewRun::saveManifest(const QList<JobResult>& results) const
{
    const QString path = m_folder + u'/' + kGeneratedFolderMarker;
    // QSaveFile replaces the old manifest only on commit(), so a failed write leaves the earlier
    // one, and with it the folder's marker, in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), file.errorString()));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    // The count and then the fields of each record must keep the order in which loadManifest()
    // reads them.
    out << kManifestMagic << qint64(m_jobs.size());
    for (qsizetype i = 0; i < m_jobs.size(); ++i) {
        const Job& job = m_jobs.at(i);
        const SourceState& state = results.at(i).state;
        out << m_groups.at(job.group).name << m_groups.at(job.group).files.at(job.file)
            << state.stamp.size << state.stamp.modified << quint8(state.kind);
    }
    if (out.status() != QDataStream::Ok || !file.commit())
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), file.errorString()));
    return IoResult::success();
}

// Deletes previews of the last run whose image is gone, no longer needs one, or now has the other
// format. If "a.png" went from PngPreview to JpegPreview, "a.png.png" is deleted and "a.png.jpg"
// stays.
void PreviewRun::removeStalePreviews(const QList<JobResult>& results) const
{
    QHash<QString, QHash<QString, Kind>> current;
    for (qsizetype i = 0; i < m_jobs.size(); ++i) {
        const Job& job = m_jobs.at(i);
        current[m_groups.at(job.group).name].insert(m_groups.at(job.group).files.at(job.file),
                                                    results.at(i).state.kind);
    }
    for (auto group = m_previous.cbegin(); group != m_previous.cend(); ++group) {
        bool removed = false;
        const QHash<QString, Kind> now = current.value(group.key());
        for (auto entry = group->cbegin(); entry != group->cend(); ++entry) {
            // For an image no longer listed, value() gives a Kind of 0, which equals no stored
            // kind, so its preview counts as outdated.
            if (!hasPreview(entry->kind) || now.value(entry.key()) == entry->kind)
                continue;
            QFile::remove(m_folder + u'/' + group.key() + u'/' + entry.key() +
                          suffixOf(entry->kind));
            removed = true;
        }
        // Only succeeds once the folder is empty, which is the point.
        if (removed)
            QDir(m_folder).rmdir(group.key());
    }
}

PreviewSet PreviewRun::run()
{
    PreviewSet set;
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        // Each group gets as many empty strings as it has files, so that previews can be indexed
        // just like the groups; an empty entry means no preview.
        set.previews.append(QStringList(m_groups.at(g).files.size()));
        for (qsizetype f = 0; f < m_groups.at(g).files.size(); ++f)
            m_jobs.append({g, f});
    }
    if (m_jobs.isEmpty())
        return set;

    m_folderName = choosePreviewFolder(m_workFolder);
    m_folder = m_workFolder + u'/' + m_folderName;
    // An earlier run's folder counts as existing even if no new preview is needed, so that its
    // outdated previews are removed and its manifest is renewed.
    if (IsGeneratedFolder(m_folder)) {
        m_folderExists = true;
        m_previous = loadManifest(m_folder + u'/' + kGeneratedFolderMarker);
    }

    QList<JobResult> results(m_jobs.size());
    processAll(results);

    for (qsizetype i = 0; i < m_jobs.size(); ++i) {
        const Job& job = m_jobs.at(i);
        const JobResult& result = results.at(i);
        if (!result.failure.isEmpty()) {
            // The first failure in job order is reported, whichever thread failed first; the
            // remaining results are still gathered.
            if (set.result.ok())
                set.result = IoResult::failure(result.failure);
            continue;
        }
        if (hasPreview(result.state.kind)) {
            const QString path = previewPath(job.group, job.file, result.state.kind);
            set.previews[job.group][job.file] = path;
            set.files.append(path);
        } else if (result.state.kind == Kind::Undecodable) {
            set.undecodable.append(m_groups.at(job.group).name + u'/' +
                                   m_groups.at(job.group).files.at(job.file));
        }
    }
    if (!set.result.ok() || !m_folderExists)
        return set;
    // The removal comes before the save: if the run broke off between the two in the other order,
    // the new manifest would no longer list the outdated files, and no later run would delete
    // them.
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
