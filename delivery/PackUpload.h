#pragma once
// The upload of a pack folder to an FTP server where other players fetch it. Items go
// first and the index last, and what the previous pack left on the server is removed only
// once the new index is there, so that a player fetching meanwhile, or after an upload
// that broke off, finds a whole pack: the old one or the new one.
#include "core/JobProgress.h"
#include "delivery/PackMaker.h"
#include "platform/FtpClient.h"

#include <string>

namespace kav {

// The server as the pack settings name it: "host" or "host:port", and the folder ("\" or
// "/" for the log-on folder's top).
platform::FtpLogon packUploadLogon(const PackSettings& settings, const std::string& password);
std::string packUploadFolder(const PackSettings& settings);

PackResult uploadPack(const std::string& folder, const platform::FtpLogon& logon,
                      const std::string& serverFolder, Moment now, JobProgress& progress);

} // namespace kav
