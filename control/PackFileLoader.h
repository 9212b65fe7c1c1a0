#pragma once
// Loading packed files named on the command line: packed KAV folders (".kav") and packed
// announcement files (".ann", ".wef"). The loaders come with the content-delivery layer;
// until one is given to the controller, such a file is reported as not loadable.
#include "core/JobProgress.h"

#include <string_view>

namespace kav {

class PackFileLoader {
public:
    virtual ~PackFileLoader() = default;
    // Each loads the file into the instance's library; false when it could not.
    virtual bool loadKavFile(std::string_view path) = 0;
    virtual bool loadAnnFile(std::string_view path) = 0;
    // The same loads as jobs under the caller's progress (the update job's status block),
    // from any thread: 0 loaded, 1 stopped, 2 failed.
    virtual int loadKavJob(std::string_view path, JobProgress&) {
        return loadKavFile(path) ? 0 : 2;
    }
    virtual int loadAnnJob(std::string_view path, JobProgress&) {
        return loadAnnFile(path) ? 0 : 2;
    }
};

} // namespace kav
