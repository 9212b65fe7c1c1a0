// A CDDB server's answers of any bytes: the lines are fed to the lookup dialogue as the
// server would send them, and each line also to the reply readers on its own. The lookup
// never reads past a line, never names a track the disc does not have, and leaves the
// record as it was unless it reports a match.
#include "create/CddbLookup.h"
#include "create/CddbReply.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kav;

class ScriptLink final : public CddbLink {
public:
    explicit ScriptLink(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool sendLine(std::string_view) override { return true; }
    bool readLine(std::string& line) override {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        if (c == '\n') lines.emplace_back();
        else if (c != '\r' && lines.back().size() < kCddbLineChars) lines.back().push_back(c);
    }
    CdToc toc;
    toc.lba = {0, 15000, 30000, 45000};
    toc.data = {false, false, false};
    const CdInfo before = CdInfo::fromToc(toc, 0);
    for (const std::string& l : lines) {
        CdInfo one = before;
        applyCddbReadLine(one, l);
        if (one.tracks.size() != before.tracks.size()) std::abort();
        cddbYear(l);
        cddbReplyCode(l);
        parseCddbMatch(l);
        parseCddbServer(l);
    }
    CdInfo info = before;
    ScriptLink link(lines);
    const CddbOutcome outcome = lookUpDisc(link, toc, info);
    if (info.tracks.size() != before.tracks.size()) std::abort();
    if (outcome != CddbOutcome::found &&
        (info.title != before.title || info.artist != before.artist ||
         info.tracks[0].title != before.tracks[0].title))
        std::abort();
    return 0;
}
