#include "game/grinch.h"

#include "files/ini.h"
#include "game/balance.h"
#include "game/play_host.h"
#include "graphics/sprite.h"
#include "shared/game_random.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Game {

cGrinch::cGrinch() { flags = uint8_t(flags & ~(OBJ_COLLIDES | OBJ_PROXIMITY)); }
cGrinch::~cGrinch() = default;

// A draw of 0 gives waitMin and 32767 gives waitMax. With limits of 5000 and 9000 ms, a draw of
// 16384 gives 7000 ms.
int cGrinch::WaitLength() {
    const float r = float(gameRand()) / 32767.0f;
    return waitMin + roundToInt(r * float(waitMax - waitMin));
}

void cGrinch::Load(const char* file, const char* section) {
    cObject::Load(file, section);
    pathLoad(path, file, section);
    speed = iniGetFloat(file, section, "speed", 0.0f);
    // Seconds into milliseconds, kept within a day so the sums cannot overflow.
    const auto ms = [](int seconds) { return int(std::clamp<int64_t>(int64_t(seconds) * 1000, 0, 86400000)); };
    waitMin = ms(iniGetInt(file, section, "periodMin", 0));
    waitMax = ms(iniGetInt(file, section, "periodMax", 0));
    wait.period = WaitLength();
    TimerStart(wait);
    // Kept apart from x and y, which change during the walk; GoHome and Save both return to this
    // point.
    home = {roundToInt(x), roundToInt(y)};
    flags |= OBJ_HIDDEN;
}

// Shared by the completed walk and the chase, so both leave the same state behind for the next
// outing.
void cGrinch::GoHome() {
    SetPosition(float(home.x), float(home.y));
    pathStart(path, false);
    path.step = 0;
    flags |= OBJ_HIDDEN;
    walking = false;
    wait.period = WaitLength();
    TimerStart(wait);
}

bool cGrinch::Update(int ms) {
    if (TimerAdvance(wait, ms)) {
        flags &= uint8_t(~OBJ_HIDDEN);
        pathStart(path, false);
        path.step = speed;
        walking = true;
    }
    if (walking) {
        sVec2 at = pathPointAt(path, path.segment, path.t);
        if (path.Count() > 0)
            SetPosition(at.x, at.y);
        if (path.Count() > 0 && pathAdvance(path, ms)) {
            if (!path.reverse) {
                // At the sledge: one delivered gift goes with him, unless the level is won.
                if (cPlayHost* host = playHost(); host && !levelWon)
                    host->gameGiftStolen();
                pathStart(path, true);
                path.step = speed;
            } else {
                GoHome();
            }
        }
    }
    cObject::Update(ms);
    return false;
}

void cGrinch::DrawBound() {
    cObject::DrawBound();
    pathDraw(path, false);
}

void cGrinch::Save(const char* file) {
    // The base class saves x and y, so the home point is lent to it for the call; otherwise saving
    // during a walk would write the current spot as home.
    const float keepX = x, keepY = y;
    x = float(home.x);
    y = float(home.y);
    cObject::Save(file);
    x = keepX;
    y = keepY;
    pathSave(path, file, sectionName);
}

void cGrinch::EditKey(int ax, int ay, int key, bool resize, bool moveBound) {
    cObject::EditKey(ax, ay, key, resize, moveBound);
    if (moveBound)
        return;
    if (key == 1) {
        pathAddPoint(path, {ax, ay}, false, true, 0, 0);
    } else if (key == 2 && path.Count() > 0) {
        path.nodes.pop_back();
        // The node that is now last has no segment after it, so its length is cleared.
        if (!path.nodes.empty())
            path.nodes.back().length = 0;
    }
}

// Where a click finds him: his bound, or, for a thief written without one, his picture.
bool cGrinch::Covers(int px, int py) {
    if (bound.boundXS > 0 || bound.boundYS > 0)
        return boundContainsPoint(bound, {px, py});
    const CSprite* picture = CurrentAnim().sprite;
    if (!picture)
        return false;
    // The position counts as the picture's centre, edges included: a picture 40 pixels wide
    // accepts clicks up to 20 pixels to either side.
    return std::abs(px - roundToInt(x)) <= picture->Width() / 2 &&
           std::abs(py - roundToInt(y)) <= picture->Height() / 2;
}

bool cGrinch::HitTest(int px, int py, float* distance) {
    if (!walking || !Covers(px, py))
        return false;
    if (distance)
        *distance = float(intDistance({roundToInt(x), roundToInt(y)}, {px, py}));
    return true;
}

void cGrinch::OnLevelWon() { levelWon = true; }

bool cGrinch::OnMouseDown(int px, int py, bool picked) { return picked && Chase(px, py); }

bool cGrinch::Chase(int px, int py) {
    if (!walking || !Covers(px, py))
        return false;
    // The sound is placed by x, so it must start before GoHome moves x to the home point.
    playSoundAtX(x, "GrinchChased");
    GoHome();
    // Without a host the chase still succeeds, only no points are given.
    if (cPlayHost* host = playHost())
        host->gameAddScore(balance.iScoreForGrinch);
    return true;
}

} // namespace Game
