#include "screens/packs.h"

#include "files/ini.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "screens/fade.h"
#include "screens/screen_flow.h"
#include "ui/controls.h"
#include "ui/layout.h"

#include <algorithm>
#include <cstdio>

namespace Game {

namespace {
const char* const kLayout = "data/menu/packs.ini";
constexpr int kBackdropAlpha = 150;
// Drawn in this order from the top: the marker over the buttons, the panel last.
const char* const kControls[] = {"Current",  "Pack1", "Info1", "Pack2", "Info2",   "Pack3",
                                 "Info3",    "Pack4", "Info4", "None",  "Heading", "Prompt",
                                 "Previous", "Next",  "Done",  "Frame", "Back"};

bool named(const UIWnd* window, const char* name) { return window && plat::equalsNoCase(window->name, name); }

void moveTo(UIWnd* window, int x, int y) { window->Move(x - window->x, y - window->y); }

// The row a control named "Pack1" to "Pack4" stands for (0-based), or -1.
int rowOf(const UIWnd* window) {
    for (int row = 0; row < UIPacks::kRows; ++row) {
        char name[16];
        std::snprintf(name, sizeof name, "Pack%d", row + 1);
        if (named(window, name))
            return row;
    }
    return -1;
}

UIWnd* rowControl(const UIWnd* screen, const char* stem, int row) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%d", stem, row + 1);
    return screen->FindChild(name);
}

// The layout's text of a key of [Main], "%s" standing for `s` and "%d" for `n`.
std::u16string layoutText(const char* key, const std::u16string& s = u"", int n = 0) {
    std::u16string text = iniGetTranslatedText(kLayout, "Main", key);
    if (size_t at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, s);
    if (size_t at = text.find(u"%d"); at != std::u16string::npos)
        text.replace(at, 2, packDisplayText(std::to_string(n)));
    return text;
}
// A name cut to the number of characters [Main] allows under `key`, "..." marking the cut.
std::u16string cutText(const std::u16string& text, const char* key) {
    const size_t chars = size_t(std::max(4, iniGetInt(kLayout, "Main", key, 16)));
    return text.size() <= chars ? text : text.substr(0, chars - 3) + u"...";
}
} // namespace

void packsUseLastChosen() {
    const std::string id = progressLastPack();
    const sLevelPack* found = nullptr;
    const std::vector<sLevelPack> packs = id.empty() ? std::vector<sLevelPack>() : packList();
    for (const sLevelPack& pack : packs)
        if (pack.id == id)
            found = &pack;
    packUse(found); // a pack no longer there: the game's own levels
}

std::u16string packDisplayText(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF) ? u'?' : char16_t(code));
        i += length;
    }
    return out;
}

UIPacks::UIPacks() : packs_(packList()) {
    if (const sLevelPack* used = packInUse())
        for (size_t i = 0; i < packs_.size(); ++i)
            if (packs_[i].folder == used->folder)
                chosen_ = int(i);
    Load(kLayout, "Main");
}

UIPacks::~UIPacks() = default;

void UIPacks::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    for (const char* control : kControls)
        CreateControl(layoutPath, control, this, true);
    map_.reset(CreateWindow(layoutPath, "Map"));
    if (UIWnd* none = FindChild("None")) {
        none->SetTextW(layoutText("none", packDisplayText(std::string(iniPlayerDataFolder()) + "/levels")).c_str());
        none->SetHidden(!packs_.empty());
    }
    ShowPage((chosen_ + 1) / kRows);
}

int UIPacks::PageCount() const { return (int(packs_.size()) + 1 + kRows - 1) / kRows; }

// Entry 0 is the game's own levels, entry i the pack i - 1.
void UIPacks::ShowPage(int page) {
    page_ = std::clamp(page, 0, PageCount() - 1);
    UIWnd* marker = FindChild("Current");
    if (marker)
        marker->SetHidden(true);
    for (int row = 0; row < kRows; ++row) {
        const int entry = page_ * kRows + row;
        UIWnd* button = rowControl(this, "Pack", row);
        UIWnd* info = rowControl(this, "Info", row);
        const bool used = entry <= int(packs_.size());
        if (button) {
            button->SetHidden(!used);
            button->SetState(used ? UI_NORMAL : UI_IGNORE);
        }
        if (info)
            info->SetHidden(!used);
        if (!used)
            continue;
        std::u16string name, about;
        if (entry == 0) {
            name = layoutText("shipped");
            about = layoutText("shippedInfo");
        } else {
            const sLevelPack& pack = packs_[size_t(entry - 1)];
            const int count = int(pack.levels.size());
            name = cutText(packDisplayText(pack.name), "nameChars");
            about = count == 1 ? layoutText("oneLevel") : layoutText("levels", u"", count);
            if (!pack.author.empty())
                about += layoutText("by", cutText(packDisplayText(pack.author), "authorChars"));
        }
        if (button)
            button->SetTextW(name.c_str());
        if (info)
            info->SetTextW(about.c_str());
        if (marker && button && entry == chosen_ + 1) {
            marker->SetHidden(false);
            moveTo(marker, button->x + 68, button->y - 6);
        }
    }
    for (const char* arrow : {"Previous", "Next"})
        if (UIWnd* control = FindChild(arrow)) {
            const bool open = arrow[0] == 'P' ? page_ > 0 : page_ + 1 < PageCount();
            control->SetHidden(!open);
            control->SetState(open ? UI_NORMAL : UI_IGNORE);
        }
}

int UIPacks::OnKeyDown(int code, int32_t param) {
    if (code == VK_ESCAPE) {
        action_ = TO_MAP;
        return 1;
    }
    return UIWnd::OnKeyDown(code, param);
}

int UIPacks::OnMouseMove(int buttons, int32_t position) {
    HoverSelect(plat::positionX(position), plat::positionY(position));
    return UIWnd::OnMouseMove(buttons, position);
}

int UIPacks::OnCommand(UIWnd* source) {
    if (named(source, "Done")) {
        action_ = TO_MAP;
        return 1;
    }
    if (named(source, "Previous") || named(source, "Next")) {
        ShowPage(page_ + (named(source, "Next") ? 1 : -1));
        return 1;
    }
    if (const int row = rowOf(source); row >= 0) {
        const int entry = page_ * kRows + row;
        if (entry <= int(packs_.size())) {
            chosen_ = entry - 1;
            action_ = CHOSEN;
        }
        return 1;
    }
    return UIWnd::OnCommand(source);
}

int UIPacks::Update(int ms) {
    switch (action_) {
    case CHOSEN:
        packUse(chosen_ < 0 ? nullptr : &packs_[size_t(chosen_)]);
        progressSetLastPack(chosen_ < 0 ? "" : packs_[size_t(chosen_)].id.c_str());
        showMap(); // deletes this screen
        return 1;
    case TO_MAP:
        showMap();
        return 1;
    default:
        return UIWnd::Update(ms);
    }
}

int UIPacks::Render() {
    if (map_)
        map_->Render();
    DimScreen(kBackdropAlpha);
    return UIWnd::Render();
}

} // namespace Game
