#pragma once
// Runs a long job under a progress window: the job runs on a worker thread and reports
// through JobProgress (core/JobProgress.h); the window shows its heading, step line and
// bar, and Cancel asks it to stop (the window goes at once, the job ends on its own).
// Errors the job reports are shown as "Error" message boxes. The same jobs run headless
// with TextJobProgress.
#include "core/JobProgress.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

namespace kav {

using Job = std::function<bool(JobProgress& progress)>;

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(QWidget* owner, const QString& title);
    ~ProgressDialog() override;

    // Runs the job, with the owner taking no input meanwhile; returns the job's result.
    // Refused (false) while the dialog already runs a job.
    bool runJob(Job job);

    QString heading() const;
    QString step() const;
    int percent() const;

private:
    struct State;
    void poll();
    void cancel();

    std::shared_ptr<State> state_;
    QLabel* heading_;
    QLabel* step_;
    QProgressBar* bar_;
    bool running_ = false;
};

// A job under a new progress window titled `title`.
bool runJob(QWidget* owner, const QString& title, Job job);

} // namespace kav
