#pragma once
// A real vsftpd on 127.0.0.1 for the tests: its own configuration and folders in a
// temporary folder, a free unprivileged port, anonymous log-on into `root()`, started in
// a process group of its own so that stop() ends the listener and every session with it.
// As root it runs with its privilege separation (the "ftp" user); otherwise as the
// launching user. ready() is false when vsftpd is missing or did not come up.
#include "tests/core/TempFolder.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kav::test {

class VsftpdServer {
public:
    struct Options {
        // Bytes per second a session may send; 0: no limit.
        long maxRate = 0;
        // Explicit TLS with a certificate of its own for 127.0.0.1 (cert()), required of
        // every log-on and transfer.
        bool tls = false;
        // Anonymous users may upload, overwrite and delete in the folder "upload" of the
        // root (the root itself stays read-only, as vsftpd wants), and every transfer goes
        // to transferLog().
        bool writable = false;
    };

    VsftpdServer() : VsftpdServer(Options{}) {}
    explicit VsftpdServer(Options options) : folder_("ftp") {
        std::filesystem::create_directories(root());
        std::filesystem::create_directories(folder_.path() / "empty");
        std::filesystem::permissions(folder_.path(), std::filesystem::perms(0755));
        port_ = freePort();
        std::ofstream conf(folder_.file("vsftpd.conf"));
        conf << "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" << port_
             << "\nbackground=NO\nanonymous_enable=YES\nno_anon_password=YES\n"
             << "anon_root=" << root() << "\nlocal_enable=NO\n"
             << (options.writable ? "write_enable=YES\nanon_upload_enable=YES\n"
                                    "anon_other_write_enable=YES\nanon_umask=022\n"
                                  : "write_enable=NO\n")
             << "seccomp_sandbox=NO\npasv_enable=YES\npasv_address=127.0.0.1\n"
             << "pasv_min_port=" << port_ + 1 << "\npasv_max_port=" << port_ + 40 << "\n"
             << (options.writable ? "xferlog_enable=YES\nxferlog_std_format=YES\nxferlog_file=" + transferLog() + "\n"
                                  : std::string("xferlog_enable=NO\n"))
             << "use_localtime=NO\nsecure_chroot_dir="
             << (folder_.path() / "empty").string() << "\n";
        if (options.writable) {
            std::filesystem::create_directories(root() + "/upload");
            std::filesystem::permissions(root() + "/upload", std::filesystem::perms::all);
        }
        if (options.maxRate > 0) conf << "anon_max_rate=" << options.maxRate << "\n";
        if (options.tls) {
            const std::string command =
                "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                folder_.file("key.pem") + "' -out '" + cert() + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) return;
            conf << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
                 << "force_anon_data_ssl=YES\nrequire_ssl_reuse=NO\nrsa_cert_file=" << cert()
                 << "\nrsa_private_key_file=" << folder_.file("key.pem") << "\n";
        }
        if (::geteuid() != 0) conf << "run_as_launching_user=YES\n";
        conf.close();
        start();
    }
    ~VsftpdServer() { stop(); }
    VsftpdServer(const VsftpdServer&) = delete;
    VsftpdServer& operator=(const VsftpdServer&) = delete;

    bool ready() const { return ready_; }
    // The server's certificate (with Options::tls).
    std::string cert() const { return folder_.file("cert.pem"); }
    int port() const { return port_; }
    // The transfers, one line each (Options::writable).
    std::string transferLog() const { return folder_.file("xfer.log"); }
    // The folder anonymous users log on to.
    std::string root() const { return (folder_.path() / "root").string(); }
    std::string path(const std::string& name) const { return root() + "/" + name; }

    // Writes a file below root() with the given last-write time (seconds since 1970).
    void put(const std::string& name, const std::string& contents, int64_t mtime = 0) const {
        const std::filesystem::path p = path(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << contents;
        if (mtime) setTime(name, mtime);
    }
    void setTime(const std::string& name, int64_t mtime) const {
        using namespace std::chrono;
        const auto sys = system_clock::time_point(seconds(mtime));
        std::filesystem::last_write_time(path(name),
                                         std::filesystem::file_time_type::clock::from_sys(sys));
    }

    // Kills the listener and every session at once (sessions start sessions of their own,
    // so they are found as the listener's descendants).
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGSTOP);
        const std::vector<int> sessions = descendants(pid_);
        for (int child : sessions) ::kill(child, SIGKILL);
        ::kill(pid_, SIGKILL);
        // Orphaned sessions come to this process (a subreaper), which reaps them.
        for (int child : sessions) ::waitpid(child, nullptr, 0);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        ready_ = false;
    }

private:
    static std::vector<int> descendants(int root) {
        std::vector<std::pair<int, int>> parents; // pid, ppid
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(e.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            int ppid = 0;
            rest >> state >> ppid;
            parents.emplace_back(std::stoi(name), ppid);
        }
        std::vector<int> out{root};
        for (size_t i = 0; i < out.size(); ++i)
            for (auto [pid, ppid] : parents)
                if (ppid == out[i]) out.push_back(pid);
        out.erase(out.begin());
        return out;
    }
    static int freePort() {
        // A port with 40 free above it for passive connections: try a few at random.
        for (int attempt = 0; attempt < 50; ++attempt) {
            const int port = 20000 + int((::getpid() * 131 + attempt * 977) % 30000);
            bool allFree = true;
            for (int p = port; p <= port + 40 && allFree; ++p) allFree = portFree(p);
            if (allFree) return port;
        }
        return 0;
    }
    static bool portFree(int port) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    static bool accepting(int port) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    void start() {
        if (!port_) return;
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        const std::string conf = folder_.file("vsftpd.conf");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            // A test that dies takes its server with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::execlp("vsftpd", "vsftpd", conf.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid_ < 0) return;
        ::setpgid(pid_, pid_);
        for (int i = 0; i < 500 && !ready_; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            ready_ = accepting(port_);
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    TempFolder folder_;
    int port_ = 0;
    int pid_ = -1;
    bool ready_ = false;
};

} // namespace kav::test
