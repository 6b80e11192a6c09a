#pragma once
// A screen for data authors: it builds every control of one layout file, so that a
// screen's look can be checked before its code exists. Each command a control sends is
// printed to standard output as one line, "command <name>", followed for value controls by
// " item=<index>" (switches), " value=<0.00>" (sliders) or " text=<text>" (edit boxes).
#include <string>
#include <vector>

#include "ui/UIWnd.h"

class UILayoutPreview : public UIWnd {
public:
    // Reads the screen's own section, then creates the control of every other section of
    // the file that has a known "type", in file order; sections that other controls use as
    // their items, prompts or arrows are left to those controls. relative: controls are
    // placed relative to the screen.
    void Build(const char* path, const char* section, bool relative);

    int OnMouseMove(int buttons, int32_t position) override; // hover selection, then on
    int OnCommand(UIWnd* source) override;

    // The line printed for a command from source.
    static std::string CommandLine(UIWnd* source);

    std::vector<std::string> commands; // every line printed so far
    bool echo = true;                  // print to standard output
};

// The preview screen of a layout file's section (empty or null: "Main"). Controls are placed
// relative to the screen when its section puts it anywhere but (0, 0), as the dialogs and
// pop-ups do. The caller makes it the root window's only child.
UIWnd* makeLayoutPreview(const char* path, const char* section);
// The same with the placement chosen by the caller.
UIWnd* makeLayoutPreview(const char* path, const char* section, bool relative);
