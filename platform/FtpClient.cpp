/*
 * Runs FTP requests one at a time over a single libcurl easy handle, kept between requests so that
 * its connection can be used again. A request builds an address, calls prepare() to reset the
 * handle and set the common options, adds its own options, and ends in perform(). The order
 * matters, since prepare() wipes whatever was set before it. The current folder exists only here,
 * as folder_ and fromTop_, and is written into every address. Failures leave their reason in
 * error_.
 */
#include "platform/FtpClient.h"

#include "platform/CurlLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {
namespace {

// 16 << 20 is 16777216 bytes; writeToText() checks before it appends, so the text does not grow
// past this.
constexpr size_t kMaxListingBytes = size_t(16) << 20;

// What the libcurl callbacks work on during one request. `failed` marks a fault on the local side,
// which libcurl's own result code does not describe precisely. It lives on the caller's stack, so
// the handle may use it only until perform() returns.
struct Transfer {
    int fd = -1;
    std::string* text = nullptr;
    size_t limit = 0;
    bool failed = false;
    const std::function<bool()>* cancel = nullptr;
};

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    size_t done = 0;
    // write may take only part of the data, so the rest is offered again; returning less than `n`
    // would make libcurl end the transfer.
    while (done < n) {
        const ssize_t w = ::write(t->fd, data + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            t->failed = true;
            return 0;
        }
        done += size_t(w);
    }
    return n;
}

size_t writeToText(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->text->size() + n > t->limit) {
        t->failed = true;
        return 0;
    }
    t->text->append(data, n);
    return n;
}

size_t readFromFile(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    for (;;) {
        const ssize_t r = ::read(t->fd, data, size * count);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            t->failed = true;
            return CURL_READFUNC_ABORT;
        }
        // Zero, at the end of the file, tells libcurl that the upload is complete.
        return size_t(r);
    }
}

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::function<bool()>*>(user);
    // A non-zero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which perform() reports
    // as "Cancelled". An empty function never cancels.
    return (*cancel && (*cancel)()) ? 1 : 0;
}

// The host part of a server setting: "ftp://" and a trailing "/" are dropped; a port
// after a single ":" is taken out into `port`. Empty when it cannot be a host.
std::string hostOf(std::string_view server, int& port) {
    if (server.size() >= 6 && (server.substr(0, 6) == "ftp://" || server.substr(0, 6) == "FTP://"))
        server.remove_prefix(6);
    while (!server.empty() && server.back() == '/') server.remove_suffix(1);
    // These characters would end the host part of the address or change its meaning, so a setting
    // with a path, such as "nas/music", is refused.
    for (char c : server) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '/' || c == '@' || c == '?' || c == '#' || c == '\\')
            return {};
    }
    const size_t colon = server.find(':');
    // Only a single colon marks a port: "nas:2121" gives "nas" and 2121. Two or more colons are
    // kept as an IPv6 address, and `port` stays as it was.
    if (colon != std::string_view::npos && server.find(':', colon + 1) == std::string_view::npos) {
        const std::string digits(server.substr(colon + 1));
        char* end = nullptr;
        const long p = std::strtol(digits.c_str(), &end, 10);
        // "nas:", "nas:21x" and "nas:65536" all give an empty host.
        if (digits.empty() || *end || p < 1 || p > 65535) return {};
        port = int(p);
        server = server.substr(0, colon);
    }
    return std::string(server);
}

} // namespace

// The handle together with the buffer libcurl writes its error text to, so that the buffer lasts
// as long as the handle.
struct FtpClient::Curl {
    CURL* handle = nullptr;
    char errors[CURL_ERROR_SIZE] = {};
    ~Curl() {
        if (handle) curl_easy_cleanup(handle);
    }
};

FtpClient::FtpClient() = default;

FtpClient::~FtpClient() {
    close();
}

bool FtpClient::open() {
    if (curl_) return true;
    if (!curlLibraryReady()) {
        error_ = "The Internet library could not be started";
        return false;
    }
    auto c = std::make_unique<Curl>();
    c->handle = curl_easy_init();
    if (!c->handle) {
        error_ = "The Internet library could not be started";
        return false;
    }
    curl_ = std::move(c);
    return true;
}

bool FtpClient::logon(const FtpLogon& logon) {
    if (!open()) return false;
    // A fresh handle: the old session's connection is not reused for another server.
    curl_.reset();
    loggedOn_ = false;
    if (!open()) return false;
    logon_ = logon;
    // Must follow the copy into logon_, which would otherwise overwrite a port found in the server
    // text.
    host_ = hostOf(logon.server, logon_.port);
    folder_.clear();
    fromTop_ = false;
    requests_ = 0;
    if (host_.empty()) {
        error_ = "The server name is not a host name";
        return false;
    }
    // Set ahead of the result because prepare() refuses to work while it is false; the outcome of
    // the request then decides its final value.
    loggedOn_ = true;
    if (!prepare(folderAddress(folder_))) return loggedOn_ = false;
    // Without a body the request only connects, logs in and enters the folder; no listing is
    // fetched.
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    loggedOn_ = perform();
    return loggedOn_;
}

std::string FtpClient::folderAddress(const std::vector<std::string>& folder) const {
    if (!curl_) return {};
    std::string url = "ftp://";
    const bool v6 = host_.find(':') != std::string::npos;
    // An IPv6 address needs brackets, or its colons would run into the one before the port.
    url += v6 ? "[" + host_ + "]" : host_;
    url += ":" + std::to_string(logon_.port) + "/";
    // In an FTP address the path starts at the login folder; a leading "%2F" makes it start at the
    // server's root instead.
    if (fromTop_) url += "%2F";
    for (size_t i = 0; i < folder.size(); ++i) {
        // Each part is escaped by itself, so the slashes between parts remain: "My Music" and
        // "new" become "My%20Music/new/". The final slash marks a folder rather than a file.
        char* escaped = curl_easy_escape(curl_->handle, folder[i].data(), int(folder[i].size()));
        if (!escaped) return {};
        url += escaped;
        url += "/";
        curl_free(escaped);
    }
    if (fromTop_ && folder.empty()) url += "/";
    return url;
}

std::string FtpClient::address(std::string_view name, bool folder) const {
    std::string url = folderAddress(folder_);
    // An empty address means that escaping failed; it is passed on, and prepare() turns it into an
    // error.
    if (url.empty() || name.empty()) return url;
    char* escaped = curl_easy_escape(curl_->handle, name.data(), int(name.size()));
    if (!escaped) return {};
    url += escaped;
    curl_free(escaped);
    if (folder) url += "/";
    return url;
}

bool FtpClient::prepare(const std::string& url) {
    error_.clear();
    if (!curl_ || !loggedOn_) {
        error_ = "Not connected to a server";
        return false;
    }
    if (url.empty()) {
        error_ = "The name cannot be sent to the server";
        return false;
    }
    if (cancelled()) {
        error_ = "Cancelled";
        return false;
    }
    CURL* h = curl_->handle;
    // Clears the options of the previous request, including pointers to its Transfer, but keeps
    // the open connection.
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curl_->errors);
    // libcurl may fail without writing here, and the text of an earlier failure would then be
    // reported again.
    curl_->errors[0] = '\0';
    if (!logon_.user.empty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, logon_.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, logon_.password.c_str());
    }
    // With `required` a server without TLS ends the request; any other setting tries TLS and goes
    // on without it.
    curl_easy_setopt(h, CURLOPT_USE_SSL,
                     long(logon_.tls == FtpTls::required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!logon_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, logon_.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(logon_.connectTimeoutMs));
    // libcurl counts this in whole seconds: 30500 ms becomes 30 and 400 ms becomes 1. Zero would
    // switch the low-speed check off.
    const long idleSeconds = std::max(1L, long(logon_.idleTimeoutMs / 1000));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, idleSeconds);
    // A transfer that stays below one byte per second for the idle time is given up.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, idleSeconds);
    // Data connections go to the host of the control connection, whatever address the server's
    // passive reply names.
    curl_easy_setopt(h, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // libcurl calls onProgress() only while progress is switched on, so cancelling depends on
    // this.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &cancel_);
    // What a request without a body answers (the size and time of a file) is not wanted.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &discard);
    return true;
}

bool FtpClient::perform() {
    ++requests_;
    const CURLcode rc = curl_easy_perform(curl_->handle);
    if (rc == CURLE_OK) return true;
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        error_ = "Cancelled";
    } else {
        error_ = curl_easy_strerror(rc);
        if (curl_->errors[0]) error_ += std::string(": ") + curl_->errors;
    }
    return false;
}

// Works on a copy of the folder and asks the server to enter it; folder_ changes only when that
// succeeds. From "a/b", the name "../c" leads to "a/c", and "/x" leads to "x" below the root.
bool FtpClient::changeFolder(std::string_view name) {
    if (name.empty()) return true;
    if (!loggedOn_) {
        error_ = "Not connected to a server";
        return false;
    }
    std::vector<std::string> folder = folder_;
    const bool oldTop = fromTop_;
    if (name.front() == '/') {
        folder.clear();
        // folderAddress() reads this member, so it has to change before the request and is put
        // back on either failure.
        fromTop_ = true;
    }
    size_t i = 0;
    while (i <= name.size()) {
        size_t end = name.find('/', i);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(i, end - i);
        // A ".." with nothing left to remove is kept and sent, because the folder above the login
        // folder is known only to the server.
        if (part == ".." && !folder.empty() && folder.back() != "..")
            folder.pop_back();
        else if (!part.empty() && part != ".")
            folder.emplace_back(part);
        i = end + 1;
    }
    if (!prepare(folderAddress(folder))) {
        fromTop_ = oldTop;
        return false;
    }
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    if (!perform()) {
        fromTop_ = oldTop;
        return false;
    }
    folder_ = std::move(folder);
    return true;
}

int64_t FtpClient::remoteTime(std::string_view name) {
    if (!prepare(address(name, false))) return 0;
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_->handle, CURLOPT_FILETIME, 1L);
    if (!perform()) return 0;
    // libcurl leaves -1 when the server gave no time. The value has to be read before list() runs,
    // as that starts a new request on the same handle.
    curl_off_t t = -1;
    if (curl_easy_getinfo(curl_->handle, CURLINFO_FILETIME_T, &t) == CURLE_OK && t > 0)
        return int64_t(t);
    // No MDTM: the minute the listing gives.
    if (auto entries = list(int64_t(::time(nullptr))))
        for (const FtpEntry& e : *entries)
            if (e.name == name && !e.folder) return e.time;
    return 0;
}

bool FtpClient::get(std::string_view remote, std::string_view localPath) {
    const std::string url = address(remote, false);
    if (!prepare(url)) return false;
    const std::string target(localPath);
    // Being in the same folder, the temporary file can be renamed over the target in one step, so
    // the target never shows a partial download.
    std::string temp = target + ".part-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = "Cannot create a file beside " + target;
        return false;
    }
    ::fchmod(fd, 0660);
    Transfer t;
    t.fd = fd;
    curl_easy_setopt(curl_->handle, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(curl_->handle, CURLOPT_WRITEDATA, &t);
    bool ok = perform();
    // Replaces libcurl's general write error with the file concerned; network errors keep the text
    // from perform().
    if (!ok && t.failed) error_ = "Cannot write " + target;
    // No fsync: a download is used within the run that fetched it, and the next run
    // starts by clearing the folder, so a power cut cannot make a torn file count.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error_ = "Cannot write " + target;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error_ = "Cannot rename the download to " + target;
    }
    // Every failure after the file was made ends here, so no partial download stays behind.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool FtpClient::put(std::string_view localPath, std::string_view remote) {
    if (!prepare(address(remote, false))) return false;
    const std::string source(localPath);
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = "Cannot open " + source;
        return false;
    }
    struct stat st {};
    ::fstat(fd, &st);
    Transfer t;
    t.fd = fd;
    curl_easy_setopt(curl_->handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_->handle, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(curl_->handle, CURLOPT_READDATA, &t);
    // The size is announced beforehand, so libcurl can tell an upload that ends early from a
    // complete one.
    curl_easy_setopt(curl_->handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(st.st_size));
    const bool ok = perform();
    ::close(fd);
    return ok;
}

bool FtpClient::remove(std::string_view name) {
    // The name goes into the DELE line as it is, not escaped as in an address, so it is checked
    // first.
    if (!isPlainFileName(name)) {
        error_ = "Not a file name";
        return false;
    }
    if (!prepare(folderAddress(folder_))) return false;
    curl_slist* commands = curl_slist_append(nullptr, ("DELE " + std::string(name)).c_str());
    curl_easy_setopt(curl_->handle, CURLOPT_NOBODY, 1L);
    // Commands given as POSTQUOTE run after libcurl has entered the folder of the address, so the
    // bare name is looked up there. The list must stay allocated until perform() returns.
    curl_easy_setopt(curl_->handle, CURLOPT_POSTQUOTE, commands);
    const bool ok = perform();
    curl_slist_free_all(commands);
    return ok;
}

std::optional<std::vector<FtpEntry>> FtpClient::list(int64_t now) {
    if (!prepare(folderAddress(folder_))) return std::nullopt;
    std::string text;
    Transfer t;
    t.text = &text;
    t.limit = kMaxListingBytes;
    curl_easy_setopt(curl_->handle, CURLOPT_WRITEFUNCTION, &writeToText);
    curl_easy_setopt(curl_->handle, CURLOPT_WRITEDATA, &t);
    if (!perform()) {
        // Reaching the limit looks like a write error to libcurl, so the real reason is put in its
        // place.
        if (t.failed) error_ = "The listing is too long";
        return std::nullopt;
    }
    return parseFtpListing(text, now);
}

// Drops the connection with the handle. open() alone does not bring the session back: requests are
// refused until logon() succeeds again.
void FtpClient::close() {
    curl_.reset();
    loggedOn_ = false;
    folder_.clear();
    fromTop_ = false;
}

} // namespace kav::platform
