#include "platform/VideoModeLayer.h"

#include <gtest/gtest.h>

#include "PlanarScreen.h"
#include "machine/Machine.h"
#include "platform/MouseKit.h"

namespace {

using namespace platform;

TEST(VideoModeLayerTest, ActivationSetsModeTwelveAndDeactivationPutsBackTheModeFoundFirst) {
    machine::Machine m;
    MouseKit kit{m};
    kit.InitMouseKit();
    VideoModeLayer layer{m, kit};
    ASSERT_TRUE(layer.selectMode(VideoModeLayer::Vga640x480Entry));
    ASSERT_TRUE(layer.activate());
    EXPECT_TRUE(layer.active());
    EXPECT_EQ(m.videoBios().mode(), 0x12);
    EXPECT_TRUE(kit.cursorOnScreen());  // the kit was told the graphics mode is on
    ASSERT_TRUE(layer.activate());      // a second activation keeps the first mode found
    layer.deactivate();
    EXPECT_FALSE(layer.active());
    EXPECT_FALSE(kit.cursorOnScreen());
    EXPECT_EQ(m.videoBios().mode(), 0x03);
}

TEST(VideoModeLayerTest, OnlyTheVgaEntryActivates) {
    machine::Machine m;
    MouseKit kit{m};
    VideoModeLayer layer{m, kit};
    EXPECT_FALSE(layer.selectMode(3));
    EXPECT_FALSE(layer.activate());
    EXPECT_EQ(m.videoBios().mode(), 0x03);
}

}  // namespace
