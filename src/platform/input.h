#pragma once
// Key state as the window tree sees it: updated as each key message is dispatched, so it
// agrees with the message being handled (also for injected input).

namespace plat {

// vk: a Windows virtual-key code (16 Shift, 17 Ctrl, 18 Alt, ...).
bool isKeyDown(int vk);
void setKeyDown(int vk, bool down);

// The pointer of the mouse message being handled: 0 the mouse or a first finger, 1 a second
// finger (two fingers draw two paths at once).
int messagePointer();
void setMessagePointer(int pointer);

} // namespace plat
