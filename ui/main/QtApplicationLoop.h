#pragma once
// The run loop of a start with a window: the process's QApplication and the Qt run loop
// on it. The application takes no arguments of the command line (the program reads its
// own switches) and keeps running while its windows are hidden.
#include "core/RunLoop.h"
#include "ui/toolkit/QtRunLoop.h"

#include <QApplication>

#include <memory>

namespace kav {

class QtApplicationLoop final : public RunLoop {
public:
    QtApplicationLoop();
    ~QtApplicationLoop() override;

    void post(Task task) override { loop_->post(std::move(task)); }
    void startTimer(int id, int64_t delayMs, Task onFire) override {
        loop_->startTimer(id, delayMs, std::move(onFire));
    }
    void killTimer(int id) override { loop_->killTimer(id); }
    void run() override { loop_->run(); }
    void quit() override { loop_->quit(); }

private:
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QtRunLoop> loop_;
};

} // namespace kav
