#pragma once
// A job progress that keeps everything it is told, and asks to stop when a test says so.
#include "core/JobProgress.h"

#include <functional>
#include <string>
#include <vector>

namespace kav::test {

class RecordingJobProgress : public JobProgress {
public:
    std::vector<std::string> headings;
    std::vector<std::string> steps;
    std::vector<double> fractions;
    std::vector<std::string> errors;
    int stopPolls = 0;
    // Asked with the number of the poll (1 for the first); true stops the job.
    std::function<bool(int poll)> stopAt = [](int) { return false; };

    void setHeading(std::string_view text) override { headings.emplace_back(text); }
    void setStep(std::string_view text) override { steps.emplace_back(text); }
    void setFraction(double fraction) override { fractions.push_back(fraction); }
    void reportError(std::string_view text) override { errors.emplace_back(text); }
    bool stopRequested() override { return stopAt(++stopPolls); }
};

} // namespace kav::test
