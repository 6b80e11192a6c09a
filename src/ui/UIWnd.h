#pragma once
// The window tree: every screen, dialog and control is a UIWnd or derived from one.
// Input travels down to the selected child of each window; notifications travel up
// through OnCommand. Windows own their children: removing a child deletes it.
// Input events carry the codes and packed positions of platform/input_codes.h.
#include "platform/input_codes.h"
#include "ui/layout_edit.h"

#include <cstdint>

class CSprite;
class CGraphFont;

// Sizes of the window record; they are also the limits of what a window holds.
constexpr int UI_CHILDREN = 128; // the list ends at the first empty entry: 127 children
constexpr int UI_MAX_CHILDREN = UI_CHILDREN - 1;
constexpr int UI_TEXT = 1024;   // 1023 characters and the terminator
constexpr int UI_NAME = 24;     // 23 characters
constexpr int UI_PATH = 256;    // 255 characters
constexpr int UI_SOUND = 16;    // 15 characters
constexpr int UI_PICTURES = 12; // 0..3 by state; 4..7 and 8..11 caps of three-part buttons

// States.
constexpr int UI_IGNORE = 0;
constexpr int UI_NORMAL = 1;
constexpr int UI_ACTIVE = 2;
constexpr int UI_PRESS = 3;
// The layout keys of the state pictures, by state.
constexpr const char* UI_STATE_KEYS[4] = {"ignore", "normal", "active", "press"};

// Bits of UIWnd::flags.
constexpr uint8_t UI_FLAG_HIDDEN = 0x01;
constexpr uint8_t UI_FLAG_SELECT_MASK = 0x06; // the select value 0..3 in bits 1-2
constexpr uint8_t UI_FLAG_MARKED = 0x08;      // marked in layout edit mode

class UIWnd {
public:
    UIWnd();
    UIWnd(const UIWnd&) = delete;
    UIWnd& operator=(const UIWnd&) = delete;

    // The virtual operations, in their fixed order; derived classes keep it.
    virtual ~UIWnd();                                               // 0
    virtual void Load(const char* layoutPath, const char* section); // 1
    virtual int OnKeyDown(int code, int32_t param);                 // 2
    virtual int OnKeyUp(int code, int32_t param);                   // 3
    virtual int OnChar(int code, int32_t param);                    // 4
    virtual int Move(int dx, int dy);                               // 5
    virtual int OnMouseMove(int buttons, int32_t position);         // 6
    virtual int Relay3(int a, int b, int c);                        // 7
    virtual int OnCommand(UIWnd* source);                           // 8
    virtual void Refresh();                                         // 9
    virtual int Update(int ms);                                     // 10
    virtual int Render();                                           // 11
    virtual UIWnd* AddChild(UIWnd* child);                          // 12
    virtual void RemoveChild(UIWnd* child);                         // 13
    virtual void Relay0();                                          // 14
    virtual int HitTest(int px, int py);                            // 15
    virtual void SetValue(float value);                             // 16
    virtual float GetValue();                                       // 17
    virtual void SetState(int newState);                            // 18
    virtual void Reserved(int value);                               // 19

    // First direct child whose name matches (ASCII case ignored), or null.
    UIWnd* FindChild(const char* childName) const;
    int FindChildIndex(const char* childName) const;
    int ChildCount() const;
    UIWnd* Child(int index) const; // null outside 0..count-1
    UIWnd* SelectedChild() const;

    // printf-style into 255 characters (longer results are cut), widened byte by byte.
    void SetText(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Copies up to 1023 characters; a null text clears.
    void SetTextW(const char16_t* newText);
    // Builds the window again from its layout: every child goes, then Load runs anew (so
    // that a newly chosen language shows).
    void Reload();
    // Takes a name of 1 to 23 characters; anything else leaves the name as it is.
    void SetName(const char* newName);
    // Sets the colour here and on every descendant.
    void SetColour(uint32_t argb);

    void Select(int index, int direction);
    void HoverSelect(int px, int py);
    // Layout edit mode key handler, called by the controls from OnKeyUp (ui/layout_edit.*).
    int EditKey(int code, int32_t param);

    bool IsHidden() const { return (flags & UI_FLAG_HIDDEN) != 0; }
    void SetHidden(bool hidden);
    bool IsMarked() const { return (flags & UI_FLAG_MARKED) != 0; }
    int SelectValue() const { return (flags & UI_FLAG_SELECT_MASK) >> 1; }

    // The record.
    UIWnd* parent = nullptr;
    UIWnd* children[UI_CHILDREN] = {};
    char16_t text[UI_TEXT] = {};
    char name[UI_NAME] = {};
    int8_t selected = -1;
    int16_t x = 0, y = 0;
    int16_t xs = 0, ys = 0;
    uint8_t state = UI_NORMAL;
    int8_t xalign = 0, yalign = 0;
    uint8_t flips = 0;
    CSprite* pictures[UI_PICTURES] = {};
    CGraphFont* font = nullptr;
    int32_t time = 0;
    char layoutPath[UI_PATH] = {};
    char sndNormalActive[UI_SOUND] = {};
    char sndActivePress[UI_SOUND] = {};
    uint8_t flags = 0;
    uint32_t colour = 0xFFFFFFFF;
    // A window this one draws and feeds over its children without holding it as a child
    // (a screen's open dialog); not owned. The keyboard focus moves in it (ui/focus.h).
    UIWnd* overlay = nullptr;
};

// How state-change sounds are played: sndPlay unless replaced (tests listen here).
// Null puts sndPlay back.
using UISoundPlayer = void (*)(const char* name, int channel);
void uiSetSoundPlayer(UISoundPlayer player);
// Plays a sound of a screen through the same player.
void uiPlaySound(const char* name, int channel);
