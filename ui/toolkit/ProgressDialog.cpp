/*
 * Runs a job on a worker thread while a nested event loop keeps the window responding. The two
 * threads meet in State: the job writes its reports there, and a timer on the window's thread
 * copies them into the widgets, so the worker touches no widget. Two flags run in opposite
 * directions, stop from the window to the job and done from the job to the window. runJob waits
 * for done, even after Cancel has hidden the window.
 */
#include "ui/toolkit/ProgressDialog.h"

#include "core/WorkerThread.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

namespace kav {

// What the job's thread reports and the window reads.
struct ProgressDialog::State final : JobProgress {
    std::mutex lock;
    std::string heading, step;
    double fraction = 0;
    std::deque<std::string> errors;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    bool result = false;

    void setHeading(std::string_view text) override {
        std::lock_guard g(lock);
        heading.assign(text);
    }
    void setStep(std::string_view text) override {
        std::lock_guard g(lock);
        step.assign(text);
    }
    void setFraction(double f) override {
        std::lock_guard g(lock);
        // Held within 0 to 1 so that the bar's percentage stays within its range.
        fraction = f < 0 ? 0 : f > 1 ? 1 : f;
    }
    void reportError(std::string_view text) override {
        std::lock_guard g(lock);
        errors.emplace_back(text);
    }
    // Nothing interrupts the job; it stops early only if it asks here and acts on the answer.
    bool stopRequested() override { return stop.load(); }
};

ProgressDialog::ProgressDialog(QWidget* owner, const QString& title)
    : QDialog(owner), state_(std::make_shared<State>()), heading_(new QLabel(this)),
      step_(new QLabel(this)), bar_(new QProgressBar(this)) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(420);
    step_->setTextFormat(Qt::PlainText);
    heading_->setTextFormat(Qt::PlainText);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &ProgressDialog::cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(step_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
}

ProgressDialog::~ProgressDialog() = default;

QString ProgressDialog::heading() const {
    return heading_->text();
}
QString ProgressDialog::step() const {
    return step_->text();
}
int ProgressDialog::percent() const {
    return bar_->value();
}

void ProgressDialog::cancel() {
    state_->stop.store(true);
    hide();
}

void ProgressDialog::poll() {
    std::deque<std::string> errors;
    {
        std::lock_guard g(state_->lock);
        heading_->setText(QString::fromStdString(state_->heading));
        step_->setText(QString::fromStdString(state_->step));
        // Adding 0.5 rounds to the nearest percent: 0.376 becomes 38.
        bar_->setValue(int(state_->fraction * 100 + 0.5));
        // Takes the errors out under the lock and shows them after it is released. A message box
        // runs its own event loop, so holding the lock would block the job at its next report. The
        // timer may also call poll() again while a box is open, and the swap keeps an error from
        // being shown twice.
        errors.swap(state_->errors);
    }
    for (const std::string& e : errors)
        QMessageBox::warning(isVisible() ? this : parentWidget(), tr("Error"),
                             QString::fromStdString(e));
}

bool ProgressDialog::runJob(Job job) {
    // The event loop below can deliver a second call while the first is still waiting.
    if (running_) return false;
    running_ = true;
    state_->stop.store(false);
    // A done flag left from an earlier run would end the loop at its first tick.
    state_->done.store(false);
    QEventLoop loop;
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, this, [this, &loop] {
        poll();
        if (state_->done.load()) loop.quit();
    });
    // The thread shares the state and the job, never the window.
    auto state = state_;
    // The captured shared pointer keeps State alive for as long as the thread's function exists.
    WorkerThread worker("kav-job", [state, job = std::move(job)](WorkerThread::Stop&) {
        const bool result = job(*state);
        {
            std::lock_guard g(state->lock);
            state->result = result;
        }
        // Set last, so that the result is already stored when the timer sees it.
        state->done.store(true);
    });
    show();
    worker.start();
    ticks.start(50);
    loop.exec();
    ticks.stop();
    // Picks up reports made between the last tick's copy and the moment done was set.
    poll();
    hide();
    worker.stop(7000);
    running_ = false;
    std::lock_guard g(state_->lock);
    return state_->result;
}

bool runJob(QWidget* owner, const QString& title, Job job) {
    ProgressDialog dialog(owner, title);
    return dialog.runJob(std::move(job));
}

} // namespace kav
