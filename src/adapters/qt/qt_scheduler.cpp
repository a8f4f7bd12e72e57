#include "adapters/qt/qt_scheduler.h"

#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <utility>

#include "core/framework/service_log.h"

namespace cd::qt {

QtScheduler::QtScheduler(TimerStarter starter) : starter_(std::move(starter)) {
    if (!starter_) {
        starter_ = [](QObject& owner, int ms) { return owner.startTimer(ms, Qt::PreciseTimer); };
    }
    clock_.start();
}

QtScheduler::~QtScheduler() {
    for (const auto& [qtTimer, key] : byQtTimer_) {
        killTimer(qtTimer);
    }
}

std::int64_t QtScheduler::nowMs() const {
    return clock_.elapsed();
}

QtScheduler::TaskId QtScheduler::callAt(std::int64_t dueMs, std::function<void()> fn) {
    const TaskId id = nextId_++;
    const Key key{dueMs, id};
    auto [it, inserted] = tasks_.emplace(key, Task{dueMs, std::move(fn), 0});
    dueOf_.emplace(id, dueMs);
    retryUnarmed();
    arm(key, it->second);
    return id;
}

void QtScheduler::cancel(TaskId id) {
    const auto due = dueOf_.find(id);
    if (due == dueOf_.end()) {
        return;
    }
    const auto it = tasks_.find(Key{due->second, id});
    unarmed_.erase(it->first);
    if (it->second.qtTimer != 0) {
        killTimer(it->second.qtTimer);
        byQtTimer_.erase(it->second.qtTimer);
    }
    tasks_.erase(it);
    dueOf_.erase(due);
}

void QtScheduler::setRunning(bool running) {
    if (running_ == running) {
        return;
    }
    running_ = running;
    if (!running_) {
        return;
    }
    // Held calls go back to the event loop, earliest first; onTimer keeps their order.
    for (auto& [key, task] : tasks_) {
        if (task.qtTimer == 0) {
            arm(key, task);
        }
    }
}

void QtScheduler::retryUnarmed() {
    const std::set<Key> waiting = std::move(unarmed_);
    unarmed_.clear();
    for (const Key& key : waiting) {
        if (const auto it = tasks_.find(key); it != tasks_.end() && it->second.qtTimer == 0) {
            arm(key, it->second);
        }
    }
}

void QtScheduler::retryFromEventLoopIfNothingIsArmed() {
    if (!byQtTimer_.empty() || retryPosted_) {
        return;  // a timer event to come tries again
    }
    retryPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            retryPosted_ = false;
            retryUnarmed();
        },
        Qt::QueuedConnection);
}

void QtScheduler::arm(const Key& key, Task& task) {
    // Qt takes an int of milliseconds; a later due time is re-armed when this one expires.
    const std::int64_t wait = std::clamp<std::int64_t>(task.dueMs - nowMs(), 0, INT_MAX);
    task.qtTimer = starter_(*this, static_cast<int>(wait));
    if (task.qtTimer == 0) {
        if (!failureLogged_) {
            failureLogged_ = true;
            writeServiceLog(log_area::timers, "Qt could not start a timer; trying again");
        }
        unarmed_.insert(key);
        retryFromEventLoopIfNothingIsArmed();
        return;
    }
    if (failureLogged_ && unarmed_.empty()) {
        failureLogged_ = false;
        writeServiceLog(log_area::timers, "Qt starts timers again");
    }
    byQtTimer_.emplace(task.qtTimer, key);
}

void QtScheduler::timerEvent(QTimerEvent* event) {
    onTimer(event->timerId());
}

void QtScheduler::onTimer(int qtTimer) {
    const auto found = byQtTimer_.find(qtTimer);
    killTimer(qtTimer);
    retryUnarmed();
    if (found == byQtTimer_.end()) {
        return;
    }
    const Key key = found->second;
    byQtTimer_.erase(found);
    auto it = tasks_.find(key);
    it->second.qtTimer = 0;
    if (it->second.dueMs > nowMs()) {
        arm(key, it->second);  // the wait was longer than one Qt timer can take
        return;
    }
    if (!running_) {
        return;  // held until setRunning(true)
    }
    // Qt's timers may come out of order within a millisecond: an earlier call that is also due
    // goes first, and this one follows from the event loop.
    const auto first = tasks_.begin();
    if (first != it && first->second.dueMs <= nowMs()) {
        arm(key, it->second);
        if (first->second.qtTimer != 0) {
            killTimer(first->second.qtTimer);
            byQtTimer_.erase(first->second.qtTimer);
            first->second.qtTimer = 0;
        }
        run(first);
        return;
    }
    run(it);
}

void QtScheduler::run(std::map<Key, Task>::iterator it) {
    // Removed before the call: the call may schedule, cancel or open a nested event loop.
    std::function<void()> fn = std::move(it->second.fn);
    dueOf_.erase(it->first.second);
    tasks_.erase(it);
    if (fn) {
        fn();
    }
}

}  // namespace cd::qt
