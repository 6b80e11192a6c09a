#pragma once
// The roster of players, kept in section "Players" of "profgame.ini", and the current
// player's progress.
#include <cstdint>

#include "profile/progress.h"

constexpr int ROSTER_MAX_PLAYERS = 7;
constexpr int ROSTER_NAME = 9; // 8 characters and the terminator
constexpr const char16_t* ROSTER_DEFAULT_NAME = u"Player";

struct PlayerRoster {
    char16_t names[ROSTER_MAX_PLAYERS + 1][ROSTER_NAME] = {};
    int count = 0;
    int32_t current = -1;
    sProgress progress;
};

extern PlayerRoster playerRoster;

// Refuses an empty name, one of 9 or more characters, one the profile files cannot hold
// (see roster.cpp), or a full roster; otherwise appends the name and selects it.
bool rosterAdd(const char16_t* name);
bool rosterAddDefault();
int rosterFind(const char16_t* name);
void rosterSelectByName(const char16_t* name);
void rosterSelect(int index);
void rosterDelete(int index);
void rosterSave();
// Restores the players and the current player written by rosterSave in an earlier run.
// Call once at start, after sound has started, before the roster is first used.
void rosterLoad();
// Whether rosterLoad has run since the last rosterClear: a run that ends before the players
// came back has nothing of its own to save over the stored ones.
bool rosterRestored();
// Empties the roster and resets the progress (start of a run, and tests).
void rosterClear();

// The 8-bit form of a name, as the profile files hold it: the low byte of each character.
void rosterNarrow(const char16_t* name, char* out, int outSize);
