#include "audio/dsp/GainFilter.h"

#include "audio/dsp/DbGain.h"

#include <algorithm>
#include <system_error>

namespace kav {

GainFilter::GainFilter(SourceRef input, Db left, Db right, std::filesystem::path deleteWhenDone)
    : FilterSource(std::move(input)), left_(dbGain(clampDb(left))), right_(dbGain(clampDb(right))),
      deleteWhenDone_(std::move(deleteWhenDone)) {}

GainFilter::~GainFilter() {
    if (deleteWhenDone_.empty()) return;
    input_.reset(); // closes the file before it goes
    std::error_code ec;
    std::filesystem::remove(deleteWhenDone_, ec);
}

void GainFilter::read(std::span<Sample> out) {
    if (!ok()) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    input_->read(out);
    const int32_t gl = left_, gr = right_;
    Sample* s = out.data();
    const size_t n = out.size();
    if (channels() == 1) {
        for (size_t i = 0; i < n; ++i) s[i] = mulQ24(s[i], gl);
        return;
    }
    // Even channels take the left gain, odd ones the right; one pattern per pair of
    // samples keeps the loop free of branches.
    const int32_t gains[2] = {gl, gr};
    if (channels() % 2 == 0) {
        for (size_t i = 0; i < n; ++i) s[i] = mulQ24(s[i], gains[i & 1]);
    } else {
        const size_t ch = size_t(channels());
        for (size_t i = 0; i < n; ++i) s[i] = mulQ24(s[i], gains[(i % ch) & 1]);
    }
}

} // namespace kav
