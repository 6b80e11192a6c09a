#pragma once
// The names the game's code asks for by itself: the one list the data checker holds the
// data set against. See expected.cpp for the list and the rule that decides what of it is
// required.
#include <string>
#include <vector>

namespace datacheck {

// A part of the game whose content ships together.
enum class Feature {
    Shell,     // game.ini
    Cursor,    // the game cursor
    Sounds,    // sound effects and their script
    Music,     // music and its script
    Balance,   // balance numbers and test switches
    Elves,     // elves, their overlays and dwarfs.ini
    Bonuses,   // bonuses, bonuses.ini
    Effects,   // the effect catalogue
    Levels,    // the level files
    LevelPlay, // the level play screen and its HUD
    Logo,      // logo screen
    Loading,   // loading screen
    MainMenu,  // main menu
    Options,   // options pop-up
    LevelMap,  // level map
    Packs,     // the level packs screen
    Results,   // level results
    Room,      // room
    Dialog,    // yes/no dialog
    GameMenu,  // in-game menu
    Hints,     // hint dialog and pages
    Players,   // player list and name entry
    Comics,    // intro and final comics
};

struct sFeature {
    Feature feature;
    const char* name; // as findings name it
    bool built;       // its content ships now: its entries are required
};

// What an entry asks of the data set.
enum class Need {
    File,       // names: data files that must exist
    Animation,  // names: ids in the animation catalogue
    Sound,      // names: entries of the sound scripts (music.ini or sounds.ini)
    Effect,     // names: sections of the effect catalogue
    Section,    // file: a layout or data file; names: its sections (the file must exist)
    Key,        // file, section: keys that must be present with a value
    NonZero,    // file, section: keys that must hold a number other than 0
    Glyphs,     // file, names: sections whose font must draw every character of `chars`
    ObjectType, // names: object types of level files the game knows (always in force)
};

struct sExpected {
    Feature feature;
    Need need;
    const char* file;    // the data file the names live in (null where the kind says)
    const char* section; // Key, NonZero: the section
    const char* names;   // blank-separated; "Name1..3" stands for Name1 Name2 Name3
    const char* chars;   // Glyphs: the characters the code formats into the text
};

const std::vector<sFeature>& features();
const std::vector<sExpected>& expectedNames();
const sFeature& featureInfo(Feature f);

// The names of an entry with every "Name<a>..<b>" range written out.
std::vector<std::string> expandNames(const char* names);

} // namespace datacheck
