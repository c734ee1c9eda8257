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
    ASSERT_TRUE(layer.SelectMode(VideoModeLayer::Vga640x480Entry));
    ASSERT_TRUE(layer.Activate());
    EXPECT_TRUE(layer.Active());
    EXPECT_EQ(m.videoBios().mode(), 0x12);
    EXPECT_TRUE(kit.CursorOnScreen());  // the kit was told the graphics mode is on
    ASSERT_TRUE(layer.Activate());      // a second activation keeps the first mode found
    layer.Deactivate();
    EXPECT_FALSE(layer.Active());
    EXPECT_FALSE(kit.CursorOnScreen());
    EXPECT_EQ(m.videoBios().mode(), 0x03);
}

TEST(VideoModeLayerTest, OnlyTheVgaEntryActivates) {
    machine::Machine m;
    MouseKit kit{m};
    VideoModeLayer layer{m, kit};
    EXPECT_FALSE(layer.SelectMode(3));
    EXPECT_FALSE(layer.Activate());
    EXPECT_EQ(m.videoBios().mode(), 0x03);
}

}  // namespace
