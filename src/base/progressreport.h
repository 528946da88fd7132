#pragma once

#include <QString>

namespace corvane {

// Where a long run says which stage it has reached, with its count ("making
// the previews of 120 images"). Called from the thread that does the work.
class ProgressReport
{
public:
    virtual ~ProgressReport() = default;
    virtual void stage(const QString& what) = 0;

    // One that nobody reads.
    static ProgressReport& none();
};

} // namespace corvane
