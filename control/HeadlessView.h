#pragma once
// The view of a player without a window (the service, the simulator): questions take
// their default answer, notices go to standard output and the System Log, and a guarded
// action is refused while a password is set, since nobody can type it.
#include "control/ControllerView.h"

namespace kav {

class HeadlessView final : public ControllerView {
public:
    // `printNotices`: also write each notice as one line to standard output.
    explicit HeadlessView(bool printNotices = true) : print_(printNotices) {}

    void attachSystemLog(LogSink* systemLog) override { log_ = systemLog; }
    Question::Answer ask(const Question& question) override { return question.defaultAnswer; }
    void notice(std::string_view text) override;
    bool askPassword(std::string_view action,
                     const std::function<bool(std::string_view)>& matches) override;

private:
    const bool print_;
    LogSink* log_ = nullptr;
};

} // namespace kav
