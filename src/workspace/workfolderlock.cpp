/*
 * Keeps two runs off the same work folder with a lock file in the records folder, named after the
 * prefix. take does not wait for a holder: its result is either the held lock or a failure
 * message, and the lock lasts as long as the object that owns it.
 */
#include "workspace/workfolderlock.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

WorkFolderLock WorkFolderLock::take(const AppFolders& folders, const QString& prefix)
{
    WorkFolderLock taken;
    const QString records = folders.recordsFolder();
    if (!QDir().mkpath(records)) {
        taken.m_result = IoResult::failure(
            QStringLiteral("Cannot create the folder %1").arg(DisplayPath(records)));
        return taken;
    }
    const QString path = records + u'/' + prefix + u".lock";
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is old only when the run that took it has ended, however long
    // it runs.
    lock->setStaleLockTime(0);
    // A timeout of 0 means no waiting for the other run.
    if (lock->tryLock(0)) {
        taken.m_lock = std::move(lock);
        return taken;
    }
    const QString work = DisplayPath(folders.workFolder(prefix));
    qint64 pid = 0;
    QString hostName;
    QString application;
    // The holder can be named only when the lock is taken and its file can still be read; any
    // other cause gets the general message below.
    if (lock->error() == QLockFile::LockFailedError &&
        lock->getLockInfo(&pid, &hostName, &application)) {
        taken.m_result = IoResult::failure(
            QStringLiteral("Another run of Corvane (process %1) is working on the work folder %2: "
                           "try again once it is done")
                .arg(pid)
                .arg(work));
    } else {
        taken.m_result =
            IoResult::failure(QStringLiteral("Cannot take the lock %1 of the work folder %2")
                                  .arg(DisplayPath(path), work));
    }
    return taken;
}

} // namespace corvane
