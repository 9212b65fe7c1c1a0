/*
 * Writes notices to standard output and the attached log, and turns down password requests,
 * logging each refusal if a log is attached.
 */
#include "control/HeadlessView.h"

#include "core/LogSink.h"

#include <cstdio>

namespace kav {

void HeadlessView::notice(std::string_view text) {
    if (print_) {
        // A string_view need not end in a zero, so the length is passed along.
        std::fprintf(stdout, "%.*s\n", int(text.size()), text.data());
        std::fflush(stdout);
    }
    if (log_) log_->systemLog(text);
}

bool HeadlessView::askPassword(std::string_view action,
                               const std::function<bool(std::string_view)>& matches) {
    (void)matches;
    if (log_) {
        std::string line = "Password required for \"";
        line.append(action).append("\" - refused, no window to enter it");
        log_->systemLog(line);
    }
    return false;
}

} // namespace kav
