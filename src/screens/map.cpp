#include "screens/map.h"

#include "editor/editor_screen.h"
#include "game/level_pack.h"
#include "game/replay.h"

#include "files/ini.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "platform/fs.h"
#include "screens/packs.h"
#include "screens/screen_flow.h"
#include "ui/layout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Game {

namespace {
// Typed on the map, it switches the developers' point editor on or off.
constexpr const char* kEditWord = "hkquhwbjyvqf";

bool named(const UIWnd* window, const char* name) { return window && plat::equalsNoCase(window->name, name); }

// Moves a window (and its children) so that its top-left corner is at (px, py).
void moveTo(UIWnd* window, int px, int py) { window->Move(px - window->x, py - window->y); }

// Moves the snowflake's centre onto the centre of the point.
void centreOn(UIWnd* snowflake, const UIWnd* point) {
    // The move is by top-left corner, so half of each size is taken into account: a point at 100,
    // 40 wide, puts a snowflake 60 wide at 100 + 20 - 30 = 90.
    moveTo(snowflake, point->x + point->xs / 2 - snowflake->xs / 2, point->y + point->ys / 2 - snowflake->ys / 2);
}

// Where a level pack's points start on the map's path: a pack of at most ten levels stands on
// the stretch of its look (the village, the forest or the North Pole), a longer one from
// the start.
int firstPointOf(const sLevelPack* pack) {
    if (!pack || pack->levels.size() > 10)
        return 1;
    const struct {
        const char* look;
        int first;
    } stretches[] = {{"village", 1}, {"forest", 11}, {"northpole", 21}, {"north pole", 21}};
    for (const auto& s : stretches)
        if (plat::equalsNoCase(pack->look, s.look))
            return s.first;
    return 1;
}

void drawTurned(const UIWnd* window, int picture, float centreX, float centreY, float angle) {
    // The window's opacity is the top byte of its colour.
    CAnimState look;
    look.sprite = uiPicture(window, picture);
    DrawAnimRotated(centreX, centreY, 1.0f, 1.0f, int(window->colour >> 24), look, angle);
}
} // namespace

int mapPointLevel(const char* name) {
    // The length test comes first, so that reading five characters and then name[5] stays inside
    // the string.
    if (!name || std::strlen(name) < 6 || !plat::equalsNoCase(std::string_view(name, 5), "Point"))
        return 0;
    char* end = nullptr;
    long level = std::strtol(name + 5, &end, 10);
    // strtol would also accept a space, a sign or leading zeros, so the first digit is checked on
    // its own, and *end rejects trailing text. "Point12" gives 12, while "Point07", "Point7x" and
    // "Point31" give 0.
    if (*end != 0 || name[5] < '1' || name[5] > '9' || level < 1 || level > MAP_LEVELS)
        return 0;
    return int(level);
}

UIMapPoint::UIMapPoint() {
    turn_.period = 2000;
    TimerStart(turn_);
}

int UIMapPoint::Update(int ms) {
    // The angle grows with the time passed, so the speed does not depend on the frame rate: 16 ms
    // adds about 0.05 radians.
    if (!(turn_.flags & CAnimTimer::FINISHED))
        angle_ += turnSpeed_ * float(ms);
    if (TimerAdvance(turn_, ms)) {
        TimerStart(turn_);
        // Starting each turn from the same angle keeps rounding errors from adding up.
        angle_ = restartAngle_;
    }
    return 0;
}

int UIMapPoint::Render() {
    if (IsHidden())
        return 0;
    float centreX = 0, centreY = 0;
    for (int i = 0; i < 2; ++i) {
        CSprite* picture = uiPicture(this, i);
        if (!picture)
            continue;
        // Each picture turns about its own centre. The values outlive the loop, so the third
        // picture uses the centre of the last one found.
        centreX = float(x) + float(picture->Width()) / 2;
        centreY = float(y) + float(picture->Height()) / 2;
        drawTurned(this, i, centreX, centreY, angle_);
    }
    drawTurned(this, 2, centreX, centreY, 0);
    return 0;
}

UIMap::UIMap(sProgress& progress)
    : levels_(packLevelCount()), currentLevel_(std::clamp(progress.level, 1, levels_)),
      bestLevel_(std::min(progress.levelMax, levels_)), progress_(progress) {
    Load("data/menu/map.ini", "Main");
}

UIWnd* UIMap::Point(int level) const {
    char name[16];
    std::snprintf(name, sizeof name, "Point%d", level);
    return level >= 1 && level <= levels_ ? FindChild(name) : nullptr;
}

void UIMap::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    for (const char* control : {"Menu", "Play", "Room", "Watch", "Packs", "Editor"})
        CreateControl(layoutPath, control, this, false);
    const sLevelPack* pack = packInUse();
    if (UIWnd* room = FindChild("Room"); room && pack)
        room->SetHidden(true); // the room shows the game's own levels' secrets
    if (UIWnd* title = CreateControl(layoutPath, "PackName", this, true)) {
        title->SetHidden(!pack);
        if (pack) {
            std::u16string text = packDisplayText(pack->name);
            if (!pack->author.empty()) {
                std::u16string by = iniGetTranslatedText(layoutPath, "PackName", "by");
                const size_t at = by.find(u"%s");
                text += at == std::u16string::npos ? u"" : by.replace(at, 2, packDisplayText(pack->author));
            }
            title->SetTextW(text.c_str());
        }
    }
    CreateControl(layoutPath, "Level", this, true);
    if (UIWnd* number = CreateControl(layoutPath, "LevelNum", this, true))
        number->SetText("%d", currentLevel_);

    snowflake_ = std::make_unique<UIMapPoint>();
    snowflake_->Load(layoutPath, "SnowFlake");
    snowflake_->Move(x, y);

    const int firstPoint = firstPointOf(pack);
    for (int level = 1; level <= levels_; ++level) {
        bool perfect = progress_.allSecretsFound[level - 1] != 0;
        UIWnd* point = CreateControl(layoutPath, perfect ? "GoldenPoint" : "BluePoint", this, true);
        if (!point)
            continue;
        char place[24];
        std::snprintf(place, sizeof place, "Point%d", level);
        point->SetName(place);
        point->SetText("%d", level);
        std::snprintf(place, sizeof place, "Point%d", level + firstPoint - 1);
        // A level without its place stands at the map's corner.
        moveTo(point, x + iniGetInt(layoutPath, place, "x", 0), y + iniGetInt(layoutPath, place, "y", 0));
        point->state = uint8_t(level <= bestLevel_ ? UI_NORMAL : UI_IGNORE);
        if (level == currentLevel_)
            MakeCurrent(point, level);
    }
    // The names of the map's three parts lie on the backdrop, under the points.
    for (const char* region : {"Region1", "Region2", "Region3"})
        CreateControl(layoutPath, region, this, true);
    CreateControl(layoutPath, "Back", this, true);
    stars_.reset(CreateWindow(layoutPath, "Stars"));
    editing_ = false;
}

// The chosen point hides under the snowflake; the one chosen before shows again.
void UIMap::MakeCurrent(UIWnd* point, int level) {
    if (currentPoint_)
        currentPoint_->SetHidden(false);
    currentPoint_ = point;
    point->SetHidden(true);
    centreOn(snowflake_.get(), point);
    currentLevel_ = level;
    if (UIWnd* number = FindChild("LevelNum"))
        number->SetText("%d", level);
    // "Watch" is there while a run of the chosen level is kept.
    if (UIWnd* watch = FindChild("Watch"))
        watch->SetHidden(replayFileToWatch(progress_.name, level).empty());
}

int UIMap::OnKeyDown(int code, int32_t param) {
    if (code == VK_ESCAPE) {
        action_ = TO_MENU; // what "Menu" does
        return 1;
    }
    return UIWnd::OnKeyDown(code, param);
}

int UIMap::OnMouseMove(int buttons, int32_t position) {
    HoverSelect(plat::positionX(position), plat::positionY(position));
    return UIWnd::OnMouseMove(buttons, position);
}

int UIMap::OnCommand(UIWnd* source) {
    if (named(source, "Menu")) {
        action_ = TO_MENU;
        return 1;
    }
    if (named(source, "Play")) {
        action_ = PLAY;
        return 1;
    }
    if (named(source, "Room")) {
        action_ = TO_ROOM;
        return 1;
    }
    if (named(source, "Watch")) {
        action_ = WATCH;
        return 1;
    }
    if (named(source, "Editor")) {
        action_ = TO_EDITOR;
        return 1;
    }
    if (named(source, "Packs")) {
        action_ = TO_PACKS;
        return 1;
    }
    if (int level = source ? mapPointLevel(source->name) : 0) {
        if (editing_) {
            currentPoint_ = source;
        } else if (level <= bestLevel_ && level <= levels_) { // a locked level cannot be chosen
            MakeCurrent(source, level);
            progressSetLevel(level, progress_);
        }
        return 1;
    }
    return UIWnd::OnCommand(source);
}

int UIMap::OnChar(int code, int32_t) {
    // The buffer keeps its terminator last; the newest character stands just before it.
    const size_t last = sizeof typed_ - 2;
    std::memmove(typed_, typed_ + 1, last);
    typed_[last] = char(code & 0xFF);
    const size_t n = std::strlen(kEditWord);
    // A pack's points stand on other points' places: the places are edited on the game's own map.
    if (plat::equalsNoCase(std::string_view(typed_ + last + 1 - n, n), kEditWord))
        editing_ = !editing_ && !packInUse();
    else if (editing_)
        EditKey(char(code & 0xFF));
    return 1;
}

void UIMap::EditKey(char typed) {
    int dx = 0, dy = 0;
    switch (typed) {
    case 'a':
        dx = -1;
        break;
    case 'w':
        dy = -1;
        break;
    case 'd':
        dx = 1;
        break;
    case 's':
        dy = 1;
        break;
    case 'x':
        WritePositions();
        return;
    default:
        return;
    }
    // One key press moves the point by one pixel, and nothing reaches the layout until 'x' is
    // typed.
    if (currentPoint_)
        currentPoint_->Move(dx, dy);
}

// Every child's place goes back into the layout, relative to the map, under the child's name.
void UIMap::WritePositions() {
    for (int i = 0; i < ChildCount(); ++i) {
        const UIWnd* child = Child(i);
        // Subtracting the map's corner undoes the addition in Load: with the map at 10, a point at
        // 110 is stored as 100. The snowflake is not a child, so its place is not written.
        iniSetInt(layoutPath, child->name, "x", child->x - x);
        iniSetInt(layoutPath, child->name, "y", child->y - y);
    }
}

int UIMap::Update(int ms) {
    switch (action_) {
    case TO_MENU:
        showMainMenu(); // deletes this screen
        return 1;
    case TO_ROOM:
        showRoomFromMap();
        return 1;
    case TO_EDITOR:
        Editor::editorSetLeave(nullptr); // back to the map
        replaceScreen(Editor::makeEditorStart());
        return 1;
    case TO_PACKS:
        showPacks();
        return 1;
    case PLAY:
        playLevel(currentLevel_);
        return 1;
    case WATCH:
        action_ = NONE;
        if (watchKeptReplay(currentLevel_))
            return 1; // this screen is gone
        break;
    default:
        break;
    }
    if (UIWnd::Update(ms))
        return 1;
    snowflake_->Update(ms);
    return 0;
}

// Each open level shows its best result as three stars, earned ones filled.
void UIMap::DrawStars() {
    if (!stars_)
        return;
    CSprite* empty = uiPicture(stars_.get(), UI_IGNORE);
    CSprite* full = uiPicture(stars_.get(), UI_NORMAL);
    for (int level = 1; level <= bestLevel_; ++level) {
        const UIWnd* point = Point(level);
        if (!point)
            continue;
        const int earned = progress_.stars[level - 1];
        for (int i = 0; i < PROGRESS_MAX_STARS; ++i)
            if (CSprite* picture = i < earned ? full : empty)
                DrawSprite(point->x + stars_->x + i * stars_->xs, point->y + stars_->y, picture, 0);
    }
}

int UIMap::Render() {
    UIWnd::Render();
    snowflake_->Render();
    DrawStars();
    return 0;
}

} // namespace Game
