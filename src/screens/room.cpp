#include "screens/room.h"

#include "anim/animations.h"
#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "screens/screen_flow.h"
#include "shared/game_random.h"
#include "sound/sound.h"
#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace Game {

namespace {

// Caps both the count passed in and the test counter.
constexpr int kItems = 30;   // one for each level
constexpr int kFadeStep = 3; // of 255 per update step: a new item fades in over 85 steps

// With "Game_Test_Room" every opening shows one item more than the one before, up to all.
int g_testRoomCount = 0;

// Returns the caller's buffer, so the name holds until the next call with the same buffer.
const char* itemSection(char (&buffer)[32], int item) {
    std::snprintf(buffer, sizeof buffer, "Item%d", item);
    return buffer;
}

// These are the three sections Load chooses the exit button from; a new exit name has to be added
// in both places.
bool isExitName(const UIWnd* window) {
    return window && (plat::equalsNoCase(window->name, "Menu") || plat::equalsNoCase(window->name, "Continue") ||
                      plat::equalsNoCase(window->name, "Return"));
}

bool isClick(int code) { return code == VK_LBUTTON || code == VK_RBUTTON || code == VK_MBUTTON; }

} // namespace

// --- UIAnim ------------------------------------------------------------------------------

UIAnim::~UIAnim() { delete snow; }

void UIAnim::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    // The state is copied from the catalogue, so two decorations with the same animation run on
    // separate timers. An unknown name leaves the member as it was.
    if (const CAnimState* found = FindAnimation(iniGetString(layoutPath, section, "animation", ""))) {
        animation = *found;
        animation.drawFlags &= uint8_t(~ANIM_CENTRED); // the layout places its top-left corner
        TimerStart(animation.timer);
    }
    // Drops the snow of an earlier Load, which would otherwise leak.
    delete snow;
    snow = nullptr;
    if (iniGetInt(layoutPath, section, "snow", 0) != 0) {
        snow = FxManager::fxCopy(FxManager::fxCatalogue().snow);
        const int spreadX = iniGetInt(layoutPath, section, "spread_xs", 0);
        const int spreadY = iniGetInt(layoutPath, section, "spread_ys", 0);
        snow->SetSpread(float(spreadX), float(spreadY));
        snow->SetBounds(-10, float(iniGetInt(layoutPath, section, "rightBound", 0)), 0,
                        float(iniGetInt(layoutPath, section, "lowerBound", 0)));
        // The source sits at the window's top edge, half the spread to the right: x 100 with a
        // spread of 200 starts at 200.
        snow->Start(float(x + spreadX / 2), float(y));
        snow->SetEmission(10);
        for (int i = 0; i < 1000; ++i) // 25 seconds, so that the scene opens with snow already falling
            snow->Advance(0.025f);
    }
    time = 0;
    alpha = 255;
}

int UIAnim::Update(int ms) {
    AnimAdvanceLooping(animation, ms);
    if (snow)
        snow->Advance(float(ms) / 1000.0f);
    return UIWnd::Update(ms);
}

int UIAnim::Render() {
    if (snow)
        snow->Render(); // behind the decoration
    DrawAnimScaled(x, y, animation, alpha, 1.0f, -1);
    return UIWnd::Render();
}

// --- UIRoom ------------------------------------------------------------------------------

std::vector<int> roomShownItems(const char* layoutPath, const std::vector<int>& owned) {
    std::vector<std::pair<int, int>> shown; // (item, group)
    char section[32];
    for (int item : owned) {
        const int group = iniGetInt(layoutPath, itemSection(section, item), "group", 0);
        if (group > 0)
            shown.erase(
                std::remove_if(shown.begin(), shown.end(),
                               [group](const std::pair<int, int>& e) { return e.second > 0 && e.second < group; }),
                shown.end());
        shown.emplace_back(item, group);
    }
    std::vector<int> items;
    for (const auto& entry : shown)
        items.push_back(entry.first);
    return items;
}

std::vector<int> roomShownItems(const char* layoutPath, int count) {
    std::vector<int> owned;
    for (int item = 0; item < count; ++item)
        owned.push_back(item);
    return roomShownItems(layoutPath, owned);
}

std::vector<int> roomSilhouettes(const char* layoutPath, const std::vector<int>& owned) {
    char section[32];
    auto groupOf = [&](int item) { return iniGetInt(layoutPath, itemSection(section, item), "group", 0); };
    int highestOwned = 0;
    for (int item : owned)
        highestOwned = std::max(highestOwned, groupOf(item));
    std::vector<int> silhouettes;
    int next = -1; // the item of the lowest positive group above every owned one
    for (int item = 0; item < kItems; ++item) {
        if (std::find(owned.begin(), owned.end(), item) != owned.end())
            continue;
        const int group = groupOf(item);
        if (group == 0)
            silhouettes.push_back(item);
        else if (group > highestOwned && (next < 0 || group < groupOf(next)))
            next = item;
    }
    if (next >= 0)
        silhouettes.push_back(next);
    return silhouettes;
}

UIRoom::UIRoom(int itemCount, bool newItem, int returnFlag, const sRoomLevels* levels)
    : itemCount_(std::clamp(itemCount, 0, kItems)), newItem_(newItem), returnFlag_(returnFlag) {
    if (levels) {
        levels_ = *levels;
        levelsGiven_ = true;
    }
    if (testSwitches.Game_Test_Room) {
        newItem_ = true;
        g_testRoomCount = std::min(g_testRoomCount + 1, kItems);
        itemCount_ = g_testRoomCount;
        levels_ = {};
        for (int item = 0; item < itemCount_; ++item)
            levels_.perfect[item] = 1;
        levels_.newest = itemCount_;
        levelsGiven_ = true;
    }
    Load("data/menu/room.ini", "Main");
}

std::vector<int> UIRoom::OwnedItems() const {
    std::vector<int> owned;
    for (int item = 0; item < kItems; ++item)
        if (byLevel_ ? levels_.perfect[item] != 0 : item < itemCount_)
            owned.push_back(item);
    return owned;
}

// Each decoration not earned yet stands as a shadow of itself, with the level that earns it.
void UIRoom::AddSilhouettes(const char* layoutPath, const std::vector<int>& owned) {
    const std::u16string label = iniGetTranslatedText(layoutPath, "Silhouette", "name");
    const uint32_t shade = uint32_t(std::clamp(iniGetInt(layoutPath, "Silhouette", "shade", 96), 0, 255)) << 24;
    char name[32];
    for (int item : roomSilhouettes(layoutPath, owned)) {
        if (ChildCount() + 2 > UI_MAX_CHILDREN)
            break;
        UIWnd* tag = CreateControl(layoutPath, "Silhouette", this, false);
        UIWnd* shadow = CreateControl(layoutPath, itemSection(name, item), this, false);
        if (!shadow) {
            if (tag)
                RemoveChild(tag);
            continue;
        }
        shadow->SetColour(shade);
        shadow->SetName(("Shadow" + std::to_string(item)).c_str());
        silhouettes_.push_back(shadow);
        if (!tag)
            continue;
        std::u16string text = label;
        if (size_t at = text.find(u"%d"); at != std::u16string::npos) {
            const std::string level = std::to_string(item + 1);
            text.replace(at, 2, std::u16string(level.begin(), level.end()));
        }
        tag->SetTextW(text.c_str());
        tag->SetHidden(false); // the layout's template may hide itself (from the layout preview)
        // Under the middle of the shadow's foot, kept on the screen.
        const int tagX = std::clamp(shadow->x + shadow->xs / 2 - tag->xs / 2, 0, std::max(0, xs - tag->xs));
        const int tagY = std::clamp(shadow->y + shadow->ys - tag->ys, 0, std::max(0, ys - tag->ys));
        tag->Move(tagX - tag->x, tagY - tag->y);
    }
}

// Deletes only what the room owns itself; the item, button and lamp pointers refer to child
// windows.
UIRoom::~UIRoom() {
    delete appearEffect_;
    sndRelease(ambientSound_);
}

void UIRoom::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    exitButton_ = CreateControl(layoutPath, newItem_ ? "Continue" : returnFlag_ ? "Return" : "Menu", this, false);

    CreateControl(layoutPath, "Caption", this, false);

    // With "itemsByLevel" and the levels given, every level has its own decoration (Item0 for
    // level 1 ...), owned once its secrets were all found; otherwise the player owns the first
    // itemCount.
    byLevel_ = levelsGiven_ && iniGetInt(layoutPath, section, "itemsByLevel", 0) != 0;
    const std::vector<int> owned = OwnedItems();
    // The newest item first: children drawn later lie underneath.
    const std::vector<int> items = roomShownItems(layoutPath, owned);
    char name[32];
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        UIWnd* item = CreateControl(layoutPath, itemSection(name, *it), this, false);
        if (byLevel_ ? *it == levels_.newest - 1 : it == items.rbegin())
            newestItem_ = item;
    }
    if (byLevel_)
        AddSilhouettes(layoutPath, owned);

    const int animCount = iniGetInt(layoutPath, section, "animCount", 0);
    const int decorsCount = iniGetInt(layoutPath, section, "decorsCount", 0);
    for (int i = 0; i < animCount && ChildCount() < UI_MAX_CHILDREN; ++i) {
        auto* decoration = new UIAnim;
        std::snprintf(name, sizeof name, "Anim%d", i);
        decoration->Load(layoutPath, name);
        AddChild(decoration);
        if (i < decorsCount)
            glowing_.push_back(decoration);
        else if (i == decorsCount)
            flickering_ = decoration;
    }

    if (newItem_ && newestItem_) {
        appearEffect_ = FxManager::fxCopy(FxManager::fxCatalogue().roomItemAppear);
        const int centreX = newestItem_->x + newestItem_->xs / 2, centreY = newestItem_->y + newestItem_->ys / 2;
        appearEffect_->SetSpread(float(newestItem_->xs), float(newestItem_->ys));
        appearEffect_->Start(float(centreX), float(centreY));
        playSoundAt(centreX, "room_item_appear");
        fadeAlpha_ = 0;
        newestItem_->SetColour(0x00FFFFFF);
    } else {
        fadeAlpha_ = 255;
    }

    CreateControl(layoutPath, "Back", this, false);
    if ((ambientSound_ = sndGet("ambient_room", 0)))
        sndStart(ambientSound_, 1);
}

void UIRoom::leave() {
    if (appearEffect_)
        appearEffect_->Stop(true);
    sndStop(ambientSound_);
    leaving_ = true; // the flow replaces the room at the next step, out of this call stack
}

int UIRoom::OnKeyDown(int code, int32_t param) {
    // Escape leaves as the exit button would, as it leaves the level map; and a layout
    // without a usable exit button must not shut the player in, so a click then leaves too.
    const bool exitUsable = exitButton_ && !exitButton_->IsHidden() && exitButton_->state != UI_IGNORE;
    // Once leaving_ is set, Escape no longer starts a second leave and goes to the base class.
    if (!leaving_ && (code == VK_ESCAPE || (!exitUsable && isClick(code)))) {
        leave();
        return 1;
    }
    return UIWnd::OnKeyDown(code, param);
}

int UIRoom::OnMouseMove(int buttons, int32_t position) {
    HoverSelect(plat::positionX(position), plat::positionY(position));
    return UIWnd::OnMouseMove(buttons, position);
}

int UIRoom::OnCommand(UIWnd* source) {
    if (isExitName(source)) {
        leave();
        return 1;
    }
    return UIWnd::OnCommand(source);
}

int UIRoom::Update(int ms) {
    if (leaving_) {
        // Both values are passed by copy, and nothing may touch a member after this call, hence
        // the immediate return.
        leaveRoom(returnFlag_, newItem_); // deletes this screen
        return 1;
    }
    elapsed_ += ms;
    // Counts steps, not milliseconds, so the fade's length depends on the update rate. After 43
    // steps the alpha is 129 and the colour 0x81FFFFFF.
    fadeAlpha_ = std::min(fadeAlpha_ + kFadeStep, 255);
    if (newestItem_)
        newestItem_->SetColour(uint32_t(fadeAlpha_) << 24 | 0x00FFFFFF);
    if (appearEffect_)
        appearEffect_->Advance(float(ms) / 1000.0f);
    // A pulse between 100 and 250 every 4 seconds, neighbouring lamps in opposite phase.
    for (size_t i = 0; i < glowing_.size(); ++i) {
        // Adding i shifts each lamp by half a period: at 1000 ms lamp 0 is near 250 and lamp 1
        // near 100.
        const double phase = (double(elapsed_) / 2000.0 + double(i)) * 3.1415;
        glowing_[i]->alpha = std::min(int((std::sin(phase) * 0.5 + 0.5) * 150 + 100), 255);
    }
    if (flickering_)
        flickering_->alpha = (gameRand() * 255) >> 15;
    return UIWnd::Update(ms);
}

int UIRoom::Render() {
    // The children go first, so the sparkle appears over the item.
    UIWnd::Render();
    if (appearEffect_)
        appearEffect_->Render();
    return 0;
}

void showRoom(int mode, bool afterLevel) {
    const sProgress& progress = currentProgress();
    sRoomLevels levels;
    std::copy(std::begin(progress.allSecretsFound), std::end(progress.allSecretsFound), levels.perfect);
    // After a level the flow has moved on to the next one: the decoration is the level's before.
    levels.newest = afterLevel ? currentLevel() - 1 : 0;
    replaceScreen(new UIRoom(progressPerfectLevels(progress), afterLevel, mode, &levels));
    musicPlayIfKnown("workshop", 1);
}

} // namespace Game
