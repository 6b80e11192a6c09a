#pragma once
// Controls that choose a value: a switch stepping through up to ten looks, a switch with a
// left and a right arrow beside the value, and a slider holding a value from 0 to 1. The
// looks of a switch (its items) are its children; the current value is the selected one.
// Every change is reported to the parent through OnCommand.
#include "ui/controls.h"

constexpr int UI_SWITCH_ITEMS = 10;

class UISwitch : public UIWndButtonIE {
public:
    void Load(const char* layoutPath, const char* section) override; // 1
    int OnKeyDown(int code, int32_t param) override;                 // 2
    int OnKeyUp(int code, int32_t param) override;                   // 3
    int Update(int ms) override;                                     // 10
    int Render() override;                                           // 11

    // Index of the current item, -1 for none.
    int Current() const { return selected; }
    UIWnd* CurrentItem() const { return SelectedChild(); }

protected:
    // Reads the item sections named by "0" ... "9" (up to the first missing or empty one)
    // into item, in order.
    static int ReadItemSections(const char* path, const char* section, char items[UI_SWITCH_ITEMS][32]);
    int Next();
    int Previous();
};

class UISwitchSelect : public UISwitch {
public:
    UISwitchSelect();
    ~UISwitchSelect() override;                                      // 0
    void Load(const char* layoutPath, const char* section) override; // 1
    int OnKeyDown(int code, int32_t param) override;                 // 2
    int OnKeyUp(int code, int32_t param) override;                   // 3
    int Move(int dx, int dy) override;                               // 5
    int Render() override;                                           // 11
    UIWnd* AddChild(UIWnd* child) override;                          // 12
    void SetState(int newState) override;                            // 18

    // The arrows: held by the control, not children; their parent is the control, so their
    // commands reach the control's parent.
    UIWndSprite* left = nullptr;
    UIWndSprite* right = nullptr;
};

class UIProgress : public UISwitch {
public:
    void Load(const char* layoutPath, const char* section) override; // 1
    int OnKeyDown(int code, int32_t param) override;                 // 2
    int OnKeyUp(int code, int32_t param) override;                   // 3
    int OnMouseMove(int buttons, int32_t position) override;         // 6
    int Update(int ms) override;                                     // 10
    int Render() override;                                           // 11
    // The slider's own rectangle and the band its thumb sweeps over: the thumb is taller than
    // the track, and a player takes hold of it anywhere on its picture, and keeps hold while
    // dragging along the thumb's top or bottom edge.
    int HitTest(int px, int py) override; // 15
    void SetValue(float value) override;  // 16
    float GetValue() override;            // 17

    // The track as the mouse sees it: the thumb's centre runs from start to start + length.
    struct Track {
        int left, width, start, length;
    };
    Track Geometry() const;
    // Where the thumb is drawn at a value; false for a slider without a thumb (vertical
    // sliders have none).
    struct Rect {
        int x, y, width, height;
    };
    bool ThumbRect(float at, Rect* out) const;
    // The value a pointer position stands for (clamped to 0..1).
    float ValueAt(int px, int py) const;

    float value = 0.0f;
    // The time an arrow key was pressed (or last repeated) plus one, negative for Left; 0 while
    // no arrow key is held (the one added keeps a press at time 0 apart from none).
    int32_t repeatMark = 0;
    int32_t vertical = 0;

private:
    void notifyParent();
};
