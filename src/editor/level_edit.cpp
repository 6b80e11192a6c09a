#include "editor/level_edit.h"

#include "platform/fs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace Editor {
namespace {

constexpr int kFieldWidth = 1024, kFieldHeight = 768;
constexpr int kKindKeys = 10; // type1 .. type10 and their weights
constexpr int kMaxWaves = 3;
constexpr int kWavePause = 6;
constexpr int kBonusPeriodMin = 25, kBonusPeriodMax = 35;
constexpr int kThiefWaitSpread = 20;
// Within this distance of an edge a way in goes outside that edge.
constexpr int kEdgeReach = 64;

bool is(const std::string& a, const char* b) { return plat::equalsNoCase(a, b); }

const char* const kNewLevelComment = "; A level made in the level editor.";

} // namespace

const char* lookMusic(int look) {
    static const char* const kMusic[LOOK_COUNT] = {"gameplay_village", "gameplay_forest", "gameplay_northpole"};
    return kMusic[look >= 0 && look < LOOK_COUNT ? look : 0];
}

int snapToGrid(int value, int grid) {
    if (grid <= 0)
        return value;
    const int half = grid / 2;
    return value >= 0 ? (value + half) / grid * grid : -((-value + half) / grid * grid);
}

template <class F> bool cLevelEdit::Step(F change) {
    cLevelText before = doc_;
    change();
    CountSecrets();
    if (doc_.SameText(before))
        return false;
    undo_.push_back(std::move(before));
    redo_.clear();
    return true;
}

void cLevelEdit::New(int look) {
    const std::string e = "\n";
    std::string text = std::string(kNewLevelComment) + e + e + "[Goals]" + e + "gifts=5" + e + "secrets=0" + e + e +
                       "[Play]" + e + "firstHint=2" + e + "look=" + lookName(look) + e + "snow=1" + e + e + "[Dwarfs]" +
                       e + "periodMin=10" + e + "periodMax=12" + e + "phase=3" + e + "type1=Elf" + e +
                       "probability1=1" + e + "delay1=0" + e + e + "[Back]" + e + "type=back" + e + "x=512" + e +
                       "y=384" + e + "layer=-10" + e + "anim0=" + lookBackground(look) + e + e + "[HudWall]" + e +
                       "type=barrier" + e + "x=512" + e + "y=56" + e + "isCircle=0" + e + "boundXS=512" + e +
                       "boundYS=56" + e;
    doc_.Parse(text);
    undo_.clear();
    redo_.clear();
    savedText_.clear(); // a new level is a change until it is saved
    shippedLevel_ = 0;
}

bool cLevelEdit::Load(const std::string& text, int level, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (text.find('\0') != std::string::npos)
        return refuse("it is not a text file");
    cLevelText doc(text);
    bool objects = false;
    for (const std::string& section : doc.Sections())
        objects = objects || !doc.Get(section, "type").empty();
    if (!objects)
        return refuse("it holds no level objects (no section with a type)");
    doc_ = doc;
    undo_.clear();
    redo_.clear();
    savedText_ = doc_.Text();
    shippedLevel_ = level;
    return true;
}

std::vector<std::string> cLevelEdit::Objects() const {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen; // the game reads the first section of a name only
    for (const std::string& section : doc_.Sections())
        if (seen.insert(levelFoldedName(section)).second && IsObject(section))
            out.push_back(section);
    return out;
}

bool cLevelEdit::IsObject(const std::string& section) const {
    const std::string type = doc_.Get(section, "type");
    if (type.empty() || is(type, "back") || is(type, "deers"))
        return false;
    // An invisible barrier is a wall of the level or of its house, not a thing to pick up.
    return !(is(type, "barrier") && doc_.Get(section, "anim0").empty());
}

int cLevelEdit::X(const std::string& section) const { return int(std::lround(doc_.GetFloat(section, "x", 0))); }
int cLevelEdit::Y(const std::string& section) const { return int(std::lround(doc_.GetFloat(section, "y", 0))); }

bool cLevelEdit::CanTurn(const std::string& section) const {
    const std::string type = Type(section);
    return is(type, "source") || is(type, "sledge");
}

std::string cLevelEdit::Sledge() const {
    for (const std::string& section : doc_.Sections())
        if (is(doc_.Get(section, "type"), "sledge"))
            return section;
    return "";
}

std::string cLevelEdit::NewSectionName(const std::string& base) const {
    std::string name = base;
    for (int k = 2; doc_.HasSection(name); ++k)
        name = base + std::to_string(k);
    return name;
}

std::vector<std::string> cLevelEdit::Companions(const std::string& section) const {
    std::vector<std::string> out;
    const std::string type = Type(section);
    if (is(type, "sledge")) {
        for (const std::string& s : doc_.Sections())
            if (is(doc_.Get(s, "type"), "deers"))
                out.push_back(s);
    } else if (is(type, "house") && doc_.HasSection(section + "Walls")) {
        out.push_back(section + "Walls");
    }
    return out;
}

void cLevelEdit::MoveBy(const std::string& section, int dx, int dy) {
    doc_.SetInt(section, "x", X(section) + dx);
    doc_.SetInt(section, "y", Y(section) + dy);
}

void cLevelEdit::PlaceSource(const std::string& section, int x, int y) {
    // Outside the nearest edge when the point is near one, pointing straight in; elsewhere
    // it stays where it is put, with its direction.
    const int distances[4] = {x, kFieldWidth - x, y - kHudWall, kFieldHeight - y};
    const int edge = int(std::min_element(distances, distances + 4) - distances);
    if (distances[edge] <= kEdgeReach) {
        static const int kDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        x = edge == 0 ? -kSourceOutside : edge == 1 ? kFieldWidth + kSourceOutside : std::clamp(x, 0, kFieldWidth);
        y = edge == 2   ? kHudWall + 4
            : edge == 3 ? kFieldHeight + kSourceOutside
                        : std::clamp(y, kHudWall + 4, kFieldHeight);
        doc_.SetInt(section, "dir_x", kDirections[edge][0]);
        doc_.SetInt(section, "dir_y", kDirections[edge][1]);
    }
    doc_.SetInt(section, "x", x);
    doc_.SetInt(section, "y", y);
}

void cLevelEdit::FaceSledge(const std::string& sledge, int facing) {
    const sFacing& f = sledgeFacing(facing);
    doc_.SetFloat(sledge, "boundAngle", f.boundAngle);
    doc_.SetInt(sledge, "boundXS", f.boundXS);
    doc_.SetInt(sledge, "boundYS", f.boundYS);
    const bool right = facing == 2;
    if (right)
        doc_.Set(sledge, "isFlip", "1");
    else
        doc_.Remove(sledge, "isFlip");
    for (const std::string& deers : Companions(sledge)) {
        doc_.SetInt(deers, "x", reindeerX(X(sledge), facing));
        doc_.SetInt(deers, "y", Y(sledge));
        doc_.SetFloat(deers, "boundAngle", right ? -1.57f : 1.57f);
        doc_.SetInt(deers, "isFlip", right ? 0 : 1);
        if (right)
            doc_.Set(deers, "lookUp", "1");
        else
            doc_.Remove(deers, "lookUp");
    }
}

void cLevelEdit::RouteThief() {
    const std::string sledge = Sledge();
    for (const std::string& thief : doc_.Sections()) {
        if (!is(doc_.Get(thief, "type"), "grinch"))
            continue;
        // From his home to below the sledge's front; the game adds points along long stretches.
        const int old = doc_.GetInt(thief, "nodes", 0);
        for (int i = 0; i < std::clamp(old, 0, 64); ++i) {
            doc_.Remove(thief, "node" + std::to_string(i) + "x");
            doc_.Remove(thief, "node" + std::to_string(i) + "y");
        }
        std::vector<std::pair<int, int>> nodes = {{X(thief), Y(thief)}};
        if (!sledge.empty())
            nodes.push_back({X(sledge) + 40, Y(sledge) + 70});
        doc_.SetInt(thief, "nodes", int(nodes.size()));
        for (size_t i = 0; i < nodes.size(); ++i) {
            doc_.SetInt(thief, "node" + std::to_string(i) + "x", nodes[i].first);
            doc_.SetInt(thief, "node" + std::to_string(i) + "y", nodes[i].second);
        }
    }
}

void cLevelEdit::CountSecrets() {
    int secrets = 0;
    for (const std::string& section : Objects())
        secrets += is(Type(section), "secret");
    if (doc_.GetInt("Goals", "secrets", -1) != secrets)
        doc_.SetInt("Goals", "secrets", secrets);
}

std::string cLevelEdit::Place(const sPaletteKind& kind, int x, int y) {
    std::string placed;
    Step([&] {
        if (kind.role == ROLE_SLEDGE || kind.role == ROLE_THIEF) {
            for (const std::string& section : Objects())
                if (is(Type(section), kind.type))
                    placed = section;
        }
        if (placed.empty()) {
            placed = NewSectionName(kind.base);
            sKeyList keys = {{"type", kind.type}, {"x", std::to_string(x)}, {"y", std::to_string(y)}};
            keys.insert(keys.end(), kind.keys.begin(), kind.keys.end());
            doc_.AddSection(placed, keys);
            if (kind.role == ROLE_SLEDGE) {
                doc_.AddSection(NewSectionName("Reindeer"), {{"type", "deers"},
                                                             {"x", std::to_string(reindeerX(x, 0))},
                                                             {"y", std::to_string(y)},
                                                             {"layer", "10"},
                                                             {"isCircle", "0"},
                                                             {"boundXS", "56"},
                                                             {"boundYS", "30"},
                                                             {"boundAngle", "1.57"},
                                                             {"anim0", "Reindeer_Nibble"},
                                                             {"anim1", "Reindeer_Shake"},
                                                             {"anim2", "Reindeer_Stamp"},
                                                             {"isFlip", "1"}});
            } else if (kind.role == ROLE_HOUSE) {
                // Elves walk round a house, not through it: a wall over its lower part.
                const int bottom = y + doc_.GetInt(placed, "boundY", 0) + doc_.GetInt(placed, "boundYS", 0);
                doc_.AddSection(placed + "Walls", {{"type", "barrier"},
                                                   {"x", std::to_string(x)},
                                                   {"y", std::to_string(bottom - 40)},
                                                   {"isCircle", "0"},
                                                   {"boundXS", std::to_string(doc_.GetInt(placed, "boundXS", 40) - 4)},
                                                   {"boundYS", "40"}});
            }
        }
        if (kind.role == ROLE_SOURCE)
            PlaceSource(placed, x, y);
        else
            MoveBy(placed, x - X(placed), y - Y(placed));
        if (kind.role == ROLE_SLEDGE)
            FaceSledge(placed, sledgeFacingOf(doc_.GetFloat(placed, "boundAngle", 0)));
        if (kind.role == ROLE_SLEDGE || kind.role == ROLE_THIEF)
            RouteThief();
    });
    return placed;
}

bool cLevelEdit::Move(const std::string& section, int x, int y) {
    if (!IsObject(section))
        return false;
    return Step([&] {
        const int dx = x - X(section), dy = y - Y(section);
        if (is(Type(section), "source")) {
            PlaceSource(section, x, y);
            return;
        }
        MoveBy(section, dx, dy);
        for (const std::string& companion : Companions(section))
            MoveBy(companion, dx, dy);
        if (is(Type(section), "sledge") || is(Type(section), "grinch"))
            RouteThief();
    });
}

bool cLevelEdit::Turn(const std::string& section) {
    if (!IsObject(section) || !CanTurn(section))
        return false;
    return Step([&] {
        if (is(Type(section), "sledge")) {
            FaceSledge(section, sledgeFacingOf(doc_.GetFloat(section, "boundAngle", 0)) + 1);
            RouteThief();
            return;
        }
        // A way in turns by an eighth of a circle, clockwise on the screen.
        const float dx = doc_.GetFloat(section, "dir_x", 1), dy = doc_.GetFloat(section, "dir_y", 0);
        const float a = std::atan2(dy, dx) + 3.14159265f / 4;
        doc_.SetFloat(section, "dir_x", std::cos(a));
        doc_.SetFloat(section, "dir_y", std::sin(a));
    });
}

bool cLevelEdit::Remove(const std::string& section) {
    if (!IsObject(section))
        return false;
    return Step([&] {
        const bool sledge = is(Type(section), "sledge");
        for (const std::string& companion : Companions(section))
            doc_.RemoveSection(companion);
        doc_.RemoveSection(section);
        if (sledge)
            RouteThief();
    });
}

sLevelSettings cLevelEdit::Settings() const {
    sLevelSettings s;
    // A file that does not name its look has the one of its number: the shipped level's, or
    // the one its background picture ("Map<n>_Back") was made for.
    int number = shippedLevel_;
    for (const std::string& section : doc_.Sections())
        if (is(doc_.Get(section, "type"), "back"))
            std::sscanf(doc_.Get(section, "anim0").c_str(), "Map%d_Back", &number);
    const int look = lookFromName(doc_.Get("Play", "look"));
    s.look = look >= 0 ? look : number > 20 ? LOOK_NORTH_POLE : number > 10 ? LOOK_FOREST : LOOK_VILLAGE;
    s.music = 0;
    for (int i = 0; i < LOOK_COUNT; ++i)
        if (is(doc_.Get("Play", "music"), lookMusic(i)))
            s.music = 1 + i;
    s.snow = doc_.GetInt("Play", "snow", 1) != 0;
    s.gifts = doc_.GetInt("Goals", "gifts", 0);
    for (int k = 0; k < kElfKindCount; ++k)
        s.weights[k] = 0;
    for (int i = 1; i <= kKindKeys; ++i) {
        const std::string type = doc_.Get("Dwarfs", "type" + std::to_string(i));
        for (int k = 0; k < kElfKindCount; ++k)
            if (is(type, kElfKinds[k]))
                s.weights[k] += doc_.GetInt("Dwarfs", "probability" + std::to_string(i), 0);
    }
    s.interval = doc_.GetInt("Dwarfs", "periodMin", 10);
    s.waves = 0;
    for (int i = 1; i <= kKindKeys && doc_.GetInt("Dwarfs", "block" + std::to_string(i), 0) > 0; ++i)
        s.waves = i;
    s.waves = std::max(s.waves, 1);
    int kinds = 0;
    bool gentle = true;
    for (int i = 1; i <= kKindKeys; ++i) {
        const std::string type = doc_.Get("Bonuses", "type" + std::to_string(i));
        if (type.empty())
            break;
        ++kinds;
        gentle = gentle &&
                 std::any_of(kBonusKinds, kBonusKinds + kGentleBonusKinds, [&](const char* k) { return is(type, k); });
    }
    s.bonuses = kinds == 0 ? 0 : gentle ? 1 : 2;
    for (const std::string& section : doc_.Sections())
        if (is(doc_.Get(section, "type"), "grinch"))
            s.thiefWait = doc_.GetInt(section, "periodMin", s.thiefWait);
    return s;
}

void cLevelEdit::WriteSchedule(const sLevelSettings& s) {
    for (int i = 1; i <= kKindKeys; ++i)
        for (const char* key : {"type", "probability", "delay"})
            doc_.Remove("Dwarfs", key + std::to_string(i));
    int n = 0;
    for (int k = 0; k < kElfKindCount; ++k) {
        if (s.weights[k] <= 0)
            continue;
        const std::string i = std::to_string(++n);
        doc_.Set("Dwarfs", "type" + i, kElfKinds[k]);
        doc_.SetInt("Dwarfs", "probability" + i, s.weights[k]);
        doc_.SetInt("Dwarfs", "delay" + i, 0);
    }
}

void cLevelEdit::WriteWaves(const sLevelSettings& s) {
    for (int i = 1; i <= kKindKeys; ++i) {
        doc_.Remove("Dwarfs", "block" + std::to_string(i));
        doc_.Remove("Dwarfs", "blocktime" + std::to_string(i));
    }
    const int waves = std::clamp(s.waves, 1, kMaxWaves);
    if (waves < 2)
        return;
    for (int i = 1; i <= waves; ++i) {
        // The gifts shared out, the first waves taking what does not divide.
        const int size = s.gifts / waves + (i <= s.gifts % waves ? 1 : 0);
        doc_.SetInt("Dwarfs", "block" + std::to_string(i), size);
        doc_.SetInt("Dwarfs", "blocktime" + std::to_string(i), i < waves ? kWavePause : 0);
    }
}

void cLevelEdit::WriteBonuses(const sLevelSettings& s) {
    for (int i = 1; i <= kKindKeys; ++i) {
        doc_.Remove("Bonuses", "type" + std::to_string(i));
        doc_.Remove("Bonuses", "probability" + std::to_string(i));
    }
    if (s.bonuses <= 0)
        return;
    doc_.SetInt("Bonuses", "periodMin", kBonusPeriodMin);
    doc_.SetInt("Bonuses", "periodMax", kBonusPeriodMax);
    const int kinds = s.bonuses == 1 ? kGentleBonusKinds : kBonusKindCount;
    for (int i = 0; i < kinds; ++i) {
        doc_.Set("Bonuses", "type" + std::to_string(i + 1), kBonusKinds[i]);
        doc_.SetInt("Bonuses", "probability" + std::to_string(i + 1), i == 0 ? 3 : 2);
    }
}

bool cLevelEdit::SetSettings(const sLevelSettings& wanted) {
    const sLevelSettings now = Settings();
    sLevelSettings s = wanted;
    s.gifts = std::clamp(s.gifts, 1, 99);
    s.interval = std::clamp(s.interval, 1, 60);
    for (int& w : s.weights)
        w = std::clamp(w, 0, 9);
    if (std::all_of(s.weights, s.weights + kElfKindCount, [](int w) { return w == 0; }))
        s.weights[0] = 1; // a level without elves could never be won
    return Step([&] {
        if (s.look != now.look) {
            doc_.Set("Play", "look", lookName(s.look));
            for (const std::string& section : doc_.Sections())
                if (is(doc_.Get(section, "type"), "back"))
                    doc_.Set(section, "anim0", lookBackground(s.look));
        }
        if (s.music != now.music) {
            if (s.music <= 0)
                doc_.Remove("Play", "music");
            else
                doc_.Set("Play", "music", lookMusic(s.music - 1));
        }
        if (s.snow != now.snow)
            doc_.SetInt("Play", "snow", s.snow ? 1 : 0);
        if (s.gifts != now.gifts)
            doc_.SetInt("Goals", "gifts", s.gifts);
        if (!std::equal(s.weights, s.weights + kElfKindCount, now.weights))
            WriteSchedule(s);
        if (s.interval != now.interval) {
            doc_.SetInt("Dwarfs", "periodMin", s.interval);
            doc_.SetInt("Dwarfs", "periodMax", s.interval + 2);
        }
        if (s.waves != now.waves || (s.gifts != now.gifts && now.waves > 1))
            WriteWaves(s);
        if (s.bonuses != now.bonuses)
            WriteBonuses(s);
        if (s.thiefWait != now.thiefWait)
            for (const std::string& section : doc_.Sections())
                if (is(doc_.Get(section, "type"), "grinch")) {
                    doc_.SetInt(section, "periodMin", s.thiefWait);
                    doc_.SetInt(section, "periodMax", s.thiefWait + kThiefWaitSpread);
                }
    });
}

void cLevelEdit::NameLook() {
    if (!doc_.HasKey("Play", "look"))
        doc_.Set("Play", "look", lookName(Settings().look));
}

bool cLevelEdit::Undo() {
    if (undo_.empty())
        return false;
    redo_.push_back(std::move(doc_));
    doc_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool cLevelEdit::Redo() {
    if (redo_.empty())
        return false;
    undo_.push_back(std::move(doc_));
    doc_ = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

} // namespace Editor
