#include "platform/input.h"

namespace plat {

namespace {
bool g_keys[256];
int g_pointer = 0;
} // namespace

int messagePointer() { return g_pointer; }
void setMessagePointer(int pointer) { g_pointer = pointer; }

bool isKeyDown(int vk) { return vk >= 0 && vk < 256 && g_keys[vk]; }
void setKeyDown(int vk, bool down) {
    // Codes outside 0..255 are dropped, so they read as up.
    if (vk >= 0 && vk < 256)
        g_keys[vk] = down;
}

} // namespace plat
