#include "ui/controls.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "files/ini.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/font.h"
#include "graphics/sprite.h"

namespace {

// Window and picture sizes can be negative here, so placement works on the magnitude.
int absInt(int v) { return v < 0 ? -v : v; }

// Prompts are loaded from sections named by "prompt"; a prompt naming itself (or a ring of
// prompts) would load forever, so the chain is cut after a few levels.
int g_promptDepth = 0;
// With a limit of 4, a control whose prompt names itself ends up with four nested prompts: they
// are created at depths 0 to 3, and the Load at depth 4 returns early.
constexpr int kMaxPromptDepth = 4;

// Offset of a placement: below 0 at the start, 0 centred, above 0 at the end.
int alignedOffset(int align, int room, int size) {
    if (align < 0)
        return 0;
    // Room 100 and size 40 give 30 when centred and 60 at the end. A size larger than the room
    // gives a negative offset, so the picture sticks out on the start side too.
    if (align == 0)
        return (room - size) / 2;
    return room - size;
}

// The whole picture is the source, and the target size does the scaling. Callers pass a negative
// width or height to ask for a flipped picture, so the sign must reach the draw call.
void drawPictureStretched(const UIWnd* w, CSprite* picture, int px, int py, int width, int height) {
    if (!picture)
        return;
    DrawSpriteStretched(uiBlendFor(w->colour), px, py, width, height, picture, 0, 0, picture->Width(),
                        picture->Height(), w->colour, 0);
}

const char* orEmpty(const char* s) { return s ? s : ""; }

// Keeps the style within 0 to 3: state 3 with select value 2 gives 5 % 4 = 1.
int styleOf(const UIWnd* w) { return (w->state + w->SelectValue()) % 4; }

} // namespace

// --- shared helpers ----------------------------------------------------------------------

uint32_t uiBlendFor(uint32_t colour) { return colour == 0xFFFFFFFFu ? BLEND_TEX : BLEND_TEX_TINT; }

// Callers pass computed indices such as 8 + state, so the range is checked here. A null result
// means there is nothing to draw, and each caller tests for it.
CSprite* uiPicture(const UIWnd* window, int index) {
    if (!window || index < 0 || index >= UI_PICTURES)
        return nullptr;
    return window->pictures[index];
}

// Starts with one empty line, so null or empty text still gives one entry. "a<>b" gives "a" and
// "b", "a<>" gives "a" and an empty line, and a "<" without ">" stays in the text.
std::vector<std::u16string> uiSplitLines(const char16_t* text) {
    std::vector<std::u16string> lines(1);
    if (!text)
        return lines;
    for (const char16_t* p = text; *p; ++p) {
        // Looking one character ahead stays inside the string, because p[0] is not the terminator
        // and p[1] is at worst.
        if (p[0] == u'<' && p[1] == u'>') {
            lines.emplace_back();
            // This moves onto the ">", and the loop's own step moves past it.
            ++p;
            continue;
        }
        lines.back().push_back(*p);
    }
    return lines;
}

void uiDrawWindowText(const UIWnd* w) {
    if (!w->font || w->text[0] == 0)
        return;
    // This is the anchor for the alignment given to DrawText, not the left edge of the text. With
    // x 10 and xs 100 it is 10, 60 or 110 for left, centred or right.
    int x0 = w->x + (w->xalign > 0 ? absInt(w->xs) : w->xalign == 0 ? absInt(w->xs) / 2 : 0);
    int y0 = w->y + (w->yalign > 0 ? absInt(w->ys) : w->yalign == 0 ? absInt(w->ys) / 2 : 0);
    int step = 2 * LineHeight(w->font);
    // The first line stands at the anchor and the others follow below it, so several lines are not
    // centred or bottom-aligned as a block.
    int y = y0;
    for (const std::u16string& line : uiSplitLines(w->text)) {
        DrawText(uiBlendFor(w->colour), w->font, x0, y, line.c_str(), w->colour, styleOf(w), w->xalign, w->yalign);
        y += step;
    }
}

std::vector<std::u16string> uiWrapText(const CGraphFont* font, const char16_t* text, float scaleX, int width) {
    return uiWrapLines([&](const std::u16string& s) { return int(std::lround(TextWidth(font, s.c_str()) * scaleX)); },
                       text, width);
}

std::vector<std::u16string> uiWrapLines(const std::function<int(const std::u16string&)>& measure, const char16_t* text,
                                        int width) {
    constexpr size_t kMaxLines = 32;
    std::vector<std::u16string> lines;
    if (!text)
        return lines;
    std::u16string line;
    // Called at the end of each word: moves the word to a line of its own when it overflows.
    // Answers false when the line had no place to break and was ended here.
    auto fitLastWord = [&]() {
        if (measure(line) <= width)
            return true;
        size_t cut = line.rfind(u' ');
        if (cut != std::u16string::npos && cut > 0) {
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut + 1);
            return true;
        }
        lines.push_back(line);
        line.clear();
        return false;
    };
    for (const char16_t* p = text;; ++p) {
        if (lines.size() >= kMaxLines)
            break;
        if (p[0] == u'<' && p[1] == u'>') {
            fitLastWord();
            if (lines.size() >= kMaxLines)
                break;
            lines.push_back(line);
            line.clear();
            ++p;
            continue;
        }
        bool end = *p == 0;
        if (*p == u' ' || end) {
            bool keepSpace = fitLastWord() && !end;
            if (end)
                break;
            if (keepSpace)
                line.push_back(u' ');
            continue;
        }
        line.push_back(*p);
    }
    if (!line.empty() && lines.size() < kMaxLines)
        lines.push_back(line);
    return lines;
}

void uiDrawBounds(const UIWnd* w) {
    if (uiBoundsMode())
        DrawRect(w->x, w->y, w->x + w->xs, w->y + w->ys, w->IsMarked() ? 0xFFFFFFFFu : 0xFFFF00FFu);
}

// --- UIWndSprite -------------------------------------------------------------------------

void UIWndSprite::Load(const char* path, const char* section) {
    UIWnd::Load(path, section);
    path = orEmpty(path);
    section = orEmpty(section);
    // The value passes through clampScreenCoord before it is narrowed to 16 bits. A missing key
    // gives 0, which makes Render take the picture's own size.
    sprW = int16_t(plat::clampScreenCoord(iniGetInt(path, section, "xsSpr", 0)));
    sprH = int16_t(plat::clampScreenCoord(iniGetInt(path, section, "ysSpr", 0)));
    sprXAlign = int8_t(iniGetInt(path, section, "xalignSpr", -1));
    sprYAlign = int8_t(iniGetInt(path, section, "yalignSpr", -1));
}

// The base class sees the key first, and a nonzero answer from it ends the handling. Otherwise an
// active control reacts to Enter, or to the left button inside its area, by becoming pressed,
// which OnKeyUp requires before it sends a command.
int UIWndSprite::OnKeyDown(int code, int32_t param) {
    if (uiEditMode() || state == UI_IGNORE)
        return 0;
    if (UIWnd::OnKeyDown(code, param))
        return 1;
    if (state == UI_ACTIVE &&
        (code == VK_ENTER || (code == VK_LBUTTON && HitTest(plat::positionX(param), plat::positionY(param))))) {
        SetState(UI_PRESS);
        return 1;
    }
    return 0;
}

int UIWndSprite::OnKeyUp(int code, int32_t param) {
    // Edit mode is tested before the state, so that controls in the ignore state can be edited
    // too.
    if (uiEditMode()) {
        if (UIWnd::OnKeyUp(code, param))
            return 1;
        return LayoutEditKey(code, param);
    }
    if (state == UI_IGNORE)
        return 0;
    if (UIWnd::OnKeyUp(code, param))
        return 1;
    if (state == UI_PRESS &&
        (code == VK_ENTER || (code == VK_LBUTTON && HitTest(plat::positionX(param), plat::positionY(param))))) {
        // The state goes back to active before the command is sent, so the receiver finds the
        // control already released. Nothing here touches the control after that call.
        state = UI_ACTIVE;
        return OnCommand(this);
    }
    return 0;
}

// Draws from back to front: picture, text, bounds rectangle, then children, so the children lie on
// top.
int UIWndSprite::Render() {
    if (IsHidden())
        return 0;
    if (CSprite* picture = uiPicture(this, state)) {
        int width = sprW ? sprW : picture->Width();
        int height = sprH ? sprH : picture->Height();
        // Placement uses the magnitude and comes before the flips, so negating the size below does
        // not move px or py.
        int px = x + alignedOffset(sprXAlign, xs, absInt(width));
        int py = y + alignedOffset(sprYAlign, ys, absInt(height));
        // Bits 0 to 3 of flips turn the width for states 0 to 3, and bits 4 to 7 the height. State
        // 1 tests bits 1 and 5.
        if (state < 4 && (flips & (1u << state)))
            width = -width;
        if (state < 4 && (flips & (1u << (state + 4))))
            height = -height;
        drawPictureStretched(this, picture, px, py, width, height);
    }
    uiDrawWindowText(this);
    uiDrawBounds(this);
    // The first empty slot ends the walk, so children must be stored without gaps.
    for (int i = 0; i < UI_CHILDREN && children[i]; ++i)
        children[i]->Render();
    return 0;
}

// --- UITextStatic ------------------------------------------------------------------------

void UITextStatic::Load(const char* path, const char* section) {
    UIWndSprite::Load(path, section);
    path = orEmpty(path);
    section = orEmpty(section);
    textScaleX = iniGetFloat(path, section, "xFont", 1.0f);
    textScaleY = iniGetFloat(path, section, "yFont", 1.0f);
    if (!(textScaleX >= 0)) // negative (or not a number) becomes 0
        textScaleX = 0;
    if (!(textScaleY >= 0))
        textScaleY = 0;
}

int UITextStatic::Render() {
    if (IsHidden())
        return 0;
    if (CSprite* picture = uiPicture(this, state)) {
        // A negative window size replaces the picture's own size, and a flip bit turns its sign
        // back: xs -80 with the bit set is drawn 80 wide.
        int width = xs < 0 ? xs : picture->Width();
        int height = ys < 0 ? ys : picture->Height();
        if (state < 4 && (flips & (1u << state)))
            width = -width;
        if (state < 4 && (flips & (1u << (state + 4))))
            height = -height;
        drawPictureStretched(this, picture, x, y, width, height);
    }
    if (font && text[0] != 0) {
        // The horizontal text scale goes into the wrapping, so lines are broken at the width they
        // will have on screen.
        std::vector<std::u16string> lines = uiWrapText(font, text, textScaleX, absInt(xs));
        int lineHeight = LineHeight(font);
        int total = int(lines.size()) * lineHeight;
        // The lines are placed as one block, which is why DrawTextScaled gets -1 as its vertical
        // alignment. Three lines of height 20 in a window 100 high start at 0, 20 or 40. A block
        // taller than the window gets a negative start when centred or at the bottom.
        int start = yalign > 0 ? absInt(ys) - total : yalign == 0 ? (absInt(ys) - total) / 2 : 0;
        int lx = x + (xalign > 0 ? absInt(xs) : xalign == 0 ? absInt(xs) / 2 : 0);
        int ly = y + start;
        for (const std::u16string& line : lines) {
            DrawTextScaled(uiBlendFor(colour), font, lx, ly, textScaleX, textScaleY, line.c_str(), colour,
                           styleOf(this), xalign, -1);
            ly += lineHeight;
        }
    }
    for (int i = 0; i < UI_CHILDREN && children[i]; ++i)
        children[i]->Render();
    return 0;
}

// --- UIAnimWnd ---------------------------------------------------------------------------

int ReadKeyFrames(const char* path, sKeyFrame frames[UI_KEY_FRAMES]) {
    int count = 0;
    for (int i = 0; i < UI_KEY_FRAMES; ++i) {
        char section[8];
        std::snprintf(section, sizeof section, "%d", i);
        int t = iniGetInt(path, section, "time", 0);
        // A missing section also reads as time 0, so the list ends at the first gap. Frame 0 is
        // exempt because a movement normally starts at time 0.
        if (i > 0 && t == 0)
            break;
        frames[i].time = t;
        frames[i].x = int16_t(plat::clampScreenCoord(iniGetInt(path, section, "x", 0)));
        frames[i].y = int16_t(plat::clampScreenCoord(iniGetInt(path, section, "y", 0)));
        frames[i].visible = iniGetInt(path, section, "visible", 0);
        // Entries from the count onwards are not written, so callers must not read past it.
        count = i + 1;
    }
    return count;
}

void UIAnimWnd::Load(const char* path, const char* section) {
    UIWndSprite::Load(path, section);
    path = orEmpty(path);
    section = orEmpty(section);
    char keyFile[UI_PATH];
    // The name is copied out because ReadKeyFrames makes further ini calls, and the copy does not
    // depend on how long the returned string lasts. Without a name the count is 0, and Update
    // leaves the position alone.
    std::snprintf(keyFile, sizeof keyFile, "%s", iniGetString(path, section, "animkey", ""));
    frameCount = keyFile[0] ? ReadKeyFrames(keyFile, frames) : 0;
}

// The time of the last frame is the loop length. The position is worked out from the time as it
// stands on entry, because the base class's Update runs last.
int UIAnimWnd::Update(int ms) {
    if (frameCount >= 2) {
        int32_t loop = frames[frameCount - 1].time;
        // A loop of no length (or a file with falling times) has nothing to play.
        if (loop > 0) {
            // The remainder keeps the sign of the time, so a negative one is moved up into the
            // loop: -200 in a loop of 1000 becomes 800.
            int32_t t = time % loop;
            if (t < 0)
                t += loop;
            for (int i = 0; i + 1 < frameCount; ++i) {
                const sKeyFrame& a = frames[i];
                const sKeyFrame& b = frames[i + 1];
                // Both ends count, and the first matching pair wins. If t lies before the first
                // frame's time, rising frames give no match, and the position and hidden flag stay
                // as they are.
                if (a.time <= t && t <= b.time) {
                    int64_t span = int64_t(b.time) - a.time;
                    // The progress is a fraction of 4096: 250 of 1000 gives 1024. Two frames with
                    // equal times would divide by zero, so they give 0. The 64-bit types keep the
                    // products from overflowing.
                    int64_t f = span > 0 ? ((int64_t(t) - a.time) * 4096) / span : 0;
                    auto lerp = [f](int from, int to) {
                        // At f = 1024, going from 10 to 20 adds 2 and gives 12. Going from 20 to
                        // 10 rounds -2.5 down to -3 and gives 17.
                        int64_t d = (int64_t(to) - from) * f;
                        // Rounding down, also for movements to the left or up.
                        int64_t q = d >= 0 ? d / 4096 : -((-d + 4095) / 4096);
                        return int16_t(from + q);
                    };
                    x = lerp(a.x, b.x);
                    y = lerp(a.y, b.y);
                    // Visibility is not blended: the earlier frame of the pair decides for the
                    // whole stretch.
                    SetHidden(a.visible == 0);
                    break;
                }
            }
        }
    }
    return UIWnd::Update(ms);
}

// --- UIWndButtonPrompt -------------------------------------------------------------------

UIWndButtonPrompt::~UIWndButtonPrompt() { delete prompt; }

void UIWndButtonPrompt::Load(const char* path, const char* section) {
    UIWndSprite::Load(path, section);
    path = orEmpty(path);
    section = orEmpty(section);
    char promptSection[UI_PATH];
    std::snprintf(promptSection, sizeof promptSection, "%s", iniGetString(path, section, "prompt", ""));
    if (promptSection[0] == 0 || g_promptDepth >= kMaxPromptDepth)
        return;
    delete prompt;
    prompt = new UIWndButtonIE;
    // The nested Load comes back into this function through UIWndButtonIE::Load, so the counter
    // must be raised before it and lowered after it.
    ++g_promptDepth;
    prompt->Load(path, promptSection);
    --g_promptDepth;
    prompt->state = UI_IGNORE;
    // The prompt draws with its owner's font. Its own font is given back first, and the shared one
    // gets another reference because two controls now hold it.
    if (prompt->font)
        FontRelease(prompt->font);
    prompt->font = font;
    FontAddRef(font);
}

// The prompt is not a child, so its hidden flag has to be set here from the owner's state.
void UIWndButtonPrompt::Refresh() {
    if (prompt)
        prompt->SetHidden(state != UI_ACTIVE && state != UI_PRESS);
}

int UIWndButtonPrompt::Render() {
    // Drawn first, so the owner's picture covers it where they overlap; UIWndButtonIE draws its
    // prompt last instead.
    if (prompt)
        prompt->Render();
    return UIWndSprite::Render();
}

// --- UIWndButtonIE -----------------------------------------------------------------------

void UIWndButtonIE::Load(const char* path, const char* section) {
    UIWndButtonPrompt::Load(path, section);
    path = orEmpty(path);
    section = orEmpty(section);
    // The order of UI_CAP_KEYS fixes the slots: "leftnormal" is key 1 and fills picture 5, and
    // "rightpress" is key 7 and fills picture 11. An empty key leaves its slot untouched.
    for (int i = 0; i < 8; ++i) {
        char file[UI_PATH];
        std::snprintf(file, sizeof file, "%s", iniGetString(path, section, UI_CAP_KEYS[i], ""));
        if (file[0] == 0)
            continue;
        // The slot holds a reference, which must be given back before it is overwritten.
        if (pictures[4 + i])
            pictures[4 + i]->Release();
        pictures[4 + i] = GetSprite(file, nullptr, false);
    }
}

int UIWndButtonIE::Render() {
    if (IsHidden())
        return 0;
    // State 2 uses picture 6 as its left cap and picture 10 as its right. Without the limit, 4 +
    // state would run on into the right caps.
    CSprite* left = state < 4 ? uiPicture(this, 4 + state) : nullptr;
    CSprite* right = state < 4 ? uiPicture(this, 8 + state) : nullptr;
    int lw = left ? left->Width() : 0;
    int rw = right ? right->Width() : 0;
    if (CSprite* middle = uiPicture(this, state)) {
        // The middle fills what the caps leave, a missing cap counting as 0. With xs 200 and caps
        // of 20 and 30 it is 150 wide and starts at x + 20.
        int width = absInt(xs) - lw - rw;
        int height = middle->Height();
        if (state < 4 && (flips & (1u << state)))
            width = -width;
        if (state < 4 && (flips & (1u << (state + 4))))
            height = -height;
        drawPictureStretched(this, middle, x + lw, y, width, height);
    }
    if (left)
        DrawSpriteTinted(uiBlendFor(colour), x, y, left, colour, 0);
    if (right)
        DrawSpriteTinted(uiBlendFor(colour), x + absInt(xs) - rw, y, right, colour, 0);
    uiDrawWindowText(this);
    uiDrawBounds(this);
    if (prompt)
        prompt->Render();
    return 0;
}

// --- UIEditIE ----------------------------------------------------------------------------

void UIEditIE::Load(const char* path, const char* section) {
    UIWndButtonIE::Load(path, section);
    path = orEmpty(path);
    section = orEmpty(section);
    // The mask keeps an out-of-range value from spilling into the neighbouring channel: 300
    // becomes 44. Missing keys give 255, so the default cursor is opaque white.
    auto channel = [&](const char* key) { return uint32_t(iniGetInt(path, section, key, 255)) & 0xFF; };
    cursorColour = channel("CursorA") << 24 | channel("CursorR") << 16 | channel("CursorG") << 8 | channel("CursorB");
    int size = iniGetInt(path, section, "strsize", 0);
    // The length includes the terminator, as OnChar stops at maxLength - 1: a strsize of 11 allows
    // 10 characters.
    maxLength = int16_t(size <= 0 || size > 1024 ? 1024 : size);
}

int UIEditIE::TextLength() const {
    int n = 0;
    // The bound ends the count even if the buffer holds no terminator.
    while (n < UI_TEXT - 1 && text[n] != 0)
        ++n;
    return n;
}

// The stored cursor is not tied to the text length, since SetValue accepts up to 1024 for a text
// of any length. Code that indexes the text must therefore use this value and not the field.
int UIEditIE::CursorPosition() const {
    int n = TextLength();
    return cursor < 0 ? 0 : cursor > n ? n : cursor;
}

// Bit 512 of the time makes the blink: hidden from 0 to 511, shown from 512 to 1023, and so on.
bool UIEditIE::CursorVisible() const { return (state == UI_ACTIVE || state == UI_PRESS) && (time & 512) != 0; }

int UIEditIE::OnChar(int code, int32_t) {
    // Control characters (Backspace, Enter, Tab, Escape) come as characters too; they are
    // handled as keys, never typed.
    if (code < 32 || code > 0xFFFF)
        return 0;
    const char16_t one[2] = {char16_t(code), 0};
    // A character without width in this font would change the text with nothing to see, so it is
    // refused.
    if (TextWidth(font, one) <= 0)
        return 0;
    int n = TextLength();
    if (n >= maxLength - 1 || n >= UI_TEXT - 1)
        return 0;
    int at = CursorPosition();
    std::u16string edited(text, size_t(n));
    edited.insert(size_t(at), 1, char16_t(code));
    // The change is tried on a copy, so a refused character leaves both text and cursor as they
    // were. The text must stay narrower than the window.
    if (TextWidth(font, edited.c_str()) >= xs)
        return 0;
    SetTextW(edited.c_str());
    cursor = int16_t(at + 1);
    return 1;
}

int UIEditIE::OnKeyDown(int code, int32_t) {
    int n = TextLength();
    int at = CursorPosition();
    switch (code) {
    case VK_BACKSPACE:
        if (at == 0)
            return 0;
        // The count takes in the terminator. In "abcd" with the cursor at 2, three units move
        // left, giving "acd" with the cursor at 1.
        std::memmove(text + at - 1, text + at, sizeof(char16_t) * size_t(n - at + 1));
        cursor = int16_t(at - 1);
        return 1;
    case VK_END:
        cursor = int16_t(n);
        return 1;
    case VK_HOME:
        cursor = 0;
        return 1;
    case VK_LEFT:
        cursor = int16_t(at > 0 ? at - 1 : 0);
        return 1;
    case VK_RIGHT:
        cursor = int16_t(at < n ? at + 1 : n);
        return 1;
    case VK_DELETE:
        if (at >= n)
            return 0;
        // Here the moved part starts after the deleted character: "abcd" with the cursor at 2
        // moves two units and gives "abd".
        std::memmove(text + at, text + at + 1, sizeof(char16_t) * size_t(n - at));
        cursor = int16_t(at);
        return 1;
    default:
        return 0;
    }
}

int UIEditIE::OnKeyUp(int code, int32_t param) {
    if (uiEditMode())
        return LayoutEditKey(code, param);
    // Enter sends the command whatever the state, unlike in UIWndSprite, where the control must be
    // pressed first.
    return code == VK_ENTER ? OnCommand(this) : 0;
}

void UIEditIE::SetValue(float value) {
    float r = std::round(value);
    // The test is written as a negation so that not-a-number also ends at 0. The upper limit keeps
    // the conversion to 16 bits in range.
    cursor = int16_t(!(r > 0) ? 0 : r > 1024 ? 1024 : r);
}

int UIEditIE::Render() {
    if (IsHidden())
        return 0;
    UIWndButtonIE::Render();
    if (CursorVisible()) {
        int lineHeight = LineHeight(font);
        // The bar stands after the width of the characters before the cursor. Centred text starts
        // further in by half the free width: xs 200 and text 80 wide add 60.
        int left = x + TextWidth(font, text, CursorPosition());
        if (xalign == 0)
            left += (xs - TextWidth(font, text)) / 2;
        FillRect(left, y + (ys - lineHeight) / 2, left + 3, y + (lineHeight + ys) / 2, cursorColour);
    }
    return 0;
}

// --- picture operations ------------------------------------------------------------------

void DrawPictureScaled(UIWnd* w, float scale) {
    if (!w)
        return;
    CSprite* picture = uiPicture(w, w->state + w->SelectValue());
    if (!picture)
        return;
    int width = int(std::lround(scale * picture->Width()));
    int height = int(std::lround(scale * picture->Height()));
    // Half of the size difference keeps the centre in place: a picture 100 wide moves right by 25
    // at scale 0.5 and left by 25 at scale 1.5.
    int px = w->x + (picture->Width() - width) / 2;
    int py = w->y + (picture->Height() - height) / 2;
    DrawSpriteStretched(BLEND_TEX_FADE, px, py, width, height, picture, 0, 0, picture->Width(), picture->Height(),
                        w->colour, 0);
}

void DrawPictureCropped(UIWnd* w, float x0, float y0, float x1, float y1) {
    if (!w)
        return;
    CSprite* picture = uiPicture(w, w->state + w->SelectValue());
    if (!picture)
        return;
    // Limits the crop to the picture. fmax and fmin return the other operand for not-a-number, so
    // such an edge falls back to the picture's own.
    float left = std::fmax(0.0f, x0), top = std::fmax(0.0f, y0);
    float right = std::fmin(float(picture->Width()), x1), bottom = std::fmin(float(picture->Height()), y1);
    // The part is drawn from the window's corner whatever its source offset: x from 20 to 60
    // appears 40 wide at w->x.
    DrawSpriteStretched(BLEND_TEX, w->x, w->y, int(right - left), int(bottom - top), picture, int(left), int(top),
                        int(right), int(bottom), w->colour, 0);
    for (int i = 0; i < UI_CHILDREN && w->children[i]; ++i) {
        // The bottom is measured within the picture, so w->y is added before comparing it with the
        // child's position. A child that starts above the edge is drawn whole.
        if (w->children[i]->y < w->y + bottom)
            w->children[i]->Render();
    }
}

void CentreAt(UIWnd* w, int px, int py) {
    if (!w)
        return;
    // Move takes a distance, not a target: with x 10, xs 100 and px 200, the centre is at 60 and
    // the window moves by 140.
    w->Move(px - (w->x + w->xs / 2), py - (w->y + w->ys / 2));
    w->Render();
}

// Both outputs are written for other keys too, as 0, and either pointer may be null. Down is
// positive, as in screen coordinates.
void ArrowDirection(int code, int* dx, int* dy) {
    int ax = 0, ay = 0;
    switch (code) {
    case VK_LEFT:
        ax = -1;
        break;
    case VK_UP:
        ay = -1;
        break;
    case VK_RIGHT:
        ax = 1;
        break;
    case VK_DOWN:
        ay = 1;
        break;
    default:
        break;
    }
    if (dx)
        *dx = ax;
    if (dy)
        *dy = ay;
}
