#include "app/autoplay.h"

#include "app/app_state.h"
#include "files/ini.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/level.h"
#include "game/names.h"
#include "game/object_list.h"
#include "game/play_host.h"
#include "game/sledge.h"
#include "platform/input_script.h"
#include "screens/screen_flow.h"
#include "ui/UIWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace autoplay {

using namespace Game;

namespace {

// Steps an elf is left alone after a stroke, unless its alarm sounds: its new way needs a
// moment before the forecasts show what it does.
constexpr long kStrokeRestSteps = 40;
// Detours are tried through the places of a grid this many pixels apart.
constexpr int kDetourSpacing = 96;
// Samples of a forecast (5 steps each) within which a coming conflict is urgent.
constexpr int kUrgentSamples = 40;
// Steps the game runs on after the level is decided, so that the end can be seen.
constexpr long kLingerSteps = 80;
// The novice: steps (1.2 s) between seeing that an elf needs a stroke and drawing it, the
// elves it keeps on its paths at most, and how far its strokes stray, in pixels.
constexpr long kNoviceReactionSteps = 48;
constexpr int kNoviceMaxPaths = 2;
constexpr int kNoviceWobble = 3;

int cornerRadius(const cDwarf& elf) {
    return elf.bound.isCircle ? elf.bound.boundXS : std::max(elf.bound.boundXS, elf.bound.boundYS);
}

float stepPixels(const cDwarf& elf) { return elf.speed * elf.timeScale * gameTimeFactor * elf.speedFactor; }

// The way ahead of an elf's path, in pixels.
int pathAhead(const cDwarf& elf) {
    return pathLength(elf.path, elf.path.segment, elf.path.t, elf.path.Count() - 1, 1.0f);
}

bool canBeLed(const cDwarf& elf, int width, int height) {
    const int x = roundToInt(elf.x), y = roundToInt(elf.y);
    // On its last stretch into the sledge an elf is as good as there.
    if (elf.intoSledge && (elf.path.finished || pathAhead(elf) < 80))
        return false;
    return elf.state == DWARF_WALKING && !elf.emerging && !elf.grabbed && elf.Has(OBJ_COLLIDES) && x >= 1 && y >= 1 &&
           x < width - 1 && y < height - 1;
}

// An elf whose path has ended in the sledge's door hands its gifts over at the next step:
// it does not walk freely, however its path looks.
bool walksFreely(const cDwarf& elf) { return !elf.intoSledge && (elf.path.finished || elf.path.Count() < 2); }

// The first `length` pixels of a polyline.
std::vector<sPoint> cutWay(const std::vector<sPoint>& way, float length) {
    std::vector<sPoint> out;
    if (way.empty())
        return out;
    out.push_back(way[0]);
    float walked = 0;
    for (size_t i = 1; i < way.size(); ++i) {
        const float d = float(intDistance(way[i - 1], way[i]));
        if (walked + d > length) {
            const float f = (length - walked) / d;
            out.push_back({way[i - 1].x + roundToInt(f * float(way[i].x - way[i - 1].x)),
                           way[i - 1].y + roundToInt(f * float(way[i].y - way[i - 1].y))});
            return out;
        }
        walked += d;
        out.push_back(way[i]);
    }
    return out;
}

plat::Msg mouseMessage(uint32_t id, uint32_t buttons, sPoint at) {
    return plat::Msg{id, buttons, plat::packPosition(at.x, at.y)};
}

} // namespace

int cAutoPlayer::StrokeLengthMax() { return std::max(balance.iPathLenMax - kStrokeShortOfLimit, 100); }

bool cAutoPlayer::Prepare(cObjectList& objects, int width, int height) {
    cSledge* sledge = nullptr;
    const cDwarf* someElf = nullptr;
    for (cObject* o : objects.Items()) {
        if (!sledge && sameNoCase(o->type, "sledge"))
            sledge = dynamic_cast<cSledge*>(o);
        if (!someElf && sameNoCase(o->type, "dwarf"))
            someElf = dynamic_cast<const cDwarf*>(o);
    }
    if (!sledge)
        return false;
    const bool newLevel = sledge != sledge_ || width != width_ || height != height_;
    if (newLevel) {
        sledge_ = sledge;
        width_ = width;
        height_ = height;
        mapRadius_ = -1;
        outcome_ = PLAYING;
        tally_ = sTally{};
        lastStroke_.clear();
        led_.clear();
    }
    if (someElf &&
        (cornerRadius(*someElf) != mapRadius_ || someElf->boundX != mapOffsetX_ || someElf->boundY != mapOffsetY_)) {
        map_.Build(objects, *someElf, width, height, keepOff_);
        mapRadius_ = cornerRadius(*someElf);
        mapOffsetX_ = someElf->boundX;
        mapOffsetY_ = someElf->boundY;
        door_ = doorWay(*sledge_, map_);
        toDoor_ = door_.valid ? map_.DistancesTo(door_.stage) : std::vector<float>{};
    }
    return true;
}

std::vector<sPoint> cAutoPlayer::ChooseWay(cDwarf& elf, const std::vector<cDwarf*>& elves, float* closest) {
    *closest = 1e9f;
    if (!door_.valid || toDoor_.empty())
        return {};
    const sPoint from{roundToInt(elf.x), roundToInt(elf.y)};
    std::vector<std::vector<sPoint>> candidates;
    if (map_.DistanceAt(toDoor_, from) >= 0)
        candidates.push_back(map_.WayDown(toDoor_, from));
    if (candidates.empty())
        return {}; // walled in: no way to the door from here
    const std::vector<float> fromElf = map_.DistancesTo(from);
    for (sPoint via : map_.DetourPoints(toDoor_, kDetourSpacing)) {
        if (map_.DistanceAt(fromElf, via) < 0)
            continue;
        std::vector<sPoint> out = map_.WayDown(fromElf, via);
        std::reverse(out.begin(), out.end());
        const std::vector<sPoint> on = map_.WayDown(toDoor_, via);
        if (out.empty() || on.empty())
            continue;
        out.front() = from;
        out.insert(out.end(), on.begin() + 1, on.end());
        candidates.push_back(std::move(out));
    }
    const float step = stepPixels(elf);
    std::vector<sPoint> best;
    float bestCost = 1e30f, bestClosest = 0;
    for (std::vector<sPoint>& way : candidates) {
        way.back() = door_.stage;
        const float length = wayLength(way);
        if (length > float(StrokeLengthMax()) && &way != &candidates.front())
            continue;
        std::vector<sPoint> walked = way;
        walked.push_back(door_.approach);
        walked.push_back(door_.entry);
        const sForecast mine = forecastWay(walked, step);
        float nearest = 1e9f;
        for (cDwarf* other : elves)
            if (other != &elf)
                nearest = std::min(nearest, closestApproach(mine, forecasts_[other], kSafe).closest);
        // A way that keeps clear is judged by its length; the others by how near they come.
        const float cost = nearest >= kSafe ? length : 1e6f - nearest * 1000.0f + length;
        if (cost < bestCost) {
            bestCost = cost;
            best = way;
            bestClosest = nearest;
        }
    }
    best.push_back(door_.target);
    *closest = bestClosest;
    return best;
}

bool cAutoPlayer::PressIsSafe(sPoint press, const cDwarf& self, const std::vector<cDwarf*>& elves) const {
    for (const sRect& r : keepOff_)
        if (r.Contains(press, 4))
            return false;
    for (const cDwarf* other : elves) {
        if (other == &self)
            continue;
        // Another elf under the press would be picked instead.
        if (std::abs(press.x - roundToInt(other->x)) <= other->mouseBoundXS + 2 &&
            std::abs(press.y - roundToInt(other->y)) <= other->mouseBoundYS + 2)
            return false;
        // A press near the open end of another elf's path goes on drawing that path.
        if (!other->path.finished && other->path.Count() > 0 && !other->intoSledge) {
            const sPoint end = pathLastNode(other->path);
            if (std::abs(press.x - end.x) < 48 && std::abs(press.y - end.y) < 48)
                return false;
        }
    }
    return true;
}

int cAutoPlayer::ElvesOnPaths(const std::vector<cDwarf*>& elves) const {
    int n = 0;
    for (const cDwarf* elf : elves)
        n += elf->Has(OBJ_COLLIDES) && led_.count(elf) && !walksFreely(*elf);
    return n;
}

sPoint cAutoPlayer::Wobble(sPoint p) {
    auto next = [this] {
        wobbleSeed_ = wobbleSeed_ * 1103515245u + 12345u;
        return int((wobbleSeed_ >> 16) % unsigned(2 * kNoviceWobble + 1)) - kNoviceWobble;
    };
    const int dx = next();
    return {p.x + dx, p.y + next()};
}

void cAutoPlayer::CountHidden(const cObjectList& objects, const std::vector<sRect>& panels) {
    for (const cObject* o : objects.Items()) {
        if (!sameNoCase(o->type, "dwarf"))
            continue;
        const sBound& b = o->bound;
        const int r = b.isCircle ? b.boundXS : std::max(b.boundXS, b.boundYS);
        for (const sRect& panel : panels) {
            // The nearest point of the panel to the bound's centre lies inside the bound.
            const int nx = std::clamp(b.centre.x, panel.x, panel.x + panel.w);
            const int ny = std::clamp(b.centre.y, panel.y, panel.y + panel.h);
            const int dx = nx - b.centre.x, dy = ny - b.centre.y;
            if (dx * dx + dy * dy < r * r) {
                ++tally_.hudFrames;
                return;
            }
        }
    }
}

std::vector<plat::Msg> cAutoPlayer::Stroke(sPoint press, const std::vector<sPoint>& way) {
    std::vector<plat::Msg> msgs;
    auto inside = [&](sPoint p) { return sPoint{std::clamp(p.x, 0, width_ - 1), std::clamp(p.y, 0, height_ - 1)}; };
    msgs.push_back(mouseMessage(plat::MSG_MOUSEMOVE, 0, inside(press)));
    msgs.push_back(mouseMessage(plat::MSG_LBUTTONDOWN, plat::MK_LBUTTON, inside(press)));
    // The last leg, from the stage before the door into the sledge, is one move, so the
    // game sees it cross the door.
    std::vector<sPoint> body(way.begin(), way.end() - (way.size() > 1 ? 1 : 0));
    body.front() = press;
    std::vector<sPoint> points =
        strokePoints(body, 2 * balance.iDistanceToAddNodeMin + 8, balance.iDistanceToAddNodeMin);
    if (way.size() > 1)
        points.push_back(way.back());
    sPoint last = press;
    for (sPoint p : points) {
        last = inside(skill_ == NOVICE ? Wobble(p) : p);
        msgs.push_back(mouseMessage(plat::MSG_MOUSEMOVE, plat::MK_LBUTTON, last));
    }
    msgs.push_back(mouseMessage(plat::MSG_LBUTTONUP, 0, last));
    return msgs;
}

std::vector<plat::Msg> cAutoPlayer::Think(cObjectList& objects, int width, int height, long step) {
    if (!Prepare(objects, width, height))
        return {};
    std::vector<cDwarf*> elves;
    for (cObject* o : objects.Items())
        if (sameNoCase(o->type, "dwarf"))
            if (auto* elf = dynamic_cast<cDwarf*>(o))
                elves.push_back(elf);

    // The outcome, as the objects show it: the sledge leaves once the goal is reached; an
    // elf is stunned (and the others stop) when two have collided.
    if (outcome_ == PLAYING) {
        for (const cDwarf* elf : elves)
            if (elf->state == DWARF_STUNNED || elf->state == DWARF_GAME_OVER)
                outcome_ = LOST;
        if (outcome_ == PLAYING && sledge_->state >= SLEDGE_LEAVING)
            outcome_ = WON;
    }
    if (outcome_ != PLAYING)
        return {};

    // Forget the elves that are gone; measure how near the elves in play are.
    std::set<const cDwarf*> present(elves.begin(), elves.end());
    for (auto it = lastStroke_.begin(); it != lastStroke_.end();)
        it = present.count(it->first) ? std::next(it) : lastStroke_.erase(it);
    for (auto it = led_.begin(); it != led_.end();)
        it = present.count(*it) ? std::next(it) : led_.erase(it);
    for (auto it = needSince_.begin(); it != needSince_.end();)
        it = present.count(it->first) ? std::next(it) : needSince_.erase(it);
    forecasts_.clear();
    for (size_t i = 0; i < elves.size(); ++i) {
        forecasts_[elves[i]] = forecastElf(*elves[i], width, height);
        for (size_t j = i + 1; j < elves.size(); ++j)
            if (elves[i]->Has(OBJ_COLLIDES) && elves[j]->Has(OBJ_COLLIDES))
                tally_.closest = std::min(tally_.closest,
                                          float(positionDistance(elves[i]->x, elves[i]->y, elves[j]->x, elves[j]->y)));
    }

    // Which elf needs a stroke most: a coming conflict that is close in time, then an elf
    // walking freely, then a conflict further ahead, then a path to finish.
    cDwarf* chosen = nullptr;
    bool extend = false;
    int bestRank = 1 << 30;
    for (cDwarf* elf : elves) {
        if (!canBeLed(*elf, width, height))
            continue;
        auto last = lastStroke_.find(elf);
        const bool resting = last != lastStroke_.end() && step - last->second < kStrokeRestSteps;
        int firstNear = -1;
        for (cDwarf* other : elves) {
            if (other == elf)
                continue;
            const sApproach a = closestApproach(forecasts_[elf], forecasts_[other], kConflict);
            if (a.firstNear >= 0 && (firstNear < 0 || a.firstNear < firstNear))
                firstNear = a.firstNear;
        }
        int rank = 1 << 30;
        bool wantsExtension = false;
        const bool blocked = !walksFreely(*elf) && !elf->intoSledge && !elf->extendable;
        if (walksFreely(*elf) || (blocked && !resting))
            rank = 1000 + (firstNear >= 0 ? firstNear : 0);
        else if (firstNear >= 0 && (!resting || elf->alarmed))
            rank = firstNear < kUrgentSamples ? firstNear : 2000 + firstNear;
        else if (!elf->intoSledge && elf->extendable && pathAhead(*elf) < 300 && !resting) {
            rank = 5000;
            wantsExtension = true;
        }
        if (skill_ == NOVICE) {
            // It sees what an elf needs a moment late, and keeps only two elves on paths.
            if (rank == 1 << 30) {
                needSince_.erase(elf);
                continue;
            }
            const long since = needSince_.emplace(elf, step).first->second;
            if (step - since < kNoviceReactionSteps || (!led_.count(elf) && ElvesOnPaths(elves) >= kNoviceMaxPaths))
                continue;
        }
        if (rank < bestRank) {
            bestRank = rank;
            chosen = elf;
            extend = wantsExtension;
        }
    }
    // A frozen elf stands in the others' way (often at the door, where they bump into it
    // and lose their paths): three clicks break its ice, before anything else.
    for (cDwarf* elf : elves) {
        const sPoint at{roundToInt(elf->x), roundToInt(elf->y)};
        if (elf->state == DWARF_FROZEN && at.x >= 0 && at.y >= 0 && at.x < width && at.y < height &&
            PressIsSafe(at, *elf, elves)) {
            ++tally_.thawClicks;
            return {mouseMessage(plat::MSG_MOUSEMOVE, 0, at), mouseMessage(plat::MSG_LBUTTONDOWN, plat::MK_LBUTTON, at),
                    mouseMessage(plat::MSG_LBUTTONUP, 0, at)};
        }
    }
    if (!chosen)
        return {};

    cDwarf& elf = *chosen;
    float closest = 0;
    sPoint press{roundToInt(elf.x), roundToInt(elf.y)};
    std::vector<sPoint> way;
    if (extend) {
        // Go on from the end of the path: a press there (not on the elf) resumes drawing.
        press = pathLastNode(elf.path);
        if (map_.DistanceAt(toDoor_, press) < 0)
            return {};
        way = map_.WayDown(toDoor_, press);
        way.back() = door_.stage;
        way.push_back(door_.target);
    } else {
        way = ChooseWay(elf, elves, &closest);
        // A way back into trouble is no correction: an elf already on its way keeps it.
        if (!walksFreely(elf) && elf.extendable && closest < kConflict)
            way.clear();
    }
    lastStroke_[&elf] = step;
    needSince_.erase(&elf);
    if (way.size() < 2 || !PressIsSafe(press, elf, elves))
        return {};
    if (wayLength(way) > float(StrokeLengthMax()))
        way = cutWay(way, float(StrokeLengthMax()));
    ++tally_.paths;
    if (led_.count(&elf) && !extend)
        ++tally_.corrections;
    led_.insert(&elf);
    return Stroke(press, way);
}

// --- the shell's hooks -----------------------------------------------------------------

namespace {

// Steps between two clicks on a window that asks for one (a hint dialog over the level,
// which takes a click only after a while; the buttons of the screens between levels).
constexpr long kClickSteps = 20;

// The buttons that lead on from one screen to the next, in the order they are tried: the
// results after a win and after a loss (the level again), the room, the level map, the
// main menu.
constexpr const char* kWayOnButtons[] = {"Next", "Restart", "Continue", "Play", "Start"};

struct sSession {
    bool active = false;
    sAutoplaySettings settings;
    cAutoPlayer player;
    const cPlayHost* host = nullptr; // the level being played, or none
    int level = 0;
    long levelStart = 0, limitSteps = 0;
    long decidedAt = -1; // step at which the level being played was decided
    long lastClick = -kClickSteps;
    bool closed = false;
    int levelsWon = 0, levelsLost = 0;
} g_session;

// Every message goes into the window's queue and, when the run is recorded (--record), into
// the recording as the script line that makes it again, so the recording replays the
// autoplayed run without the autoplayer.
void post(const plat::Msg& m) {
    plat::postMessage(m);
    plat::inputRecordMessage(m);
}

// The screen on top: the root window's selected child.
UIWnd* topScreen() {
    UIWnd* root = app().root;
    return root ? root->SelectedChild() : nullptr;
}

// The play screen's buttons, where no stroke may press or let go.
std::vector<sRect> screenButtons(const UIWnd& screen) {
    std::vector<sRect> rects;
    for (const char* name : {"Pause", "SpeedX2", "SpeedNormal"})
        if (const UIWnd* button = screen.FindChild(name))
            rects.push_back({button->x, button->y, button->xs, button->ys});
    return rects;
}

// The panels of the level display: every shown control along the top of the play screen.
std::vector<sRect> hudPanels(const UIWnd& screen) {
    std::vector<sRect> rects;
    for (const char* name : {"Pause", "SpeedX2", "SpeedNormal", "Gifts", "GiftsNum", "Scores", "ScoresNum", "Secrets",
                             "SecretsNum", "Level", "LevelNum"})
        if (const UIWnd* panel = screen.FindChild(name))
            if (!panel->IsHidden())
                rects.push_back({panel->x, panel->y, panel->xs, panel->ys});
    return rects;
}

// The first shown, usable window of the name in the tree under w.
const UIWnd* findShown(const UIWnd* w, const char* name) {
    if (!w || w->IsHidden())
        return nullptr;
    if (sameNoCase(w->name, name) && w->state != UI_IGNORE)
        return w;
    for (int i = 0; i < w->ChildCount(); ++i)
        if (const UIWnd* found = findShown(w->Child(i), name))
            return found;
    return nullptr;
}

void click(sPoint at) {
    post(mouseMessage(plat::MSG_MOUSEMOVE, 0, at));
    post(mouseMessage(plat::MSG_LBUTTONDOWN, plat::MK_LBUTTON, at));
    post(mouseMessage(plat::MSG_LBUTTONUP, 0, at));
}

// Between levels: the button that leads on, or the middle of the screen (the title card
// and the comics take any click).
void clickWayOn(long stepsRun) {
    sSession& s = g_session;
    if (stepsRun - s.lastClick < kClickSteps)
        return;
    s.lastClick = stepsRun;
    const UIWnd* root = app().root;
    for (const char* name : kWayOnButtons)
        if (const UIWnd* button = findShown(root, name)) {
            click({button->x + button->xs / 2, button->y + button->ys / 2});
            return;
        }
    if (root)
        click({root->x + root->xs / 2, root->y + root->ys / 2});
}

const char* outcomeName(eOutcome o) { return o == WON ? "won" : o == LOST ? "lost" : "lost (time is up)"; }

void report(eOutcome outcome, long stepsRun) {
    const sSession& s = g_session;
    const sTally& t = s.player.Tally();
    char line[200];
    std::snprintf(line, sizeof line,
                  "autoplay: level %d %s after %.1f s; closest approach %d px; corrections %d; paths %d; "
                  "under the level display %d frames\n",
                  s.level, outcomeName(outcome), double(stepsRun - s.levelStart) / 40.0,
                  t.closest < 1e8f ? int(t.closest) : -1, t.corrections, t.paths, t.hudFrames);
    std::fputs(line, stdout);
    std::fflush(stdout);
    if (s.settings.reportFile.empty())
        return;
    if (std::FILE* f = std::fopen(s.settings.reportFile.c_str(), "a")) {
        std::fputs(line, f);
        std::fclose(f);
    } else {
        std::fprintf(stderr, "autoplay: the report cannot be written to %s\n", s.settings.reportFile.c_str());
    }
}

// A new level on the play screen: a fresh player, the level's time limit from now.
void beginLevel(const cPlayHost* host, long stepsRun) {
    sSession& s = g_session;
    s.player = cAutoPlayer{};
    s.player.SetSkill(s.settings.skill);
    s.host = host;
    s.level = s.settings.level > 0 ? s.settings.level : currentLevel();
    s.levelStart = stepsRun;
    s.decidedAt = -1;
    int seconds = s.settings.timeLimitSeconds;
    if (seconds <= 0)
        seconds = autoplayTimeLimitSeconds(iniGetInt(levelFileName(s.level), "Goals", "gifts", 0));
    s.limitSteps = long(seconds) * 40;
}

void closeWindow() {
    g_session.closed = true;
    post(plat::Msg{plat::MSG_CLOSE, 0, 0});
}

} // namespace

int autoplayTimeLimitSeconds(int giftGoal) { return 60 + 30 * std::max(giftGoal, 0); }

void autoplayBegin(const sAutoplaySettings& settings) {
    g_session = sSession{};
    g_session.active = true;
    g_session.settings = settings;
}

void autoplayFrame(long stepsRun) {
    sSession& s = g_session;
    if (!s.active || s.closed)
        return;
    cPlayHost* host = playHost();
    if (host != s.host) {
        if (host)
            beginLevel(host, stepsRun);
        else
            s.host = nullptr;
    }
    const bool oneLevel = s.settings.level > 0;
    if (host && s.decidedAt < 0) {
        UIWnd* screen = topScreen();
        if (screen && screen->FindChild("Hint")) {
            // The hint over the level: read, and clicked away once it lets itself be.
            if (stepsRun - s.lastClick >= kClickSteps) {
                s.lastClick = stepsRun;
                click({host->ClientWidth() / 2, host->ClientHeight() / 2});
            }
            return;
        }
        if (screen) {
            s.player.SetKeepOff(screenButtons(*screen));
            s.player.CountHidden(host->Objects(), hudPanels(*screen));
        }
        for (const plat::Msg& m : s.player.Think(host->Objects(), host->ClientWidth(), host->ClientHeight(), stepsRun))
            post(m);
        eOutcome outcome = s.player.Outcome();
        const bool outOfTime = outcome == PLAYING && stepsRun - s.levelStart >= s.limitSteps;
        if (outcome == PLAYING && !outOfTime)
            return;
        s.decidedAt = stepsRun;
        s.levelsWon += outcome == WON;
        s.levelsLost += outcome != WON;
        report(outcome, stepsRun);
        // A level that never ends cannot be left through its results: the run ends.
        if (outOfTime)
            closeWindow();
        return;
    }
    if (oneLevel) {
        // The end of the level stays on screen a moment, then the game closes.
        if (s.decidedAt >= 0 && stepsRun - s.decidedAt >= kLingerSteps)
            closeWindow();
        return;
    }
    clickWayOn(stepsRun);
}

int autoplayExitCode() { return g_session.levelsWon > 0 && g_session.levelsLost == 0 ? 0 : 1; }

} // namespace autoplay
