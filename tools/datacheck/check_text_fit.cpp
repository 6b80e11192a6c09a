// Every text a layout shows, measured with the font that draws it against its control: it
// must keep a margin inside the control's rectangle, as the control lays it out (a label
// wraps its words at its width; a picture control writes each "<>" line two line heights
// below the one before).
#include "check_context.h"

#include "files/ini.h"
#include "platform/fs.h"
#include "ui/controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace datacheck {

namespace {

// Texts the controls show instead of their "name": the name entry's reasons, the player
// screen's full roster. They are drawn in the same control.
const char* const kAlternativeTextKeys[] = {"empty", "taken", "full"};
// A question a control asks is shown by the yes/no dialog, in its text control.
constexpr const char* kQuestionKey = "question";
constexpr const char* kDialogLayout = "data/menu/dialog.ini";
constexpr const char* kDialogText = "Exit";

bool isEditBox(const std::string& type) { return plat::equalsNoCase(type, "ieEdit"); }
bool isLabel(const std::string& type) { return plat::equalsNoCase(type, "text"); }

float scaleOf(const std::string& text, float otherwise) {
    if (text.empty())
        return otherwise;
    float v = std::strtof(text.c_str(), nullptr);
    return v >= 0 ? v : 0;
}

} // namespace

// The rectangle a section's control gives its text: its size, else its first state picture's.
cChecker::sTextBox cChecker::textBox(const std::string& file, const std::string& s) {
    sTextBox box;
    box.label = isLabel(value(file, s, "type"));
    box.width = std::abs(iniGetInt(file.c_str(), s.c_str(), "xs", 0));
    box.height = std::abs(iniGetInt(file.c_str(), s.c_str(), "ys", 0));
    for (const char* state : {"ignore", "normal", "active", "press"}) {
        const std::string picture = value(file, s, state);
        if (picture.empty() || (box.width && box.height))
            continue;
        sPictureInfo info = checkPicture(where(file, s, state), picture);
        if (!box.width)
            box.width = info.width;
        if (!box.height)
            box.height = info.height;
    }
    box.scaleX = scaleOf(value(file, s, "xFont"), 1.0f);
    box.scaleY = scaleOf(value(file, s, "yFont"), 1.0f);
    return box;
}

void cChecker::checkTextFits(const std::string& file, const std::string& s, const sFontTable& font) {
    if (isEditBox(value(file, s, "type")))
        return; // the player types its text
    const sTextBox box = textBox(file, s);
    for (const char* key : {"name", kAlternativeTextKeys[0], kAlternativeTextKeys[1], kAlternativeTextKeys[2]}) {
        if (!get(file, s, key))
            continue;
        checkTextInBox(textAt(file, s, key), iniGetTranslatedText(file.c_str(), s.c_str(), key), font, box);
    }
    if (!get(file, s, kQuestionKey) || !hasSection(kDialogLayout, kDialogText))
        return;
    std::string dialogFont = value(kDialogLayout, kDialogText, "font");
    if (dialogFont.empty())
        dialogFont = value(kDialogLayout, "Main", "font");
    if (const sFontTable* table = dialogFont.empty() ? nullptr : checkFont(where(kDialogLayout), dialogFont))
        checkTextInBox(textAt(file, s, kQuestionKey), iniGetTranslatedText(file.c_str(), s.c_str(), kQuestionKey),
                       *table, textBox(kDialogLayout, kDialogText));
}

void cChecker::checkTextInBox(const std::string& at, const std::u16string& text, const sFontTable& font,
                              const sTextBox& box) {
    if (text.empty() || box.width <= 0)
        return;
    auto measure = [&](const std::u16string& line) {
        return int(std::lround(FontTextWidth(font, line.c_str(), -1) * box.scaleX));
    };
    const int lineHeight = int(std::lround(font.lineHeight * box.scaleY));
    std::vector<std::u16string> lines =
        box.label ? uiWrapLines(measure, text.c_str(), box.width) : uiSplitLines(text.c_str());
    int widest = 0;
    for (const std::u16string& line : lines)
        widest = std::max(widest, measure(line));
    const int count = int(lines.size());
    // A label's lines follow each other; a picture control's stand two line heights apart.
    // Either steps by the font's own line height, whatever the glyphs' scale. A glyph's cell
    // carries room for its outline and shadow: its ink takes about half.
    const int step = box.label ? font.lineHeight : 2 * font.lineHeight;
    const int height = (count - 1) * step + lineHeight / 2;
    const int room = box.width - 2 * kTextMargin;
    if (widest > room)
        finding(at, "text " + quoted(narrowText(text)) + " is " + std::to_string(widest) +
                        " pixels wide: it leaves no margin of " + std::to_string(kTextMargin) + " in its " +
                        std::to_string(box.width) + " (" + std::to_string(room) + " to fill)");
    if (box.height > 0 && height > box.height)
        finding(at, "text " + quoted(narrowText(text)) + " needs " + std::to_string(height) +
                        " pixels of height, its control has " + std::to_string(box.height));
}

} // namespace datacheck
