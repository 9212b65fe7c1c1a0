#pragma once
// An FTP client over libcurl: one server session at a time, kept open between operations
// (curl reuses the control connection), passive mode, binary transfers. Every operation
// answers at once with success or failure; lastError() then says why, in words that never
// contain the password. A download goes to a temporary file beside the target that is
// renamed over it only when complete, so a failed or cancelled one leaves the target as
// it was and no part of the transfer behind. Downloads are not synced to the disk: they
// are for the run that fetches them.
#include "platform/FtpListing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {

enum class FtpTls {
    whenOffered, // explicit TLS (AUTH TLS) when the server offers it, else plain
    required,    // the log-on fails unless the whole session is encrypted
};

struct FtpLogon {
    std::string server; // host name or address; "ftp://" before it is allowed
    int port = 21;
    std::string user;     // empty: anonymous
    std::string password; // never logged
    FtpTls tls = FtpTls::whenOffered;
    // Certificates (PEM) trusted for the server besides the system's; empty: the system's.
    // A server whose certificate is not trusted is refused, also when TLS is optional.
    std::string caFile;
    // A connection that takes longer fails.
    int connectTimeoutMs = 30'000;
    // A transfer or reply that sends nothing for this long fails.
    int idleTimeoutMs = 60'000;
};

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Makes the library ready; true when already open. False only when curl cannot start.
    bool open();
    // Opens first if needed, drops an existing session and logs on to the server. True
    // when the server took the log-on; the session starts in the log-on folder.
    bool logon(const FtpLogon& logon);
    // Moves to a folder relative to the current one ("/" at the front: from the top).
    // An empty name changes nothing and succeeds. False without a session or when the
    // server has no such folder; the current folder then stays.
    bool changeFolder(std::string_view name);
    // The file's last-write time on the server as seconds since 1970 (from MDTM, else
    // from the listing); 0 when the server has no such file.
    int64_t remoteTime(std::string_view name);
    // Fetches a file of the current folder to `localPath`.
    bool get(std::string_view remote, std::string_view localPath);
    // Sends a local file under the name `remote` in the current folder.
    bool put(std::string_view localPath, std::string_view remote);
    bool remove(std::string_view name);
    // The entries of the current folder; nothing when the listing failed. `now` (seconds
    // since 1970) places the dates that come without a year.
    std::optional<std::vector<FtpEntry>> list(int64_t now);
    // Ends the session. Safe to call more than once.
    void close();

    // Asked while a transfer runs and before each operation; true cancels it.
    void setCancel(std::function<bool()> cancel) { cancel_ = std::move(cancel); }
    // Why the last operation failed ("" after a success).
    const std::string& lastError() const { return error_; }
    // Requests sent to the server since logon (each operation makes one).
    int requests() const { return requests_; }
    // The server name of the session, as given to logon.
    const std::string& server() const { return logon_.server; }

private:
    struct Curl;
    // The address of `name` in the current folder ("" for the folder itself).
    std::string address(std::string_view name, bool folder) const;
    std::string folderAddress(const std::vector<std::string>& folder) const;
    // Sets up a request to `url` with the session's options.
    bool prepare(const std::string& url);
    bool perform();
    bool cancelled() const { return cancel_ && cancel_(); }

    std::unique_ptr<Curl> curl_;
    FtpLogon logon_;
    std::string host_;
    bool loggedOn_ = false;
    std::vector<std::string> folder_; // below the log-on folder, or from the top
    bool fromTop_ = false;
    std::function<bool()> cancel_;
    std::string error_;
    int requests_ = 0;
};

} // namespace kav::platform
