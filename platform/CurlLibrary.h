#pragma once
// libcurl's process-wide start, done once by whichever thread first needs it.
namespace kav::platform {

// False when the library could not be started.
bool curlLibraryReady();

} // namespace kav::platform
