#include "host/sources/LiveCapture.h"

#include <utility>

#include "host/base/Messages.h"

namespace host {

namespace {
// About a quarter of a second of sound at the highest rates the card offers.
constexpr std::size_t kRingSamples = 16384;
// A device delivers every few tens of milliseconds; one that delivered and then went silent this
// long has a sound server that stopped answering (stopped by SIGSTOP, or hung), though it still
// says it runs: lost, as one whose server is gone.
constexpr auto kSilentServer = std::chrono::seconds(1);
// How long the end waits for the device to close: a block. A sound server that stopped answering
// holds the close; the process ends without it.
constexpr auto kCloseAtEnd = std::chrono::milliseconds(100);

// Once true, true for the rest of the process: the devices left behind stay open until it ends.
std::atomic<bool> devicesLeftBehind{false};

std::int64_t ticksNow() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
}  // namespace

LiveCapture::LiveCapture(std::unique_ptr<CaptureDevice> device, std::string what, CaptureTiming timing)
    : device_(std::move(device)),
      what_(std::move(what)),
      timing_(timing),
      ring_(kRingSamples),
      reopener_(std::make_unique<DeviceReopener>(*device_, timing.retryInterval)) {
    delivered_->to.store(this);
    device_->deliverTo([delivered = delivered_.get()](const float* samples, std::size_t n) {
        if (LiveCapture* capture = delivered->to.load()) capture->onSamples(samples, n);
    });
}

LiveCapture::~LiveCapture() {
    // Closed on the reopener's thread, and waited for only so long: if the close hangs, the
    // device and the reopener are left to the end of the process, and so is what they reach.
    reopener_->retire(id_);
    id_ = 0;
    if (reopener_->stop(kCloseAtEnd)) return;
    delivered_->to.store(nullptr);
    devicesLeftBehind.store(true);
    (void)reopener_.release();
    (void)device_.release();
    (void)delivered_.release();
}

bool LiveCapture::leftDevicesBehind() { return devicesLeftBehind.load(); }

void LiveCapture::setWakeUp(std::function<void()> wakeUp) {
    if (id_ != 0) device_->hold(id_);
    wakeUp_ = std::move(wakeUp);
    if (id_ != 0) device_->release(id_);
}

void LiveCapture::close() {
    if (id_ != 0) {
        device_->close(id_);
        id_ = 0;
    }
    rate_ = 0;
    ring_.clear();
}

bool LiveCapture::open(unsigned rate) {
    close();
    CaptureDevice::Opened opened = device_->open(rate);
    if (opened.id == 0) {
        lastError_ = opened.error;
        return false;
    }
    id_ = opened.id;
    rate_ = rate;
    bufferSamples_ = opened.bufferSamples;
    lastError_.clear();
    everOpen_ = true;
    lastStatusCheck_ = std::chrono::steady_clock::now();
    delivered_->lastAt.store(0);
    device_->start(id_);
    return true;
}

void LiveCapture::keepDevice(unsigned rate) {
    wantedRate_ = rate;
    if (away_) {
        if (id_ == 0) {
            takeReopened();
        } else if (ring_.available() > 0) {
            comeBack();
        } else {
            checkRunning();
        }
        return;
    }
    if (id_ != 0 && rate == rate_) {
        checkRunning();
        return;
    }
    // The first open, or the card changed its rate: at once, as the card is about to listen.
    const bool wasOpen = id_ != 0;
    if (!open(rate)) goAway(wasOpen);
}

void LiveCapture::checkRunning() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastStatusCheck_ < timing_.statusInterval) return;
    lastStatusCheck_ = now;
    const std::int64_t lastDelivery = delivered_->lastAt.load();
    const bool silent = lastDelivery != 0 && now.time_since_epoch().count() - lastDelivery >
                                                 std::chrono::steady_clock::duration(kSilentServer).count();
    if (device_->running(id_) && !silent) return;
    lastError_ = "the device stopped";
    goAway(true);
}

void LiveCapture::goAway(bool wasOpen) {
    // Closed on the reopener's thread: a device whose server hangs may take long to close.
    reopener_->retire(id_);
    id_ = 0;
    rate_ = 0;
    // A device opened again that stopped before it delivered anything was never back.
    if (!away_) {
        unavailable_ = "no sound from " + what_ + ": " + lastError_;
        printError("audio capture from " + what_ + (wasOpen ? " lost: " : " failed: ") + lastError_ + "; trying again");
    }
    away_ = true;
    reopener_->want(wantedRate_);
}

void LiveCapture::takeReopened() {
    reopener_->want(wantedRate_);
    std::optional<DeviceReopener::Reopened> reopened = reopener_->take();
    if (!reopened) return;
    if (reopened->rate != wantedRate_) {
        reopener_->retire(reopened->opened.id);
        reopener_->want(wantedRate_);
        return;
    }
    // The device that went away is closed, and the new one has not started: nothing delivers.
    ring_.clear();
    id_ = reopened->opened.id;
    rate_ = reopened->rate;
    bufferSamples_ = reopened->opened.bufferSamples;
    lastStatusCheck_ = std::chrono::steady_clock::now();
    delivered_->lastAt.store(0);
    device_->start(id_);
}

void LiveCapture::comeBack() {
    // A sound server that has just started may take seconds to hand over its first sound. Until
    // it has, the card stays on its own clock, or the program would wait for every block.
    away_ = false;
    lastError_.clear();
    printError("audio capture from " + what_ + (everOpen_ ? " is back" : " is open"));
    everOpen_ = true;
}

std::size_t LiveCapture::read(float* out, std::size_t n, unsigned rate) {
    if (rate == 0) return 0;
    keepDevice(rate);
    if (id_ == 0 || away_) return 0;
    return ring_.pop(out, n);
}

void LiveCapture::start(unsigned rate) {
    if (rate != 0) keepDevice(rate);
}

void LiveCapture::wakeWhenAvailable(std::size_t n) {
    wakeThreshold_.store(n);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Whatever the device's thread queued before it could see the new threshold still counts.
    if (ring_.available() >= n && wakeUp_) wakeUp_();
}

void LiveCapture::onSamples(const float* samples, std::size_t n) {
    delivered_->lastAt.store(ticksNow());
    ring_.push(samples, n);
    // Paired with the threshold's store: one side or the other sees the other's write.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (ring_.available() >= wakeThreshold_.load() && wakeUp_) wakeUp_();
}

}  // namespace host
