#include "playback/HeldDispatcher.h"

namespace kav {
namespace {

// The outermost Hold of this thread; null when the thread holds none.
thread_local HeldDispatcher::Hold* currentHold = nullptr;

} // namespace

void HeldDispatcher::post(Task task) {
    if (currentHold) currentHold->posts_.emplace_back(&target_, std::move(task));
    else target_.post(std::move(task));
}

HeldDispatcher::Hold::Hold() : outermost_(currentHold == nullptr) {
    if (outermost_) currentHold = this;
}

HeldDispatcher::Hold::~Hold() {
    if (!outermost_) return;
    currentHold = nullptr;
    for (auto& [target, task] : posts_) target->post(std::move(task));
}

} // namespace kav
