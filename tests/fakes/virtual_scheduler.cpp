#include "fakes/virtual_scheduler.h"

#include <algorithm>

namespace cd::test {

Scheduler::TaskId VirtualScheduler::callAt(std::int64_t dueMs, std::function<void()> fn) {
    const TaskId id = nextId_++;
    tasks_.emplace(Key{dueMs, id}, std::move(fn));
    dueOf_.emplace(id, dueMs);
    return id;
}

void VirtualScheduler::cancel(TaskId id) {
    const auto it = dueOf_.find(id);
    if (it == dueOf_.end()) {
        return;
    }
    tasks_.erase(Key{it->second, id});
    dueOf_.erase(it);
}

void VirtualScheduler::advance(std::int64_t ms) {
    const std::int64_t target = now_ + ms;
    while (!tasks_.empty() && tasks_.begin()->first.due <= target) {
        auto node = tasks_.extract(tasks_.begin());
        dueOf_.erase(node.key().id);
        now_ = std::max(now_, node.key().due);
        node.mapped()();
    }
    now_ = std::max(now_, target);
}

}  // namespace cd::test
