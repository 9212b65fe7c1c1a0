/*
 * Posts copies of handler and message, so the task outlives the notifier.
 */
#include "core/Notifier.h"

namespace kav {

void Notifier::notify() const {
    if (!isSet()) return;
    dispatcher_->post([handler = handler_, message = message_] { handler(message); });
}

} // namespace kav
