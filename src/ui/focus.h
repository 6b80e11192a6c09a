#pragma once
// Keyboard focus over the window tree: the selected control (state 2, drawn with its active
// picture) is the focus, and Tab or the arrow keys move it among the controls of the window
// on top, in the order their layout places them. Enter (or Space) then presses it.
class UIWnd;

// A control the focus may rest on: shown, and not in state 0.
bool uiFocusable(const UIWnd* w);
// The window whose controls the keys move between: from root down to the topmost shown
// child that holds controls of its own (a screen, then a dialog open over it). A switch is
// one control, though it holds its arrows.
UIWnd* uiFocusScope(UIWnd* root);
// The control that has the focus in scope, or null.
UIWnd* uiFocused(UIWnd* scope);
// Moves the focus in scope for a navigation key: Tab (backwards with Shift) in reading
// order, top to bottom and left to right, wrapping at the ends; an arrow to the nearest
// control that way (wrapping to the farthest one on the other side when none lies that
// way). Nothing focused yet: the first control in reading order (the last, going back).
// False when the key is not a navigation key or no control takes the focus.
bool uiMoveFocus(UIWnd* scope, int key, bool backwards);
