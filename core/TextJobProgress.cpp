#include "core/TextJobProgress.h"

#include <algorithm>
#include <cmath>

namespace kav {

TextJobProgress::TextJobProgress(std::FILE* out, std::string prefix)
    : out_(out), prefix_(std::move(prefix)) {}

void TextJobProgress::line(std::string_view indent, std::string_view text) {
    std::fprintf(out_, "%s%.*s%.*s\n", prefix_.c_str(), int(indent.size()), indent.data(),
                 int(text.size()), text.data());
    std::fflush(out_);
}

void TextJobProgress::setHeading(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (text == heading_) return;
    heading_ = text;
    // A new heading starts a new part of the job: its step line is told again.
    step_.clear();
    line("", text);
}

void TextJobProgress::setStep(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (text == step_) return;
    step_ = text;
    line("  ", text);
}

void TextJobProgress::setFraction(double fraction) {
    if (!(fraction >= 0)) return; // NaN tells nothing
    const int tenths = int(std::floor(std::min(fraction, 1.0) * 10));
    std::lock_guard lock(mutex_);
    // Every other tenth it moves to is shown, back (a job that starts over) as well.
    if (tenths == tenths_) return;
    tenths_ = tenths;
    line("  ", std::to_string(tenths * 10) + "%");
}

void TextJobProgress::reportError(std::string_view text) {
    std::lock_guard lock(mutex_);
    line("Error: ", text);
}

} // namespace kav
