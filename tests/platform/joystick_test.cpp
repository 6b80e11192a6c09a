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
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 6, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        plat::joystickClose();
        if (handle)
            SDL_JoystickClose(handle);
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
};

TEST_F(VirtualPad, AxesAreCentredAtHalfRangeAndButtonsAreBits) {
    ASSERT_TRUE(plat::joystickOpen());
    SDL_JoystickSetVirtualAxis(handle, 0, -2);
    SDL_JoystickSetVirtualAxis(handle, 1, 31);
    SDL_JoystickSetVirtualButton(handle, 0, 1);
    SDL_JoystickSetVirtualButton(handle, 3, 1);
    SDL_JoystickSetVirtualButton(handle, 5, 1); // beyond the four the game reads
    plat::JoystickPosition pos;
    ASSERT_TRUE(plat::joystickRead(pos));
    EXPECT_EQ(pos.x, 32766u); // one below the centre 32767
    EXPECT_EQ(pos.y, 32799u);
    EXPECT_EQ(pos.buttons, 1u | 8u);
}

TEST_F(VirtualPad, UnpluggedPadReportsGone) {
    ASSERT_TRUE(plat::joystickOpen());
    SDL_JoystickClose(handle);
    handle = nullptr;
    SDL_JoystickDetachVirtual(index);
    plat::JoystickPosition pos;
    EXPECT_FALSE(plat::joystickRead(pos));
    EXPECT_FALSE(plat::joystickIsOpen());
}

} // namespace
