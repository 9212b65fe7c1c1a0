/*
 * Both times come from std::chrono, counted in whole milliseconds: the wall time follows changes
 * to the system time, the tick count does not, so only the latter suits measuring intervals.
 */
#include "core/Clock.h"

#include <chrono>

namespace kav {
namespace {

class RealClock final : public Clock {
public:
    int64_t nowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    int64_t tickMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace

Clock& realClock() {
    static RealClock clock;
    return clock;
}

} // namespace kav
