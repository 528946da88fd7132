/*
 * Supplies the silent reporter, so that a run can report its stages without testing for null.
 */
#include "base/progressreport.h"

namespace corvane {

namespace {

class NoProgress final : public ProgressReport
{
public:
    void stage(const QString& /*what*/) override {}
};

} // namespace

ProgressReport& ProgressReport::none()
{
    static NoProgress nobody;
    return nobody;
}

} // namespace corvane
