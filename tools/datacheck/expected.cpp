// The names the game's code asks for by itself, in one table.
//
// The rule. Every entry belongs to a feature of the game (a screen, the elves, the sound
// effects...). A feature marked built ships its content now: each of its entries is
// required, and a missing file, section, key, animation, sound or effect is a finding. The
// entries of a feature not yet built are not required. Whatever the data itself names (a
// picture of a control, the sound of an elf, the animation of a level object, a font) is
// checked whether or not its feature is built, because the game follows every name it
// finds. When a feature's content lands, the change that adds it sets `built` below, and
// a feature that grows new names adds them here in the same change.
//
// Object types are the one exception: they are the vocabulary of level files and always in
// force. The game makes a plain scenery object of any type it does not know, so a
// misspelt "sledge" silently becomes scenery; the data set therefore writes "back" for a
// level's background and "scenery" for its other plain objects, and any other unknown type
// is a finding.
#include "expected.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace datacheck {

const std::vector<sFeature>& features() {
    static const std::vector<sFeature> list = {
        {Feature::Shell, "the program settings", true},
        {Feature::Cursor, "the game cursor", true},
        {Feature::Sounds, "the sound effects", true},
        {Feature::Music, "the music", true},
        {Feature::Balance, "the balance numbers", false},
        {Feature::Elves, "the elves", true},
        {Feature::Bonuses, "the bonuses", true},
        {Feature::Effects, "the effects", true},
        {Feature::Levels, "the levels", false},
        {Feature::LevelPlay, "the level play screen", false},
        {Feature::Logo, "the logo screen", false},
        {Feature::Loading, "the loading screen", false},
        {Feature::MainMenu, "the main menu", false},
        {Feature::Options, "the options", false},
        {Feature::LevelMap, "the level map", false},
        {Feature::Packs, "the level packs", false},
        {Feature::Results, "the level results", false},
        {Feature::Room, "the room", false},
        {Feature::Dialog, "the yes/no dialog", false},
        {Feature::GameMenu, "the in-game menu", false},
        {Feature::Hints, "the hints", false},
        {Feature::Players, "the player screens", false},
        {Feature::Comics, "the comics", false},
    };
    return list;
}

namespace {

constexpr const char* kDigits = "0123456789";
constexpr const char* kFraction = "0123456789/";
constexpr const char* kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!-";

using F = Feature;
using N = Need;

} // namespace

const std::vector<sExpected>& expectedNames() {
    static const std::vector<sExpected> list = {
        // --- program settings -----------------------------------------------------------
        {F::Shell, N::File, nullptr, nullptr, "game.ini", nullptr},
        {F::Shell, N::Key, "game.ini", "main", "name", nullptr},
        {F::Shell, N::NonZero, "game.ini", "main", "xs ys", nullptr},

        // --- animations the code names --------------------------------------------------
        {F::Cursor, N::File, nullptr, nullptr, "data/animations.xml", nullptr},
        {F::Cursor, N::Animation, nullptr, nullptr, "Cursor_Normal Cursor_Path", nullptr},
        {F::Elves, N::Animation, nullptr, nullptr, "Dwarf_Frozen1..3 Dwarf_Glow BonusBar_Empty", nullptr},
        {F::Bonuses, N::Animation, nullptr, nullptr, "Bonus_Flares", nullptr},
        {F::LevelPlay, N::Animation, nullptr, nullptr, "HintArrow", nullptr},

        // --- sounds and music the code plays --------------------------------------------
        {F::Sounds, N::NonZero, "data/snd/sounds.ini", "main",
         "maxvolume pan_factor defaultSoundVolume defaultMusicVolume", nullptr},
        {F::Sounds, N::Sound, "data/snd/sounds.ini", nullptr,
         "ambient1..3 alarm ambient_room room_item_appear sledge_appear0 elf_on_finger path_break "
         "PathInSledge DwarfRotateAfterHit SledgeHit GiftInSledge DwarfHit earthquake LevelUp "
         "deer_flight BonusAppear BonusPick bonus_slow_time bonus_slow_time_stop bonus_freezex_start "
         "bonus_no_elves bonus_freeze1_start bonus_freeze1_on bonus_freezex_on bonus_freeze_hit "
         "bonus_freeze_dec bonus_freeze1_off SecretFound GrinchChased scroll_open stamp_start stamp_stop "
         "stamp_stop_win snow_start",
         nullptr},
        {F::Music, N::NonZero, "data/snd/music.ini", "main", "maxvolume", nullptr},
        {F::Music, N::Sound, "data/snd/music.ini", nullptr, "menu gameplay", nullptr},

        // --- balance numbers and test switches --------------------------------------------
        {F::Balance, N::Key, "data/balance.ini", "Main",
         "iPathLenMax tBonusFastMovePeriod tBonusInvisiblePeriod tFirstHintDialogTimeout "
         "tBonusNoDwarfsPeriod iScoreForSecret tBonusFreezePeriod fBonusFastMoveFactor iPathBoundYS "
         "iPathBoundXS iScoreForGift iDwarfHitValidSoundProbability tBonusSlowTimePeriod fDwarfPeriodMin "
         "tBonusFreezeSinglePeriod iDwarfHitInvalidSoundProbability iScoreForGrinch iProximityAlarm "
         "iScoreForLevel iDwarfStepDelta iDistanceToAddNodeMin iScoreForBonus fBonusSlowTimeFactor "
         "iDistanceFromSledgeToFinalTurn fBonusSloveMoveFactor tBonusSlowMovePeriod",
         nullptr},
        {F::Balance, N::NonZero, "data/balance.ini", "Main", "iPathLenMax", nullptr},
        {F::Balance, N::Key, "data/test.ini", "main",
         "Game_Grid Game_Snow Game_Show_Bonus_Places Game_Show_Bound Game_Kill_Dwarf Game_Freeze_Sources "
         "Game_NoGameOver Game_Show_Path Game_Show_Sources Game_Show_Version Game_Tutorial_Off "
         "Game_DwarfDebug Game_Test_Level Game_Slow Game_Test_Room",
         nullptr},

        // --- elves, bonuses, levels --------------------------------------------------------
        {F::Elves, N::File, nullptr, nullptr, "data/dwarfs/dwarfs.ini", nullptr},
        {F::Bonuses, N::Section, "data/bonus/bonuses.ini", nullptr,
         "BonusInvisible BonusSlowMove BonusSlowTime BonusFreeze BonusNoDwarfs BonusFreezeSingle "
         "BonusFastMove BonusRandom BonusScore",
         nullptr},
        {F::Levels, N::File, nullptr, nullptr, "data/maps/map1..30.ini", nullptr},
        {F::Levels, N::ObjectType, nullptr, nullptr,
         "source sledge deers bonus bonusPlace secret grinch house tree barrier back scenery", nullptr},
        {F::Elves, N::ObjectType, nullptr, nullptr, "dwarf", nullptr},

        // --- effects ---------------------------------------------------------------------------
        {F::Effects, N::Effect, "data/fx/effects.ini", nullptr,
         "Heel DestPoint Cross BonusAppear FootPrint Path Danger Confusion SecretFound Gift "
         "SecretFoundStar SecretFoundStarTrail SledgeDisappear SledgeFly RoomItemAppear snow LoseWave "
         "RocketDeer HouseAppear snowManager",
         nullptr},

        // --- screens ---------------------------------------------------------------------------
        {F::LevelPlay, N::Section, "data/menu/interface.ini", nullptr,
         "Main Pause SpeedX2 SpeedNormal Gifts Scores Secrets Level GiftsNum ScoresNum SecretsNum LevelNum Deer",
         nullptr},
        {F::LevelPlay, N::Key, "data/menu/interface.ini", "Deer", "animation startX startY finishX finishY period",
         nullptr},
        {F::LevelPlay, N::Glyphs, "data/menu/interface.ini", nullptr, "GiftsNum SecretsNum", kFraction},
        {F::LevelPlay, N::Glyphs, "data/menu/interface.ini", nullptr, "ScoresNum LevelNum", kDigits},

        {F::Logo, N::File, nullptr, nullptr, "data/logo/logo.ini", nullptr},

        {F::Loading, N::Section, "data/menu/loading.ini", nullptr, "Main Bar Back", nullptr},

        {F::MainMenu, N::Section, "data/menu/main.ini", nullptr,
         "Main Back Start Room Options Exit ScoresStr ScoresNum Version Logo", nullptr},
        {F::MainMenu, N::Glyphs, "data/menu/main.ini", nullptr, "ScoresNum", kDigits},
        {F::MainMenu, N::Key, "data/version.ini", "Main", "version", nullptr},

        {F::Options, N::Section, "data/menu/options.ini", nullptr,
         "Main Back Frame Logo OptionsMenu MusicStrGlow MusicStr MusicPad SoundStr SoundPad Sound Music", nullptr},

        {F::LevelMap, N::Section, "data/menu/map.ini", nullptr,
         "Main Menu Play Room Level LevelNum SnowFlake GoldenPoint BluePoint Point1..30 Back", nullptr},
        {F::LevelMap, N::Glyphs, "data/menu/map.ini", nullptr, "LevelNum", kDigits},
        {F::Packs, N::Section, "data/menu/map.ini", nullptr, "Packs PackName", nullptr},
        {F::Packs, N::Key, "data/menu/map.ini", "PackName", "by", nullptr},
        {F::Packs, N::Section, "data/menu/packs.ini", nullptr,
         "Main Heading Prompt Current Pack1..4 Info1..4 None Previous Next Done Frame Back Map", nullptr},
        {F::Packs, N::Key, "data/menu/packs.ini", "Main", "shipped shippedInfo levels oneLevel by none", nullptr},
        {F::Packs, N::Glyphs, "data/menu/packs.ini", nullptr, "Info1..4", kDigits},

        {F::Results, N::Section, "data/menu/statistics.ini", nullptr,
         "Main TopRoll BottomRoll Stamp Back LevelScoresPad LevelScores LevelScoresNum BonusScoresPad "
         "BonusScores BonusScoresNum SecretsPad Secrets SecretsNum TotalScoresPad TotalScores TotalScoresNum "
         "Statistics Santa PrintWin PrintLose Restart Next Menu",
         nullptr},
        {F::Results, N::Glyphs, "data/menu/statistics.ini", nullptr, "LevelScoresNum BonusScoresNum TotalScoresNum",
         kDigits},
        {F::Results, N::Glyphs, "data/menu/statistics.ini", nullptr, "SecretsNum", kFraction},
        // What ended a lost level, named by the play screen.
        {F::Results, N::Section, "data/menu/statistics.ini", nullptr, "LostBump", nullptr},

        {F::Room, N::Section, "data/menu/room.ini", nullptr, "Main Continue Return Menu Item0..29 Back", nullptr},

        {F::Dialog, N::Section, "data/menu/dialog.ini", nullptr, "Main Exit DialogYes DialogNo Back", nullptr},

        {F::GameMenu, N::Section, "data/menu/game.ini", nullptr,
         "Main Dwarf GameResume GameExit Music Sound MusicOff SoundOff Back", nullptr},

        {F::Hints, N::Section, "data/hints.ini", nullptr, "1..30", nullptr},
        {F::Hints, N::Section, "data/menu/hint.ini", nullptr,
         "Main Content GiftsStr1 GiftsNum GiftsStr2 SecretsStr1 SecretsNum SecretsStr2 Line Line2 Tap Frame", nullptr},
        {F::Hints, N::Glyphs, "data/menu/hint.ini", nullptr, "GiftsNum SecretsNum", kDigits},
        {F::Hints, N::Section, "data/menu/hint31.ini", nullptr, "Main", nullptr},

        {F::Players, N::Section, "data/menu/players.ini", nullptr,
         "Main Player1..9 Create Current SelectPlayer Delete SelectStr Logo Frame Back", nullptr},
        {F::Players, N::Glyphs, "data/menu/players.ini", nullptr, "Player1..9", kNameChars},
        {F::Players, N::Section, "data/menu/playerName.ini", nullptr, "Main EditPlayerOK Str EditPlayer EnterPad Back",
         nullptr},
        {F::Players, N::Glyphs, "data/menu/playerName.ini", nullptr, "EditPlayer", kNameChars},

        {F::Comics, N::Section, "data/menu/comics.ini", nullptr, "Main Back BackWin", nullptr},
    };
    return list;
}

const sFeature& featureInfo(Feature f) {
    for (const sFeature& x : features())
        if (x.feature == f)
            return x;
    return features().front();
}

namespace {

// "Point1..30" -> Point1 ... Point30; "map1..30.ini" -> map1.ini ... map30.ini.
void expandOne(const std::string& word, std::vector<std::string>& out) {
    size_t dots = word.find("..");
    if (dots == std::string::npos || dots == 0 || !std::isdigit((unsigned char)word[dots - 1]) ||
        dots + 2 >= word.size() || !std::isdigit((unsigned char)word[dots + 2])) {
        out.push_back(word);
        return;
    }
    size_t from = dots;
    while (from > 0 && std::isdigit((unsigned char)word[from - 1]))
        --from;
    size_t to = dots + 2;
    while (to < word.size() && std::isdigit((unsigned char)word[to]))
        ++to;
    std::string head = word.substr(0, from), tail = word.substr(to);
    int first = std::atoi(word.c_str() + from), last = std::atoi(word.c_str() + dots + 2);
    for (int i = first; i <= last; ++i)
        out.push_back(head + std::to_string(i) + tail);
}

} // namespace

std::vector<std::string> expandNames(const char* names) {
    std::vector<std::string> out;
    if (!names)
        return out;
    std::string word;
    for (const char* p = names;; ++p) {
        if (*p == ' ' || *p == 0) {
            if (!word.empty())
                expandOne(word, out);
            word.clear();
            if (!*p)
                break;
        } else {
            word += *p;
        }
    }
    return out;
}

} // namespace datacheck
