#pragma once
// Building windows from the screen layout files under "data/menu": each window is one
// section, its kind chosen by the key "type" ("sprite", "ieButton", "text", "switch",
// "progress", "switchselect", "ieEdit", "AnimWnd"; ASCII case ignored).
#include "ui/UIWnd.h"

#include <string>
#include <vector>

// The keys of a layout section that hold positions and sizes, and those of a key-frame
// file's sections; the readers keep each within the screen range of platform/input_codes.h.
constexpr const char* UI_COORD_KEYS[] = {"x", "y", "xs", "ys", "xsSpr", "ysSpr"};
constexpr const char* UI_KEY_FRAME_COORD_KEYS[] = {"x", "y"};

// A new, unloaded control of the kind a "type" value names; none for any other value.
UIWnd* uiNewControl(const char* type);

// Creates the control of a section, loads it, gives it its initial state ("stage", default
// 0: ignored), its select value and its hidden flag ("isIgnore"), adds it to parent and
// gives it its own "font" or else the parent's; with relative set it is moved by the
// parent's position. None for a section without a known "type" (or a parent that is full).
UIWnd* CreateControl(const char* file, const char* section, UIWnd* parent, bool relative);

// The same for a window that is not added anywhere (a window a screen draws itself).
UIWnd* CreateWindow(const char* file, const char* section);

// The pictures and fonts the sections of a layout file name (the keys "font", the state
// pictures and the caps of three-part buttons), each once, in file order: what building
// its controls will load, for decoding it ahead.
std::vector<std::string> LayoutPictures(const char* file);
