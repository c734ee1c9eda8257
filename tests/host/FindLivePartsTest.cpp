#include "host/run/LiveParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace host {
namespace {

TEST(LiveParts, TheModuleIsLookedForBesideTheProgramThenInItsFolderUnderTheLibraryFolder) {
    struct Case {
        const char* executable;
        const char* beside;
        const char* prefix;  // the installed tree the second place must lie in
    };
    for (const Case& c : std::vector<Case>{
             {"/usr/bin/koravel", "/usr/bin/koravel-live.so", "/usr/"},
             {"/opt/koravel/bin/koravel", "/opt/koravel/bin/koravel-live.so", "/opt/koravel/"},
             {"/home/me/build/koravel", "/home/me/build/koravel-live.so", "/home/me/"},
         }) {
        const std::vector<std::string> places = liveModuleCandidates(c.executable);
        ASSERT_EQ(places.size(), 2u) << c.executable;
        EXPECT_EQ(places[0], c.beside);
        const std::string& installed = places[1];
        EXPECT_EQ(installed.rfind(c.prefix, 0), 0u) << installed;
        EXPECT_NE(installed.find("/lib"), std::string::npos) << installed;
        EXPECT_EQ(installed.substr(installed.size() - 24), "/koravel/koravel-live.so") << installed;
        EXPECT_EQ(installed.find(".."), std::string::npos) << installed;
    }
    EXPECT_TRUE(liveModuleCandidates("").empty());
}

TEST(LiveParts, AProgramThatHasThemLinkedInUsesItsOwn) {
    // This test program links the live parts in, as every test of the host does.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const FoundLiveParts found = findLiveParts();
    ASSERT_NE(found.parts, nullptr) << found.error;
    EXPECT_TRUE(found.error.empty());
    EXPECT_EQ(findLiveParts().parts, found.parts);
    const std::vector<std::string> drivers = found.parts->audioDrivers();
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "dummy"), drivers.end());
    EXPECT_FALSE(found.parts->useAudioDriver("no-such-driver"));
    const CaptureDeviceList devices = found.parts->captureDevices();
    EXPECT_TRUE(devices.error.empty()) << devices.error;
    EXPECT_EQ(devices.driver, "dummy");
}

}  // namespace
}  // namespace host
