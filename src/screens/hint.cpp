#include "screens/hint.h"

#include "files/ini.h"
#include "graphics/draw.h"
#include "platform/fs.h"
#include "ui/layout.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace Game {
namespace {

const char* const kHintFile = "data/menu/hint.ini";
constexpr int kLastLevelPage = 30; // higher pages (the tutorial) replace the goal lines
constexpr int kBackdropTime = 1000;
constexpr int kMostIncludes = 9; // "Include" keys "0" to "8"

// The file that describes a control of a page: the page file itself, or else the first of the
// files it includes whose section of that name gives a control kind.
std::string fileHolding(const std::string& pageFile, const char* section) {
    if (*iniGetString(pageFile.c_str(), section, "type", ""))
        return pageFile;
    for (int i = 0; i < kMostIncludes; ++i) {
        std::string included = iniGetString(pageFile.c_str(), "Include", std::to_string(i).c_str(), "");
        if (included.empty())
            break;
        if (*iniGetString(included.c_str(), section, "type", ""))
            return included;
    }
    return pageFile;
}

} // namespace

UIHintDialog::UIHintDialog(int page, int gifts, int secrets, bool shownBefore)
    : page_(page), gifts_(gifts), secrets_(secrets), shownBefore_(shownBefore) {
    Load(kHintFile, "Main");
}

void UIHintDialog::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    if (page_ != 0)
        LoadPage();
    if (page_ <= kLastLevelPage) {
        for (const char* goal :
             {"GiftsStr1", "GiftsNum", "GiftsStr2", "SecretsStr1", "SecretsNum", "SecretsStr2", "Line", "Line2"})
            CreateControl(layoutPath, goal, this, false);
        if (UIWnd* gifts = FindChild("GiftsNum"))
            gifts->SetText("%d", gifts_);
        if (UIWnd* secrets = FindChild("SecretsNum"))
            secrets->SetText("%d", secrets_);
        UseSingularWhenOne(layoutPath, "GiftsStr2", gifts_);
        UseSingularWhenOne(layoutPath, "SecretsStr2", secrets_);
    }
    CreateControl(layoutPath, "Tap", this, false);
    CreateControl(layoutPath, "Frame", this, false);
    // Darkens to 150 in one second, or stays dark when a hint was already shown.
    if (shownBefore_)
        backdrop_.Start(kBackdropTime, 150.0f, 0.001f);
    else
        backdrop_.Start(kBackdropTime, 0.0f, 0.15f);
    tapDelay_.period = kTapDelay;
    tapDelay_.flags = 0;
    TimerStart(tapDelay_);
    SetName("Hint");
}

// A goal line reads "1 hidden secret", not "1 hidden secrets": the control's "one" key, when
// its layout gives one, replaces its text for a count of one.
void UIHintDialog::UseSingularWhenOne(const char* layoutPath, const char* control, int count) {
    UIWnd* words = FindChild(control);
    if (!words || count != 1)
        return;
    const char16_t* one = iniGetTranslatedText(layoutPath, control, "one");
    if (one && *one)
        words->SetTextW(one);
}

// The page is a plain window at the place "Content" keeps for it, holding every other
// section of the page file (and of the files it includes) as a control; a missing page file
// leaves it empty.
void UIHintDialog::LoadPage() {
    const std::string pageFile = "data/menu/hint" + std::to_string(page_) + ".ini";
    auto content = std::make_unique<UIWnd>();
    content->Load(pageFile.c_str(), "Main");
    content->SetName("Content");
    content->x = int16_t(iniGetInt(kHintFile, "Content", "x", 0));
    content->y = int16_t(iniGetInt(kHintFile, "Content", "y", 0));
    content->xs = int16_t(iniGetInt(kHintFile, "Content", "xs", 0));
    content->ys = int16_t(iniGetInt(kHintFile, "Content", "ys", 0));
    auto sections = std::make_unique<CIniSectionList>();
    sections->Load(pageFile.c_str());
    for (int i = 0; i < sections->Count(); ++i) {
        const char* control = sections->Name(i);
        if (!plat::equalsNoCase(control, "Main"))
            CreateControl(fileHolding(pageFile, control).c_str(), control, content.get(), true);
    }
    UIWnd* page = AddChild(content.release());
    page->SetState(UI_IGNORE);
}

int UIHintDialog::OnKeyDown(int code, int32_t param) {
    if (!CanClose())
        return UIWnd::OnKeyDown(code, param);
    if (parent)
        parent->OnCommand(this); // the parent may delete this dialog here
    return 1;
}

int UIHintDialog::Update(int ms) {
    if (TimerAdvance(tapDelay_, ms))
        if (UIWnd* tap = FindChild("Tap"))
            tap->SetHidden(false);
    backdrop_.Advance(ms);
    return UIWnd::Update(ms);
}

int UIHintDialog::Render() {
    if (IsHidden())
        return 0;
    FillRect(x, y, x + xs, y + ys + 2, uint32_t(backdrop_.Alpha()) << 24);
    return UIWnd::Render();
}

} // namespace Game
