#pragma once
// Loading packed files named on the command line: packed KAV folders (".kav") and packed
// announcement files (".ann"). The loaders come with the content-delivery layer; until one
// is given to the controller, such a file is reported as not loadable.
#include <string_view>

namespace kav {

class PackFileLoader {
public:
    virtual ~PackFileLoader() = default;
    // Each loads the file into the instance's library; false when it could not.
    virtual bool loadKavFile(std::string_view path) = 0;
    virtual bool loadAnnFile(std::string_view path) = 0;
};

} // namespace kav
