/*
 * Builds controls from the sections of a layout file and lists the resources such a file names.
 * The type key picks the class, the new control loads itself, and its state, select value and
 * hidden flag are then set from the same section. With a parent the control is attached, given
 * back its own font and, if relative, shifted by the parent's position; without one it becomes a
 * window. An unknown type or a parent that refuses the child gives null.
 */
#include "ui/layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "files/ini.h"
#include "graphics/sprite.h"
#include "platform/fs.h"
#include "ui/controls.h"
#include "ui/switches.h"

namespace {

const char* orEmpty(const char* s) { return s ? s : ""; }

// Creates and loads the control and sets state, select value and hidden flag.
UIWnd* makeLoaded(const char* file, const char* section) {
    char type[64];
    std::snprintf(type, sizeof type, "%s", iniGetString(file, section, "type", ""));
    UIWnd* w = uiNewControl(type);
    if (!w)
        return nullptr;
    // Load comes first because the lines below override the state and replace just the select bits
    // in the flags it leaves behind.
    w->Load(file, section);
    int stage = iniGetInt(file, section, "stage", 0);
    // A stage outside the four states would index past the state pictures: take the default.
    w->state = uint8_t(stage >= UI_IGNORE && stage <= UI_PRESS ? stage : UI_IGNORE);
    // The select value is cut to two bits and stored one bit up: 5 becomes 1 and is stored as 2.
    w->flags = uint8_t((w->flags & ~UI_FLAG_SELECT_MASK) | ((iniGetInt(file, section, "select", 0) & 3) << 1));
    w->SetHidden((iniGetInt(file, section, "isIgnore", 0) & 1) != 0);
    return w;
}

// Without a font key the control keeps the font it has, which after AddChild is the parent's.
// Otherwise the old reference is given back before the pointer is replaced.
void loadOwnFont(UIWnd* w, const char* file, const char* section) {
    char fontName[UI_PATH];
    std::snprintf(fontName, sizeof fontName, "%s", iniGetString(file, section, "font", ""));
    if (fontName[0] == 0)
        return;
    if (w->font)
        FontRelease(w->font);
    w->font = GetFont(fontName);
}

} // namespace

// Names match without regard to case. The caller owns the new control, and null or an unknown name
// gives null.
UIWnd* uiNewControl(const char* type) {
    std::string_view t = orEmpty(type);
    if (plat::equalsNoCase(t, "sprite"))
        return new UIWndSprite;
    if (plat::equalsNoCase(t, "ieButton"))
        return new UIWndButtonIE;
    if (plat::equalsNoCase(t, "text"))
        return new UITextStatic;
    if (plat::equalsNoCase(t, "switch"))
        return new UISwitch;
    if (plat::equalsNoCase(t, "progress"))
        return new UIProgress;
    if (plat::equalsNoCase(t, "switchselect"))
        return new UISwitchSelect;
    if (plat::equalsNoCase(t, "ieEdit"))
        return new UIEditIE;
    if (plat::equalsNoCase(t, "AnimWnd"))
        return new UIAnimWnd;
    return nullptr;
}

UIWnd* CreateControl(const char* file, const char* section, UIWnd* parent, bool relative) {
    file = orEmpty(file);
    section = orEmpty(section);
    if (!parent)
        return CreateWindow(file, section);
    UIWnd* w = makeLoaded(file, section);
    if (!w)
        return nullptr;
    // A control that loaded no font shares its parent's, with a reference of its own because both
    // now hold it.
    if (!w->font && parent->font) {
        w->font = parent->font;
        FontAddRef(parent->font);
    }
    // AddChild hands the control its parent's font and lets go of the one it loaded; that
    // one is held on to until the control takes it back, or its glyph sheet would be freed
    // and loaded again.
    CGraphFont* loaded = w->font;
    FontAddRef(loaded);
    if (!parent->AddChild(w)) {
        // The extra reference must be given back on this path too, or the font would stay loaded.
        FontRelease(loaded);
        delete w; // the parent holds its most children already
        return nullptr;
    }
    loadOwnFont(w, file, section);
    // Let go after loadOwnFont has fetched the font again, so its count does not reach zero in
    // between.
    FontRelease(loaded);
    if (relative) {
        // The loaded position counts from the parent: 30 under a parent at 100 becomes 130. The
        // flag set below tells LayoutEditKey to subtract it again when writing back.
        w->Move(parent->x, parent->y);
        if (auto* sprite = dynamic_cast<UIWndSprite*>(w))
            sprite->placedRelative = true;
    }
    return w;
}

UIWnd* CreateWindow(const char* file, const char* section) {
    file = orEmpty(file);
    section = orEmpty(section);
    UIWnd* w = makeLoaded(file, section);
    if (!w)
        return nullptr;
    w->parent = nullptr;
    loadOwnFont(w, file, section);
    return w;
}

std::vector<std::string> LayoutPictures(const char* file) {
    file = orEmpty(file);
    // The names arrive as strings laid end to end, with an empty one closing the list. The buffer
    // starts zeroed, so if nothing is written the loop ends at once.
    std::vector<char> sections(65536);
    iniListSections(file, sections.data(), sections.size());
    std::vector<std::string> pictures;
    auto add = [&](const char* section, const char* key) {
        std::string value = iniGetString(file, section, key, "");
        // Keeps the first appearance of each name, in file order; names that differ in case count
        // as different.
        if (!value.empty() && std::find(pictures.begin(), pictures.end(), value) == pictures.end())
            pictures.push_back(std::move(value));
    };
    for (const char* section = sections.data(); *section; section += std::strlen(section) + 1) {
        // Font names go into the same list as the pictures.
        add(section, "font");
        for (const char* key : UI_STATE_KEYS)
            add(section, key);
        for (const char* key : UI_CAP_KEYS)
            add(section, key);
    }
    return pictures;
}
