#include "host/sources/DeviceReopener.h"

namespace host {

DeviceReopener::DeviceReopener(CaptureDevice& device, Clock::duration interval)
    : device_(device), interval_(interval) {}

DeviceReopener::~DeviceReopener() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    // The thread is gone: what it left is closed here.
    for (const std::uint32_t id : retired_) device_.close(id);
    if (result_) device_.close(result_->opened.id);
}

bool DeviceReopener::stop(Clock::duration bound) {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
    if (!thread_.joinable()) return true;
    if (!changed_.wait_for(lock, bound, [this] { return stopped_; })) {
        thread_.detach();
        return false;
    }
    lock.unlock();
    thread_.join();
    return true;
}

void DeviceReopener::ensureThread() {
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void DeviceReopener::retire(std::uint32_t id) {
    if (id == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        retired_.push_back(id);
        ensureThread();
    }
    changed_.notify_all();
}

void DeviceReopener::want(unsigned rate) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (wanted_ == rate) return;
        wanted_ = rate;
        // A device opened at another rate is of no use any more.
        if (result_ && result_->rate != rate) {
            retired_.push_back(result_->opened.id);
            result_.reset();
        }
        ensureThread();
    }
    changed_.notify_all();
}

std::optional<DeviceReopener::Reopened> DeviceReopener::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Reopened> taken = std::move(result_);
    result_.reset();
    if (taken) wanted_ = 0;
    return taken;
}

int DeviceReopener::attempts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return attempts_;
}

void DeviceReopener::closeRetired(std::unique_lock<std::mutex>& lock) {
    while (!retired_.empty()) {
        const std::uint32_t id = retired_.back();
        retired_.pop_back();
        lock.unlock();
        device_.close(id);
        lock.lock();
    }
}

void DeviceReopener::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        closeRetired(lock);
        if (stopping_) {
            // What was opened and never taken goes with the thread.
            if (result_) retired_.push_back(result_->opened.id);
            result_.reset();
            closeRetired(lock);
            stopped_ = true;
            changed_.notify_all();
            return;
        }
        const bool wanted = wanted_ != 0 && !result_;
        if (!wanted) {
            changed_.wait(lock);
            continue;
        }
        const Clock::time_point due = attempted_ ? lastAttempt_ + interval_ : Clock::now();
        if (Clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        const unsigned rate = wanted_;
        attempted_ = true;
        lastAttempt_ = Clock::now();
        ++attempts_;
        lock.unlock();
        CaptureDevice::Opened opened = device_.open(rate);
        lock.lock();
        if (opened.id == 0) continue;
        if (stopping_ || wanted_ != rate) {
            // Asked for another rate (or to stop) while it opened: closed at the loop's top.
            retired_.push_back(opened.id);
            continue;
        }
        result_ = Reopened{std::move(opened), rate};
    }
}

}  // namespace host
