/*
 * Plugs virtual SDL pads in and reads them back through the game's joystick calls, to pin down
 * axis values, button bits, the choice of third axis and the handling of an unplugged pad.
 * attach() keeps a handle of the test's own for setting axes and buttons, while joystickOpen and
 * joystickRead act as the game would. TearDown closes the game's side first and only then detaches
 * the pad.
 */
#include "platform/joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// A virtual pad attached through SDL, read back through the game's joystick access.
class VirtualPad : public ::testing::Test {
protected:
    int index = -1;
    SDL_Joystick* handle = nullptr;
    void SetUp() override {
        // Lets SDL take joystick input although no window of the test has the keyboard focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    }
    void attach(SDL_JoystickType type) {
        // Six axes, six buttons and no hats.
        index = SDL_JoystickAttachVirtual(type, 6, 6, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        ASSERT_NE(handle, nullptr);
    }
    void detach() {
        if (handle)
            SDL_JoystickClose(handle);
        // Both members are reset so that TearDown can call detach() again after a test has already
        // done so.
        handle = nullptr;
        if (index >= 0)
            SDL_JoystickDetachVirtual(index);
        index = -1;
    }
    void TearDown() override {
        plat::joystickClose();
        detach();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
};

TEST_F(VirtualPad, AxesAreCentredAtHalfRangeAndButtonsAreBits) {
    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_TRUE(plat::joystickOpen());
    SDL_JoystickSetVirtualAxis(handle, 0, -2);
    SDL_JoystickSetVirtualAxis(handle, 1, 31);
    SDL_JoystickSetVirtualButton(handle, 0, 1);
    SDL_JoystickSetVirtualButton(handle, 3, 1);
    SDL_JoystickSetVirtualButton(handle, 5, 1); // beyond the four the game reads
    plat::JoystickPosition pos;
    ASSERT_TRUE(plat::joystickRead(pos));
    EXPECT_EQ(pos.x, 32766u); // one below the centre 32767
    // Both axes read as the SDL value plus 32768: -2 gives 32766 and 31 gives 32799.
    EXPECT_EQ(pos.y, 32799u);
    // Button 0 is bit 0 and button 3 is bit 3; button 5 would have added 32.
    EXPECT_EQ(pos.buttons, 1u | 8u);
}

// A known pad is read by its layout (z is the left trigger, its fifth axis); any other
// joystick by its first three axes.
TEST_F(VirtualPad, ThirdAxisFollowsTheLayoutOfKnownPads) {
    struct Case {
        SDL_JoystickType type;
        int zAxis, otherAxis;
    };
    for (Case c : {Case{SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 2}, Case{SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 4}}) {
        attach(c.type);
        ASSERT_TRUE(plat::joystickOpen());
        plat::JoystickPosition rest, pos;
        ASSERT_TRUE(plat::joystickRead(rest));
        // The axis that belongs to the other layout moves first and must leave z alone.
        SDL_JoystickSetVirtualAxis(handle, c.otherAxis, 20000);
        ASSERT_TRUE(plat::joystickRead(pos));
        EXPECT_EQ(pos.z, rest.z) << "type " << c.type;
        SDL_JoystickSetVirtualAxis(handle, c.zAxis, 20000);
        ASSERT_TRUE(plat::joystickRead(pos));
        EXPECT_GT(pos.z, rest.z) << "type " << c.type;
        plat::joystickClose();
        detach();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    }
}

TEST_F(VirtualPad, UnpluggedPadReportsGoneAndAnotherIsTakenUp) {
    EXPECT_FALSE(plat::joystickOpen());
    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_TRUE(plat::joystickOpen());
    detach();
    plat::JoystickPosition pos;
    EXPECT_FALSE(plat::joystickRead(pos));
    // The failed read also closes the game's side, so a later joystickOpen can take the new pad.
    EXPECT_FALSE(plat::joystickIsOpen());
    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_TRUE(plat::joystickOpen());
    SDL_JoystickSetVirtualButton(handle, 1, 1);
    ASSERT_TRUE(plat::joystickRead(pos));
    EXPECT_EQ(pos.buttons, 2u);
}

} // namespace
