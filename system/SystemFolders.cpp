#include "system/SystemFolders.h"

#include "platform/DataFolders.h"

namespace kav {

SystemFolders SystemFolders::current() {
    return {"", platform::userConfigHome(), platform::userDataHome(),
            platform::userDesktopFolder()};
}

SystemFolders SystemFolders::under(std::string_view root) {
    const std::string r(root);
    return {r, r + "/home/.config", r + "/home/.local/share", r + "/home/Desktop"};
}

} // namespace kav
