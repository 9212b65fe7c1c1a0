#include "core/RecordCache.h"

#include "core/LibraryScan.h"
#include "platform/FolderWatch.h"

#include <filesystem>
#include <system_error>

namespace kav {
namespace {

constexpr uint32_t kChanges = platform::FolderWatch::kWritten | platform::FolderWatch::kMovedIn |
                              platform::FolderWatch::kMovedOut | platform::FolderWatch::kDeleted |
                              platform::FolderWatch::kCreated;

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

RecordCache::RecordCache(std::string folder, bool watch)
    : folder_(std::move(folder)), wantWatch_(watch) {
    if (watch) startWatch();
}

RecordCache::~RecordCache() = default;

void RecordCache::startWatch() {
    watch_ = std::make_unique<platform::FolderWatch>();
    watching_ = watch_->ok() && watch_->watch(folder_, kChanges) >= 0;
    if (!watching_) watch_.reset();
    // Elsewhere a record rewritten may move in the listing, which then is read again.
    replaceKeepsOrder_ = watching_ && platform::renameKeepsListingOrder(folder_);
}

void RecordCache::refresh() {
    if (!watching_ && wantWatch_) {
        // The folder may exist by now: from a watch on, everything is read once more.
        startWatch();
        if (watching_) {
            relist(true);
            return;
        }
    }
    if (!watching_) {
        // Every pass lists the folder again; each record is checked by its stamp.
        relist(false);
        for (Entry& e : entries_) e.byStamp = true;
        return;
    }
    std::vector<platform::FolderWatch::Event> events;
    watch_->wait(0, events);
    bool again = !listed_;
    bool forget = false;
    for (const platform::FolderWatch::Event& e : events) {
        if (e.what & platform::FolderWatch::kFolderGone) {
            // The folder went (or was replaced): watch whatever stands there now.
            startWatch();
            again = forget = true;
            continue;
        }
        if (e.what & platform::FolderWatch::kLost) {
            again = forget = true;
            continue;
        }
        auto it = byName_.find(e.name);
        if (it == byName_.end()) {
            // A new name: where the file system lists it is its own business.
            if (isRecordFileName(e.name)) again = true;
            continue;
        }
        entries_[it->second].known = false;
        if (e.what & (platform::FolderWatch::kMovedOut | platform::FolderWatch::kDeleted |
                      platform::FolderWatch::kCreated))
            again = true;
        if ((e.what & platform::FolderWatch::kMovedIn) && !replaceKeepsOrder_) again = true;
    }
    if (again) relist(forget);
}

void RecordCache::relist(bool forget) {
    std::unordered_map<std::string, Entry> old;
    old.reserve(entries_.size());
    for (Entry& e : entries_) {
        std::string key = e.path;
        old.emplace(std::move(key), std::move(e));
    }
    entries_.clear();
    byName_.clear();
    for (const std::string& record : LibraryScan(folder_)) {
        Entry entry;
        if (auto it = old.find(record); it != old.end() && !forget) {
            entry = std::move(it->second);
        } else {
            entry.path = record;
            entry.known = false;
        }
        // Only notifications look records up by name.
        if (watching_) byName_.emplace(fileNameOf(record), entries_.size());
        entries_.push_back(std::move(entry));
    }
    listed_ = true;
}

const ItemValues& RecordCache::values(size_t i) {
    Entry& e = entries_[i];
    if (e.known && !e.byStamp) return e.values;
    const platform::FileStamp stamp = platform::fileStamp(e.path);
    if (e.known && stamp == e.stamp) return e.values;
    std::error_code ec;
    if (!e.known) e.byStamp = e.byStamp || std::filesystem::is_symlink(e.path, ec);
    e.stamp = stamp;
    e.values = itemValues(std::string_view(e.path));
    e.known = true;
    ++reads_;
    return e.values;
}

} // namespace kav
