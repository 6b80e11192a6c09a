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
#include <utility>

namespace Game {

namespace {

constexpr int kItems = 30;   // one for each level
constexpr int kFadeStep = 3; // of 255 per update step: a new item fades in over 85 steps

// With "Game_Test_Room" every opening shows one item more than the one before, up to all.
int g_testRoomCount = 0;

const char* itemSection(char (&buffer)[32], int item) {
    std::snprintf(buffer, sizeof buffer, "Item%d", item);
    return buffer;
}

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
    if (const CAnimState* found = FindAnimation(iniGetString(layoutPath, section, "animation", ""))) {
        animation = *found;
        animation.drawFlags &= uint8_t(~ANIM_CENTRED); // the layout places its top-left corner
        TimerStart(animation.timer);
    }
    delete snow;
    snow = nullptr;
    if (iniGetInt(layoutPath, section, "snow", 0) != 0) {
        snow = FxManager::fxCopy(FxManager::fxCatalogue().snow);
        const int spreadX = iniGetInt(layoutPath, section, "spread_xs", 0);
        const int spreadY = iniGetInt(layoutPath, section, "spread_ys", 0);
        snow->SetSpread(float(spreadX), float(spreadY));
        snow->SetBounds(-10, float(iniGetInt(layoutPath, section, "rightBound", 0)), 0,
                        float(iniGetInt(layoutPath, section, "lowerBound", 0)));
        snow->Start(float(x + spreadX / 2), float(y));
        snow->SetEmission(10);
        for (int i = 0; i < 1000; ++i) // 25 seconds, so that the scene opens with snow already falling
            snow->Advance(0.025f);
    }
    time = 0;
    alpha = 255;
}

int UIAnim::Update(int ms) {
    TimerAdvance(animation.timer, ms);
    if ((animation.timer.flags & CAnimTimer::FINISHED) && (animation.drawFlags & ANIM_LOOP))
        TimerStart(animation.timer);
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

std::vector<int> roomShownItems(const char* layoutPath, int count) {
    std::vector<std::pair<int, int>> shown; // (item, group)
    char section[32];
    for (int item = 0; item < count; ++item) {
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

UIRoom::UIRoom(int itemCount, bool newItem, int returnFlag)
    : itemCount_(std::clamp(itemCount, 0, kItems)), newItem_(newItem), returnFlag_(returnFlag) {
    if (testSwitches.Game_Test_Room) {
        newItem_ = true;
        g_testRoomCount = std::min(g_testRoomCount + 1, kItems);
        itemCount_ = g_testRoomCount;
    }
    Load("data/menu/room.ini", "Main");
}

UIRoom::~UIRoom() {
    delete appearEffect_;
    sndRelease(ambientSound_);
}

void UIRoom::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    exitButton_ = CreateControl(layoutPath, newItem_ ? "Continue" : returnFlag_ ? "Return" : "Menu", this, false);

    // The newest item first: children drawn later lie underneath.
    const std::vector<int> items = roomShownItems(layoutPath, itemCount_);
    char name[32];
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        UIWnd* item = CreateControl(layoutPath, itemSection(name, *it), this, false);
        if (it == items.rbegin())
            newestItem_ = item;
    }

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
        leaveRoom(returnFlag_, newItem_); // deletes this screen
        return 1;
    }
    elapsed_ += ms;
    fadeAlpha_ = std::min(fadeAlpha_ + kFadeStep, 255);
    if (newestItem_)
        newestItem_->SetColour(uint32_t(fadeAlpha_) << 24 | 0x00FFFFFF);
    if (appearEffect_)
        appearEffect_->Advance(float(ms) / 1000.0f);
    // A pulse between 100 and 250 every 4 seconds, neighbouring lamps in opposite phase.
    for (size_t i = 0; i < glowing_.size(); ++i) {
        const double phase = (double(elapsed_) / 2000.0 + double(i)) * 3.1415;
        glowing_[i]->alpha = std::min(int((std::sin(phase) * 0.5 + 0.5) * 150 + 100), 255);
    }
    if (flickering_)
        flickering_->alpha = (gameRand() * 255) >> 15;
    return UIWnd::Update(ms);
}

int UIRoom::Render() {
    UIWnd::Render();
    if (appearEffect_)
        appearEffect_->Render();
    return 0;
}

void showRoom(int mode, bool afterLevel) {
    replaceScreen(new UIRoom(progressPerfectLevels(currentProgress()), afterLevel, mode));
    musicPlayIfKnown("workshop", 1);
}

} // namespace Game
