#include "ui/layout_preview.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "files/ini.h"
#include "platform/fs.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/switches.h"

namespace {

const char* orEmpty(const char* s) { return s ? s : ""; }

std::string utf8(const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; p && *p; ++p) {
        uint32_t c = *p;
        // A high surrogate followed by a low one is a single character: 0xD83D 0xDE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Reading p[1] stays within the text, because *p
        // is not the terminator here.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isType(const char* path, const char* section, const char* type) {
    return plat::equalsNoCase(iniGetString(path, section, "type", ""), type);
}

// Section names compare without regard to ASCII case.
std::string folded(std::string_view name) {
    std::string f(name);
    for (char& c : f)
        c = plat::asciiLower(c);
    return f;
}

} // namespace

void UILayoutPreview::Build(const char* path, const char* section, bool relative) {
    path = orEmpty(path);
    section = section && section[0] ? section : "Main";
    Load(path, section);

    const std::vector<std::string> sections = iniSectionNames(path);

    // Sections other controls load themselves.
    std::unordered_set<std::string> used; // folded
    for (const std::string& s : sections) {
        const char* name = s.c_str();
        std::string prompt = iniGetString(path, name, "prompt", "");
        if (!prompt.empty())
            used.insert(folded(prompt));
        bool switchKind = isType(path, name, "switch") || isType(path, name, "progress");
        bool selectKind = isType(path, name, "switchselect");
        if (selectKind) {
            used.insert("left");
            used.insert("right");
        }
        if (switchKind || selectKind) {
            for (int i = 0; i < UI_SWITCH_ITEMS; ++i) {
                char key[4];
                std::snprintf(key, sizeof key, "%d", i);
                std::string item = iniGetString(path, name, key, "");
                if (item.empty())
                    break;
                used.insert(folded(item));
            }
        }
    }
    for (const std::string& s : sections) {
        if (plat::equalsNoCase(s, section) || used.count(folded(s)))
            continue;
        CreateControl(path, s.c_str(), this, relative);
    }
    Refresh(); // only the active button shows its prompt
}

int UILayoutPreview::OnMouseMove(int buttons, int32_t position) {
    HoverSelect(plat::positionX(position), plat::positionY(position));
    return UIWnd::OnMouseMove(buttons, position);
}

std::string UILayoutPreview::CommandLine(UIWnd* source) {
    std::string line = "command ";
    if (!source)
        return line;
    line += source->name;
    char number[32];
    // The slider has to be tested before the switch: UIProgress derives from UISwitch, so the
    // other order would print an item index for it.
    if (auto* slider = dynamic_cast<UIProgress*>(source)) {
        std::snprintf(number, sizeof number, " value=%.2f", double(slider->GetValue()));
        line += number;
    } else if (auto* sw = dynamic_cast<UISwitch*>(source)) {
        std::snprintf(number, sizeof number, " item=%d", sw->Current());
        line += number;
    } else if (dynamic_cast<UIEditIE*>(source)) {
        line += " text=" + utf8(source->text);
    }
    return line;
}

int UILayoutPreview::OnCommand(UIWnd* source) {
    std::string line = CommandLine(source);
    commands.push_back(line);
    if (echo) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    return 0;
}

UIWnd* makeLayoutPreview(const char* path, const char* section, bool relative) {
    auto* screen = new UILayoutPreview;
    screen->Build(path, section, relative);
    return screen;
}

UIWnd* makeLayoutPreview(const char* path, const char* section) {
    path = orEmpty(path);
    const char* main = section && section[0] ? section : "Main";
    // A missing coordinate counts as 0, so a section with neither key gets absolute placement.
    bool relative = iniGetInt(path, main, "x", 0) != 0 || iniGetInt(path, main, "y", 0) != 0;
    return makeLayoutPreview(path, main, relative);
}
