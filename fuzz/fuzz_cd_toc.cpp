// A READ TOC reply and sense data of any bytes, as the drive layer reads them: a parsed
// table has a lead-out and at least one track, reads no descriptor beyond the bytes given,
// and its disc id and query line agree with its tracks.
#include "create/CdInfo.h"
#include "create/CdToc.h"
#include "create/DiscId.h"
#include "platform/CdDrive.h"

#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    // A copy of exactly `size` bytes, so that a read past them is a heap overflow.
    const std::vector<uint8_t> bytes(data, data + size);
    platform::parseCdSense(bytes);
    const CdTocResult r = parseCdToc(bytes);
    if (!r.toc) {
        if (r.error == CdTocError::none) std::abort();
        return 0;
    }
    const CdToc& toc = *r.toc;
    const int n = toc.tracks();
    if (n < 1 || n > kMaxCdTracks || toc.data.size() != size_t(n)) std::abort();
    if (4 + (size_t(n) + 1) * 8 > size) std::abort();
    if ((cddbDiscId(toc) & 0xFF) != uint32_t(n & 0xFF)) std::abort();
    const std::string line = cddbQueryLine(toc);
    if (line.rfind("cddb query " + discIdText(cddbDiscId(toc)) + " ", 0) != 0) std::abort();
    const CdInfo info = CdInfo::fromToc(toc, 0);
    for (int i = 0; i < n; ++i)
        if (info.tracks[size_t(i)].seconds < 0) std::abort();
    return 0;
}
