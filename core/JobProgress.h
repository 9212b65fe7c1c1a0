#pragma once
// What a long job (a file copy, a pack load, a download, a CD rip) reports while it runs,
// and how it learns that it should stop. The progress dialog, the update job's status
// block and kav-tool's lines on standard error implement it; the job neither knows nor
// cares which one it talks to.
//
// The job calls every operation on its own thread. An implementation hands the texts and
// the fraction on to whoever shows them and answers stopRequested() at once, without
// waiting for that thread, so that a job can poll it between pieces of its work.
#include <string_view>

namespace kav {

class JobProgress {
public:
    virtual ~JobProgress() = default;

    // The first line: what the job is doing ("Copy File").
    virtual void setHeading(std::string_view text) = 0;
    // The second line: the step it is at (the name of the file being copied).
    virtual void setStep(std::string_view text) = 0;
    // The bar: how much of the whole job is done, 0..1.
    virtual void setFraction(double fraction) = 0;
    // An error the job met and goes on from or ends with; a dialog shows it in a message
    // box titled "Error", a job status keeps the first one for its report.
    virtual void reportError(std::string_view text) = 0;
    // True once the user or the job's owner wants the job to end. The job then undoes the
    // piece it is at and returns; it is asked again and again, so it must be cheap.
    virtual bool stopRequested() = 0;
};

} // namespace kav
