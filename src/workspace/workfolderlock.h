#pragma once

#include "base/ioresult.h"
#include "workspace/appfolders.h"

#include <QLockFile>
#include <QString>
#include <memory>

namespace corvane {

// One run at a time per work folder: while a WorkFolderLock lives, no other
// run of Corvane, in this process or another, fills or generates the same work
// folder. Two at once would read each other's half-written files. The lock
// file lies with Corvane's records, beside the work folders; one left by a run
// that ended without removing it does not count.
class WorkFolderLock
{
public:
    // Takes the lock of the work folder of prefix, or fails, naming the run
    // that holds it.
    static WorkFolderLock take(const AppFolders& folders, const QString& prefix);

    const IoResult& result() const { return m_result; }
    bool held() const { return m_result.ok(); }

private:
    WorkFolderLock() = default;

    IoResult m_result = IoResult::success();
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace corvane
