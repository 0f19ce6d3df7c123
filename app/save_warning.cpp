/*
 * Ties the on-screen note to the store's failure count: a new failure raises it, a timer retries
 * pending saves while the warning stands, and an empty problem message ends it.
 */
#include "app/save_warning.h"

#include "engine/i18n/messages.h"
#include "engine/services/store.h"

namespace sky::app {

void SaveWarning::input_phase() {
    note_.tick();
    Store& store = engine_.store();
    if (warning_) {
        since_retry_ += engine_.time().unscaled_delta_time();
        if (since_retry_ >= retry_seconds) {
            since_retry_ = 0;
            store.save_pending();
        }
    }
    const PlayerMessage problem = store.saving_problem_message();
    if (store.failed_writes() != failures_seen_ && !problem.empty()) {
        failures_seen_ = store.failed_writes();
        // Repeated failures leave a note already showing as it is.
        if (!warning_ || !note_.showing()) note_.show(engine_.messages().format(problem.pattern, problem.pieces), 0);
        warning_ = true;
        since_retry_ = 0;
    } else if (warning_ && problem.empty()) {
        warning_ = false;
        note_.show("Progress saved.", saved_note_seconds);
    }
}

}  // namespace sky::app
