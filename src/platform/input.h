#pragma once
// Key state as the window tree sees it: updated as each key message is dispatched, so it
// agrees with the message being handled (also for injected input).

namespace plat {

// vk: a Windows virtual-key code (16 Shift, 17 Ctrl, 18 Alt, ...).
bool isKeyDown(int vk);
void setKeyDown(int vk, bool down);

} // namespace plat
