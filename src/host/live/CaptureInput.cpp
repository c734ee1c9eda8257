/*
 * Turns a device name into an SdlCapture that serves as the card's input. A given name is first
 * matched against the devices SDL lists; then the capture is made, opened at once if asked, and
 * given its wake-up. A failure comes back as a message in place of a source.
 */
#include "host/live/CaptureInput.h"

#include <algorithm>
#include <cctype>

#include "host/base/Messages.h"
#include "host/live/SdlCapture.h"

namespace host {

namespace {

std::string folded(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes of 80h and above become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return list;
}

}  // namespace

DeviceChoice chooseCaptureDevice(const std::vector<std::string>& names, const std::string& wanted) {
    const std::string key = folded(wanted);
    std::vector<std::string> holding;
    for (const std::string& name : names) {
        // An equal name wins even after partial matches: with "Mic 2" and "Mic" listed, "mic"
        // first puts "Mic 2" in holding, then returns "Mic". Of two equal names the first is
        // taken.
        if (folded(name) == key) return {name, {}};
        if (folded(name).find(key) != std::string::npos) holding.push_back(name);
    }
    if (holding.size() == 1) return {holding.front(), {}};
    if (holding.empty()) return {{}, "no capture device is named \"" + wanted + "\" (--list-devices lists them)"};
    return {{}, "\"" + wanted + "\" is part of the names of several capture devices: " + quotedList(holding)};
}

OpenedSource openCaptureInput(const std::string& deviceName, std::function<void()> wakeUp, bool openNow) {
    // A named device must exist now; the default one is opened when the card first listens,
    // and tried again while it fails.
    std::string name;
    if (!deviceName.empty()) {
        const DeviceChoice choice = chooseCaptureDevice(SdlCapture::deviceNames(), deviceName);
        // An empty name is the sign of failure; choice.error then holds the reason.
        if (choice.name.empty()) return OpenedSource::failure(choice.error);
        name = choice.name;
        printNotice("capturing from \"" + name + "\"");
    }
    auto capture = std::make_unique<SdlCapture>(name);
    // The card's power-on rate; it reopens the device at the rate it is set to.
    constexpr unsigned kFirstRate = 10000;
    if (openNow && !capture->open(kFirstRate)) {
        return OpenedSource::failure("cannot capture from " +
                                     (name.empty() ? std::string("the default device") : "\"" + name + "\"") + ": " +
                                     capture->lastError());
    }
    capture->setWakeUp(std::move(wakeUp));
    return {std::move(capture), {}};
}

}  // namespace host
