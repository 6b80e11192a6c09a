#pragma once
// The autoplayer: the game plays itself through the mouse, as a player would. Once a frame
// it looks at the running level through the objects the play screen holds (the elves with
// their positions, headings, states and paths, the sledge and its door, the obstacles),
// picks the elf that needs a path most (one that walks freely, one whose path ends short of
// the sledge, one whose way will bring it too near another elf; a frozen elf gets clicks
// that break its ice), and draws that path with
// mouse messages posted into the window's message queue, shaped exactly as the platform
// layer shapes the messages of a real mouse: a move to the elf, the left button down, moves
// along the way to the sledge's door, the button up. The play screen cannot tell them from
// a player's.
#include "app/autoplay_plan.h"
#include "platform/window.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Game {
class cObjectList;
class cDwarf;
class cSledge;
} // namespace Game

namespace autoplay {

enum eOutcome { PLAYING = 0, WON = 1, LOST = 2 };

// How well it plays. The expert sees everything at once and draws exact strokes. The novice
// plays as a first-time player would: it reacts to what it sees after about 1.2 s, keeps
// at most two elves on paths it has drawn at a time, and its strokes wobble by a few pixels.
enum eSkill { EXPERT = 0, NOVICE = 1 };

// How a level went, for the report.
struct sTally {
    int paths = 0;        // strokes drawn
    int corrections = 0;  // strokes for an elf that had been given a way before
    float closest = 1e9f; // the smallest distance seen between two elves in play, pixels
    int thawClicks = 0;   // clicks on frozen elves
    int hudFrames = 0;    // frames in which an elf's bound lay under a panel of the level display
};

class cAutoPlayer {
public:
    // Pixels two elves' forecasts may come to before one of them is led another way, and
    // the room a new way should leave.
    static constexpr float kConflict = 44;
    static constexpr float kSafe = 64;
    // The longest stroke: the game refuses to lengthen a path whose way ahead is longer
    // than its limit (iPathLenMax); a longer way is drawn in parts, each this much shorter.
    static constexpr int kStrokeShortOfLimit = 100;
    static int StrokeLengthMax();

    // One look at the level, `step` counting the game's update steps: the mouse messages
    // that carry out what is to be done now (none when nothing is).
    std::vector<plat::Msg> Think(Game::cObjectList& objects, int width, int height, long step);
    // Places where no press or release may land: the screen's buttons.
    void SetKeepOff(const std::vector<sRect>& rects) { keepOff_ = rects; }
    void SetSkill(eSkill skill) { skill_ = skill; }
    // Counts the frame when an elf's bound overlaps one of the panels (the level display).
    void CountHidden(const Game::cObjectList& objects, const std::vector<sRect>& panels);
    eOutcome Outcome() const { return outcome_; }
    const sTally& Tally() const { return tally_; }
    // The map built for the level (empty before the first look).
    const cRouteMap& Map() const { return map_; }

    // The way that would be drawn now for the elf, from its position to the sledge's door
    // (ending at the point inside the sledge); empty when there is none. For tests and
    // for the choice below.
    std::vector<sPoint> ChooseWay(Game::cDwarf& elf, const std::vector<Game::cDwarf*>& elves, float* closest);

private:
    bool Prepare(Game::cObjectList& objects, int width, int height);
    std::vector<plat::Msg> Stroke(sPoint press, const std::vector<sPoint>& way);
    // The novice's hand: each point of a stroke off by a few pixels.
    sPoint Wobble(sPoint p);
    // Elves walking a path the player has drawn and not yet in the sledge.
    int ElvesOnPaths(const std::vector<Game::cDwarf*>& elves) const;
    bool PressIsSafe(sPoint press, const Game::cDwarf& self, const std::vector<Game::cDwarf*>& elves) const;

    Game::cSledge* sledge_ = nullptr;
    cRouteMap map_;
    std::vector<sRect> keepOff_;
    int mapRadius_ = -1, mapOffsetX_ = 0, mapOffsetY_ = 0;
    sDoorWay door_;
    std::vector<float> toDoor_;
    int width_ = 0, height_ = 0;
    eOutcome outcome_ = PLAYING;
    sTally tally_;
    std::map<const Game::cDwarf*, long> lastStroke_; // step of the last stroke per elf
    std::set<const Game::cDwarf*> led_;              // elves that have been given a way
    std::map<const Game::cDwarf*, sForecast> forecasts_;
    eSkill skill_ = EXPERT;
    std::map<const Game::cDwarf*, long> needSince_; // novice: step at which an elf was seen to need a stroke
    unsigned wobbleSeed_ = 1;
};

// --- the shell's hooks -----------------------------------------------------------------

struct sAutoplaySettings {
    int level = 0;            // the one level to play; 0: the whole game from the main menu
    int timeLimitSeconds = 0; // game time before a level counts as lost; 0: from its goal
    std::string reportFile;   // non-empty: the report lines are also appended to this file
    eSkill skill = EXPERT;
};
void autoplayBegin(const sAutoplaySettings& settings);
// Once a frame, before the frame's messages are taken: looks at the level and posts the
// mouse messages; once a level is decided (or its time is up) it reports on standard
// output. With one level it then closes the window; for the whole game it clicks on
// through the results, the room and the map to the next level (or the same one again
// after a loss), until the frames run out.
void autoplayFrame(long stepsRun);
// 0 when every level played was won (at least one), 1 otherwise.
int autoplayExitCode();
// The default time limit of a level: a minute, and half a minute per gift of its goal.
int autoplayTimeLimitSeconds(int giftGoal);

} // namespace autoplay
