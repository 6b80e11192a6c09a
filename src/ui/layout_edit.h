#pragma once
// Layout edit mode, for layout authors: the debug word "uiedit" turns it on together with
// bounds mode (every window's rectangle drawn; "uibound" turns that alone). While it is on
// the window tree hands every key to every control instead of to the selected one
// (UIWnd::OnKeyDown/OnKeyUp), and each control answers with UIWnd::EditKey: a click marks
// or unmarks it (marked ones are drawn white), the arrows move a marked one (Shift: by 10,
// Alt: resize), and F2 writes its x, y, xs and ys back into its layout file and unmarks it.
// UIWndSprite::LayoutEditKey writes a control placed relative to its parent as relative
// again. Both handlers are defined in layout_edit.cpp.

// Process-wide switches, both off at start.
bool uiBoundsMode();
void uiSetBoundsMode(bool on);
bool uiToggleBoundsMode(); // answers the new value
bool uiEditMode();
void uiSetEditMode(bool on);
bool uiToggleEditMode(); // answers the new value; bounds mode is left alone
// The debug word "uiedit": both modes change together.
void uiToggleLayoutEdit();
