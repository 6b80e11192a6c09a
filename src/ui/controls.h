#pragma once
// The controls that layout files create: pictures, labels, buttons with state pictures and
// prompts, three-part buttons, one-line edit boxes and windows moving along key frames.
// Each reports its use to its parent through OnCommand; the screen decides what it means.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/UIWnd.h"

// A picture window: draws its state picture, its text and its children.
class UIWndSprite : public UIWnd {
public:
    void Load(const char* layoutPath, const char* section) override; // 1
    int OnKeyDown(int code, int32_t param) override;                 // 2
    int OnKeyUp(int code, int32_t param) override;                   // 3
    int Render() override;                                           // 11

    // Size at which the state picture is drawn (0: the picture's own).
    int16_t sprW = 0, sprH = 0;
    // Placement of the picture inside the window: below 0 left or top (the default),
    // 0 centred, above 0 right or bottom.
    int8_t sprXAlign = -1, sprYAlign = -1;

    // Set by the layout reader when the control was placed relative to its parent: the
    // layout edit mode then writes positions relative to the parent again.
    bool placedRelative = false;

protected:
    // The layout edit mode key handler, writing relative positions for relative controls.
    int LayoutEditKey(int code, int32_t param);
};

// A label with word wrapping and scaled text.
class UITextStatic : public UIWndSprite {
public:
    void Load(const char* layoutPath, const char* section) override; // 1
    int Render() override;                                           // 11

    float textScaleX = 1.0f, textScaleY = 1.0f;
};

// A picture that moves along key frames read from a key-frame file.
struct sKeyFrame {
    int16_t x = 0, y = 0;
    int32_t time = 0;
    int32_t visible = 0;
};
constexpr int UI_KEY_FRAMES = 32;

// Reads a key-frame file: sections "0" to "31" with "time", "x", "y" and "visible";
// reading stops after "31" or at the first section after "0" whose time is 0. Answers the
// number of frames (at least 1: section "0" always counts).
int ReadKeyFrames(const char* path, sKeyFrame frames[UI_KEY_FRAMES]);

class UIAnimWnd : public UIWndSprite {
public:
    void Load(const char* layoutPath, const char* section) override; // 1
    int Update(int ms) override;                                     // 10

    int32_t frameCount = 0;
    sKeyFrame frames[UI_KEY_FRAMES];
};

class UIWndButtonIE;

// A sprite window owning a prompt window that shows while it is active.
class UIWndButtonPrompt : public UIWndSprite {
public:
    ~UIWndButtonPrompt() override;                                   // 0
    void Load(const char* layoutPath, const char* section) override; // 1
    void Refresh() override;                                         // 9
    int Render() override;                                           // 11

    UIWndButtonIE* prompt = nullptr; // owned; not a child
};

// The layout keys of a three-part button's caps: pictures 4..7 left, 8..11 right, by state.
constexpr const char* UI_CAP_KEYS[8] = {"leftignore",  "leftnormal",  "leftactive",  "leftpress",
                                        "rightignore", "rightnormal", "rightactive", "rightpress"};

// A button drawn from three pictures per state: left cap, stretched middle, right cap.
class UIWndButtonIE : public UIWndButtonPrompt {
public:
    void Load(const char* layoutPath, const char* section) override; // 1
    int Render() override;                                           // 11
};

// A one-line text entry box; the window text is the edited text.
class UIEditIE : public UIWndButtonIE {
public:
    void Load(const char* layoutPath, const char* section) override; // 1
    int OnKeyDown(int code, int32_t param) override;                 // 2
    int OnKeyUp(int code, int32_t param) override;                   // 3
    int OnChar(int code, int32_t param) override;                    // 4
    int Render() override;                                           // 11
    void SetValue(float value) override;                             // 16

    int TextLength() const;
    // The cursor inside the text (a cursor set beyond the end stands at the end).
    int CursorPosition() const;
    // The cursor bar is shown in this step of the blink.
    bool CursorVisible() const;

    int16_t cursor = 0;
    int16_t maxLength = 1024;
    uint32_t cursorColour = 0xFFFFFFFF;
};

// --- picture operations screens use on any sprite window ---------------------------------
// The picture of index state + select value at scale, centred on its natural rectangle.
void DrawPictureScaled(UIWnd* window, float scale);
// The part of that picture from (x0, y0) to (x1, y1), then the children whose top lies
// above the revealed bottom.
void DrawPictureCropped(UIWnd* window, float x0, float y0, float x1, float y1);
// Moves the window so that its centre is at (px, py), then renders it.
void CentreAt(UIWnd* window, int px, int py);
// 37 (-1, 0), 38 (0, -1), 39 (1, 0), 40 (0, 1), anything else (0, 0).
void ArrowDirection(int code, int* dx, int* dy);

// --- helpers shared by the controls (also used by tests) --------------------------------
// The blend word for a window colour: untinted for opaque white, else tinted.
uint32_t uiBlendFor(uint32_t colour);
// The picture in entry index, or none outside the twelve entries.
CSprite* uiPicture(const UIWnd* window, int index);
// The window text split at each "<>" (both characters dropped).
std::vector<std::u16string> uiSplitLines(const char16_t* text);
// Draws the window text: one line per "<>", two line heights apart.
void uiDrawWindowText(const UIWnd* window);
// The lines of a label: word wrapped at spaces to width (measured with the font at
// scale), cut at "<>", at most 32 lines.
std::vector<std::u16string> uiWrapText(const CGraphFont* font, const char16_t* text, float scaleX, int width);
// The same with the width of a line measured by measure (the data checker has no drawn font).
std::vector<std::u16string> uiWrapLines(const std::function<int(const std::u16string&)>& measure, const char16_t* text,
                                        int width);
// The bounds rectangle of a window in bounds mode (white when marked, magenta otherwise).
void uiDrawBounds(const UIWnd* window);
