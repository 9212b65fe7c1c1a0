/*
 * Fetches the version file, lets decideVersion judge it and puts the result to the user through
 * the view. autoUpdateCheck limits quiet checks by a stored date and then goes through
 * checkForUpdate, as manual ones do. Outside the foreground setup a worker thread fetches and
 * posts the reply to the dispatcher, which runs present. The worker and the posted task hold
 * alive_ weakly and drop the reply once the object is gone.
 */
#include "control/VersionCheck.h"

#include "control/ControllerView.h"
#include "platform/HttpGet.h"

namespace kav {

std::optional<std::string> fetchVersionFile(std::string_view address, int timeoutMs) {
    const platform::HttpReply reply = platform::httpGet(address, kVersionReplyBytes, timeoutMs);
    if (!reply.received || reply.status < 200 || reply.status > 299) return std::nullopt;
    return reply.body;
}

VersionCheck::VersionCheck(const Clock& clock, Dispatcher& dispatcher, ControllerView& view,
                           bool foreground)
    : clock_(clock), dispatcher_(dispatcher), view_(view), foreground_(foreground),
      alive_(std::make_shared<VersionCheck*>(this)) {}

VersionCheck::~VersionCheck() {
    // Dropped before the wait, so a reply that comes in meanwhile is not posted and one already
    // queued finds no owner.
    alive_.reset();
    // A fetch ends by its own time-out; its thread holds what it uses.
    if (fetch_) fetch_->stop(kVersionFetchTimeoutMs + 1000);
}

bool VersionCheck::autoUpdateCheck(const Where& where) {
    if (where.address.empty()) return false;
    const int64_t now = clock_.now();
    const int64_t last = regGetInt(where.branch, "Settings", kVersionCheckDate, 0);
    if (last == 0 || last > now) {
        // The first show (or a clock set back) starts the count.
        regSetInt(where.branch, "Settings", kVersionCheckDate, int32_t(now));
        return false;
    }
    if (now - last <= kVersionCheckDays * 86400) return false;
    // Written before the fetch, so a check that fails also waits the full 90 days for the next
    // quiet one.
    regSetInt(where.branch, "Settings", kVersionCheckDate, int32_t(now));
    return checkForUpdate(where, true);
}

bool VersionCheck::checkForUpdate(const Where& where, bool quiet) {
    // One check at a time; fetch_ is thus replaced below only when its worker no longer runs.
    if (where.address.empty() || (fetch_ && fetch_->running())) return false;
    if (foreground_) {
        present(where, quiet, fetchVersionFile(where.address));
        return true;
    }
    // The worker takes copies and a weak handle instead of this, since the destructor's wait is
    // bounded.
    auto body = [where, quiet, weak = std::weak_ptr<VersionCheck*>(alive_),
                 dispatcher = &dispatcher_](WorkerThread::Stop&) {
        auto reply = fetchVersionFile(where.address);
        if (!weak.lock()) return;
        dispatcher->post([weak, where, quiet, reply = std::move(reply)] {
            if (auto self = weak.lock()) (*self)->present(where, quiet, reply);
        });
    };
    fetch_ = std::make_unique<WorkerThread>("kav-version", std::move(body));
    fetch_->start(ThreadPriority::belowNormal);
    return true;
}

void VersionCheck::present(const Where& where, bool quiet,
                           const std::optional<std::string>& reply) {
    if (!reply) return;
    const int current = versionNumber(kRunningRelease);
    // With no version remembered the running release stands in: "4.05" counts as 404, so a quiet
    // check offers from 405 up.
    const VersionDecision d = decideVersion(
        *reply, quiet, regGetInt(where.branch, "Settings", kLastCheckVersion, current));
    if (d.kind == VersionDecision::Kind::offer) {
        Question q;
        q.title = "Update Version Available";
        q.text = "An updated version of this software is now available for download online. "
                 "Do you want to see more information about the new version?";
        q.buttons = Question::Buttons::yesNoCancel;
        q.icon = Question::Icon::question;
        q.defaultAnswer = Question::Answer::no;
        if (view_.ask(q) == Question::Answer::yes && d.info) {
            view_.openWebPage(*d.info);
            // Remembered only after Yes with a page to open; after another answer the next quiet
            // check that is due asks again.
            regSetInt(where.branch, "Settings", kLastCheckVersion, d.newVersion);
        }
    } else if (d.kind == VersionDecision::Kind::upToDate) {
        Question q;
        q.title = "Version Current";
        q.text = "The current version is up-to-date";
        q.icon = Question::Icon::information;
        view_.ask(q);
    }
    // Also called for a decision that showed nothing; a failed fetch has returned above and
    // reports none.
    if (onDecision_) onDecision_(d);
}

} // namespace kav
