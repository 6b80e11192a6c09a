#include "editor/editor_screen.h"

#include "anim/animations.h"
#include "editor/level_save.h"
#include "files/ini.h"
#include "files/language.h"
#include "game/balance.h"
#include "game/house.h"
#include "game/level_pack.h"
#include "game/sledge.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/process.h"
#include "screens/screen_flow.h"
#include "sound/sound.h"
#include "ui/layout.h"
#include "ui/switches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Editor {
namespace {

constexpr const char* kLayout = "data/menu/editor.ini";
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kToolBarBottom = 48;
constexpr int kPaletteTop = 48, kPaletteBottom = 112, kPaletteCell = 60;
constexpr int kStatusTop = 734;
constexpr int kPanelLeft = 624, kPanelTop = 116, kPanelRight = 1020, kPanelBottom = 730;
constexpr int kGrid = 32;
constexpr int kMarkRadius = 14;
constexpr int kDragStart = 3; // pixels the pointer moves before a press becomes a drag

// What the panel's sliders stand for: the setting's range.
struct sSlider {
    const char* name;
    int low, high;
};
constexpr sSlider kSliders[] = {{"Gifts", 1, 40},     {"Elves", 0, 5},     {"QuickElves", 0, 5},
                                {"HeavyElves", 0, 5}, {"Interval", 2, 15}, {"ThiefWait", 10, 90}};
constexpr const char* kPanelControls[] = {"Look",       "Music",    "Snow",  "Gifts",   "Elves",     "QuickElves",
                                          "HeavyElves", "Interval", "Waves", "Bonuses", "ThiefWait", "Done"};

std::unique_ptr<sEditorSession> g_session;
void (*g_leave)() = nullptr;
bool g_newSession = false; // the screen shows the session from its first step

bool named(const UIWnd* w, const char* name) { return w && plat::equalsNoCase(w->name, name); }

// The layout's text of a key of [Main] in the chosen language, in the font's 8 bits, each "%s"
// and "%d" in turn standing for the next of `values`.
std::string layoutText(const char* key, const std::vector<std::string>& values = {}) {
    std::string text;
    for (const char16_t* c = iniGetTranslatedText(kLayout, "Main", key); *c; ++c)
        text += char(*c & 0xFF);
    return languageFill(text, values);
}

// A figure with one decimal, written with the language's decimal mark.
std::string decimalText(double value) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", value);
    std::string text = figure;
    const std::string mark = layoutText("decimal");
    if (const size_t dot = text.find('.'); dot != std::string::npos && !mark.empty())
        text.replace(dot, 1, mark);
    return text;
}

void startSession() {
    if (g_session)
        g_session->check.Stop();
    g_session = std::make_unique<sEditorSession>();
    g_newSession = true;
}

void backFromTrial() {
    // The levels in play go back to what they were: the pack in use, or the game's own.
    if (const Game::sLevelPack* pack = Game::packInUse()) {
        const Game::sLevelPack kept = *pack;
        Game::packUse(&kept);
    } else {
        Game::levelUseFiles({});
    }
    Game::replaceScreen(makeEditorScreen());
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int sliderValue(const UIWnd* w, const sSlider& s) {
    auto* slider = dynamic_cast<const UIProgress*>(w);
    return slider ? s.low + int(std::lround(slider->value * float(s.high - s.low))) : s.low;
}

void setSlider(UIWnd* w, const sSlider& s, int v) {
    if (auto* slider = dynamic_cast<UIProgress*>(w))
        slider->value = float(std::clamp(v, s.low, s.high) - s.low) / float(s.high - s.low);
}

int choice(const UIWnd* w) {
    auto* chooser = dynamic_cast<const UISwitch*>(w);
    return chooser ? std::max(chooser->Current(), 0) : 0;
}

void setChoice(UIWnd* w, int item) {
    if (w && item >= 0 && item < w->ChildCount())
        w->selected = int8_t(item);
}

} // namespace

sEditorSession& editorSession() {
    if (!g_session)
        startSession();
    return *g_session;
}

void editorOpenNew(int look) {
    startSession();
    g_session->level.New(look);
}

bool editorOpenFile(const std::string& path, std::string* why) {
    cLevelEdit level;
    if (!levelOpen(level, path, 0, why))
        return false;
    startSession();
    g_session->level = std::move(level);
    g_session->openedFrom = path;
    // A level of the own pack is saved where it is.
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && plat::sameFileName(path.substr(0, slash), Game::packOwnFolder()))
        g_session->savedAs = path;
    return true;
}

bool editorOpenShipped(int level, std::string* why) {
    cLevelEdit edit;
    char path[64];
    std::snprintf(path, sizeof path, "data/maps/map%d.ini", level);
    if (!levelOpen(edit, path, level, why))
        return false;
    startSession();
    g_session->level = std::move(edit);
    g_session->openedFrom = path;
    return true;
}

void editorSetLeave(void (*leave)()) { g_leave = leave; }

std::vector<std::string> editorOwnLevels() {
    std::vector<std::string> out;
    const std::string folder = Game::packOwnFolder();
    for (const std::string& name : plat::listDirectory(folder))
        if (name.size() > 4 && plat::equalsNoCase(name.substr(name.size() - 4), ".ini") &&
            !plat::equalsNoCase(name, "pack.ini") && name[0] != '.')
            out.push_back(folder + "/" + name);
    std::sort(out.begin(), out.end());
    return out;
}

UIWnd* makeEditorScreen() {
    editorSession();
    return new UIEditor();
}

// --- the screen ---------------------------------------------------------------------------

UIEditor::UIEditor() : session_(editorSession()) {
    SetName("Editor");
    Load(kLayout, "Main");
    for (const char* control :
         {"Back", "Undo", "Redo", "Turn", "Delete", "Grid", "Settings", "Save", "TryIt", "CheckIt", "Status"})
        CreateControl(kLayout, control, this, false);
    for (const char* control : kPanelControls) {
        CreateControl(kLayout, (std::string(control) + "Label").c_str(), this, false);
        UIWnd* w = CreateControl(kLayout, control, this, false);
        // A chooser's items are words: they are written in the chooser's font.
        if (dynamic_cast<UISwitchSelect*>(w) && w->font)
            for (int i = 0; i < w->ChildCount(); ++i) {
                UIWnd* item = w->Child(i);
                if (item->font)
                    FontRelease(item->font);
                item->font = w->font;
                FontAddRef(w->font);
            }
        CreateControl(kLayout, (std::string(control) + "Value").c_str(), this, false);
    }
    x = 0;
    y = 0;
    xs = kScreenWidth;
    ys = kScreenHeight;
    workFile_ = std::string(iniPlayerDataFolder()) + "/editor-work.ini";
    Rebuild();
    if (g_newSession) {
        g_newSession = false;
        SetStatus(session_.openedFrom.empty() ? layoutText("newLevel")
                                              : layoutText("editing", {fileNameOf(session_.openedFrom)}));
    } else if (!session_.savedAs.empty()) {
        SetStatus(layoutText("backFromTry", {fileNameOf(session_.savedAs)}));
    }
    musicPlayIfKnown("workshop", 1);
}

UIEditor::~UIEditor() = default;

void UIEditor::Rebuild() {
    const std::string text = session_.level.Text();
    // The level is drawn as the game loads it, from a file; a player-data folder that takes
    // no file leaves the temporary folder.
    if (!plat::writeFileAtomic(workFile_, text.data(), text.size())) {
        workFile_ = plat::temporaryDirectory() + "/tinsel-trails-editor-" + std::to_string(plat::processId()) + ".ini";
        plat::writeFileAtomic(workFile_, text.data(), text.size());
    }
    iniReleaseAll(); // the cache may hold the file's earlier text
    view_ = std::make_unique<Game::cLevel>();
    Game::loadLevel(*view_, workFile_.c_str());
    Game::objectSort(view_->objects);
    for (Game::cObject* o : view_->objects.Items()) {
        if (auto* sledge = dynamic_cast<Game::cSledge*>(o))
            sledge->ShowSettled();
        else if (auto* deers = dynamic_cast<Game::cDeers*>(o))
            deers->ShowSettled();
        else if (auto* house = dynamic_cast<Game::cHouse*>(o))
            house->ShowSettled();
    }
    look_ = session_.level.Settings().look;
    if (!session_.level.IsObject(session_.selection))
        session_.selection.clear();
    // What cannot be done now shows greyed out.
    const bool picked = !session_.selection.empty();
    const struct {
        const char* button;
        bool usable;
    } buttons[] = {{"Turn", picked && session_.level.CanTurn(session_.selection)},
                   {"Delete", picked},
                   {"Undo", session_.level.CanUndo()},
                   {"Redo", session_.level.CanRedo()}};
    for (const auto& b : buttons)
        if (UIWnd* w = FindChild(b.button))
            if ((w->state == UI_IGNORE) == b.usable)
                w->state = uint8_t(b.usable ? UI_NORMAL : UI_IGNORE);
    if (panelOpen_)
        WritePanel();
}

void UIEditor::SetStatus(const std::string& text) {
    status_ = text;
    if (UIWnd* w = FindChild("Status"))
        w->SetText("%s", text.c_str());
}

Game::cObject* UIEditor::ViewObject(const std::string& section) const {
    for (Game::cObject* o : view_->objects.Items())
        if (plat::equalsNoCase(o->sectionName, section))
            return o;
    return nullptr;
}

// Where an object is shown and taken hold of: its place, kept on the screen for the ways in
// and the thief's home outside it.
Game::sPoint UIEditor::Handle(const std::string& section) const {
    int px = session_.level.X(section), py = session_.level.Y(section);
    if (dragging_ && section == session_.selection)
        px = dragX_, py = dragY_;
    return {std::clamp(px, kMarkRadius, kScreenWidth - kMarkRadius),
            std::clamp(py, kPaletteBottom + kMarkRadius, kStatusTop - kMarkRadius)};
}

std::string UIEditor::ObjectAt(int px, int py) const {
    std::string best;
    long bestArea = 0;
    for (const std::string& section : session_.level.Objects()) {
        const Game::sPoint h = Handle(section);
        long area = long(kMarkRadius) * kMarkRadius * 4;
        bool hit = std::abs(px - h.x) <= kMarkRadius && std::abs(py - h.y) <= kMarkRadius;
        if (Game::cObject* o = ViewObject(section)) {
            if (boundContainsPoint(o->bound, {px, py}))
                hit = true, area = std::min(area, long(o->bound.boundXS) * std::max(o->bound.boundYS, 1));
            if (const CSprite* picture = o->CurrentAnim().sprite) {
                const int w = picture->Width(), hgt = picture->Height();
                if (std::abs(px - int(o->x)) <= w / 2 && std::abs(py - int(o->y)) <= hgt / 2 && !hit)
                    hit = true, area = long(w) * hgt;
            }
        }
        // The smallest thing under the pointer wins: a secret before the house it stands by.
        if (hit && (best.empty() || area <= bestArea)) {
            best = section;
            bestArea = area;
        }
    }
    return best;
}

int UIEditor::PaletteAt(int px, int py) const {
    if (py < kPaletteTop || py >= kPaletteBottom || px < 4)
        return -1;
    const int i = (px - 4) / kPaletteCell;
    return i < int(paletteForLook(look_).size()) ? i : -1;
}

void UIEditor::Select(const std::string& section) {
    session_.selection = section;
    Rebuild();
    if (!section.empty()) {
        const sPaletteKind* kind =
            paletteKindOf(session_.level.Type(section), session_.level.Document().Get(section, "anim0"));
        SetStatus(layoutText(session_.level.CanTurn(section) ? "pickedTurn" : "picked",
                             {kind ? paletteText(*kind) : session_.level.Type(section), section}));
    }
}

void UIEditor::MoveSelection(int dx, int dy) {
    const std::string& s = session_.selection;
    if (session_.level.Move(s, session_.level.X(s) + dx, session_.level.Y(s) + dy))
        Rebuild();
}

void UIEditor::CycleSelection(bool backwards) {
    const std::vector<std::string> objects = session_.level.Objects();
    if (objects.empty())
        return;
    auto at = std::find(objects.begin(), objects.end(), session_.selection);
    int i = at == objects.end() ? (backwards ? 0 : -1) : int(at - objects.begin());
    i = (i + (backwards ? -1 : 1) + int(objects.size())) % int(objects.size());
    Select(objects[size_t(i)]);
}

int UIEditor::OnKeyDown(int code, int32_t param) {
    const int px = plat::positionX(param), py = plat::positionY(param);
    if (code == VK_LBUTTON) {
        pointerX_ = px;
        pointerY_ = py;
        const bool onPanel = panelOpen_ && px >= kPanelLeft && px < kPanelRight && py >= kPanelTop && py < kPanelBottom;
        if (py < kToolBarBottom || onPanel) {
            HoverSelect(px, py);
            return UIWnd::OnKeyDown(code, param);
        }
        if (const int item = PaletteAt(px, py); item >= 0 || (py >= kPaletteTop && py < kPaletteBottom)) {
            armed_ = item == armed_ ? -1 : item;
            if (armed_ >= 0)
                SetStatus(layoutText("armed", {paletteText(*paletteForLook(look_)[size_t(armed_)])}));
            return 1;
        }
        if (py >= kStatusTop)
            return 1;
        const int gx = snapToGrid(px, session_.grid ? kGrid : 0), gy = snapToGrid(py, session_.grid ? kGrid : 0);
        if (armed_ >= 0) {
            const sPaletteKind& kind = *paletteForLook(look_)[size_t(armed_)];
            armed_ = -1;
            const std::string placed = session_.level.Place(kind, gx, gy);
            Select(placed);
            return 1;
        }
        const std::string hit = ObjectAt(px, py);
        Select(hit);
        if (!hit.empty()) {
            dragging_ = true;
            dragMoved_ = false;
            grabX_ = px - session_.level.X(hit);
            grabY_ = py - session_.level.Y(hit);
            dragX_ = session_.level.X(hit);
            dragY_ = session_.level.Y(hit);
        } else {
            SetStatus("");
        }
        return 1;
    }
    if (code == VK_RBUTTON) {
        const std::string hit = ObjectAt(px, py);
        if (!hit.empty() && session_.level.CanTurn(hit)) {
            session_.level.Turn(hit);
            Select(hit);
        }
        return 1;
    }
    const bool ctrl = plat::isKeyDown(VK_CTRL), shift = plat::isKeyDown(VK_SHIFT);
    if (ctrl && (code == 'Z' || code == 'Y')) {
        if (code == 'Y' || shift ? session_.level.Redo() : session_.level.Undo())
            Rebuild();
        return 1;
    }
    if (ctrl && code == 'S') {
        Save();
        return 1;
    }
    if (code == VK_ESCAPE) {
        if (armed_ >= 0)
            armed_ = -1;
        else if (!session_.selection.empty())
            Select("");
        else if (panelOpen_)
            ShowPanel(false);
        else
            Leave();
        SetStatus("");
        return 1;
    }
    // With the panel open, the keys work its controls (the kit's focus).
    if (panelOpen_)
        return UIWnd::OnKeyDown(code, param);
    const std::string& s = session_.selection;
    if (code == VK_TAB) {
        CycleSelection(shift);
        return 1;
    }
    if (code == 'G') {
        SwitchGrid();
        return 1;
    }
    if (!s.empty()) {
        int dx = 0, dy = 0;
        ArrowDirection(code, &dx, &dy);
        if (dx || dy) {
            const int step = session_.grid ? kGrid : shift ? 10 : 1;
            MoveSelection(dx * step, dy * step);
            return 1;
        }
        if (code == VK_DELETE || code == VK_BACKSPACE) {
            session_.level.Remove(s);
            Select("");
            return 1;
        }
        if (code == 'R') {
            session_.level.Turn(s);
            Select(s);
            return 1;
        }
    }
    return UIWnd::OnKeyDown(code, param);
}

int UIEditor::OnKeyUp(int code, int32_t param) {
    if (code == VK_LBUTTON && dragging_) {
        dragging_ = false;
        if (dragMoved_ && session_.level.Move(session_.selection, dragX_, dragY_))
            Select(session_.selection);
        return 1;
    }
    return UIWnd::OnKeyUp(code, param);
}

int UIEditor::OnMouseMove(int buttons, int32_t position) {
    const int px = plat::positionX(position), py = plat::positionY(position);
    pointerX_ = px;
    pointerY_ = py;
    const int over = PaletteAt(px, py);
    if (over != hovered_) {
        hovered_ = over;
        if (over >= 0 && armed_ < 0)
            SetStatus(layoutText("hover", {paletteText(*paletteForLook(look_)[size_t(over)])}));
    }
    if (dragging_) {
        if (std::abs(px - grabX_ - dragX_) + std::abs(py - grabY_ - dragY_) >= kDragStart || dragMoved_) {
            dragMoved_ = true;
            const int grid = session_.grid ? kGrid : 0;
            dragX_ = snapToGrid(px - grabX_, grid);
            dragY_ = snapToGrid(py - grabY_, grid);
            if (Game::cObject* o = ViewObject(session_.selection)) {
                o->SetPosition(float(dragX_), float(dragY_));
                o->RefreshBoundCentre();
            }
        }
        return 1;
    }
    HoverSelect(px, py);
    return UIWnd::OnMouseMove(buttons, position);
}

int UIEditor::OnCommand(UIWnd* source) {
    if (named(source, "Back"))
        Leave();
    else if (named(source, "Undo")) {
        if (session_.level.Undo())
            Rebuild();
    } else if (named(source, "Redo")) {
        if (session_.level.Redo())
            Rebuild();
    } else if (named(source, "Turn")) {
        if (session_.level.Turn(session_.selection))
            Select(session_.selection);
    } else if (named(source, "Delete")) {
        if (session_.level.Remove(session_.selection))
            Select("");
    } else if (named(source, "Grid")) {
        SwitchGrid();
    } else if (named(source, "Settings") || named(source, "Done")) {
        ShowPanel(!panelOpen_);
    } else if (named(source, "Save")) {
        Save();
    } else if (named(source, "TryIt")) {
        Try();
    } else if (named(source, "CheckIt")) {
        Check();
    } else {
        for (const char* control : kPanelControls)
            if (named(source, control) && !named(source, "Done")) {
                ReadPanel();
                return 1;
            }
        return UIWnd::OnCommand(source);
    }
    return 1;
}

void UIEditor::SwitchGrid() {
    session_.grid = !session_.grid;
    SetStatus(layoutText(session_.grid ? "gridOn" : "gridOff"));
}

void UIEditor::ShowPanel(bool open) {
    panelOpen_ = open;
    for (const char* control : kPanelControls)
        for (const std::string& name :
             {std::string(control) + "Label", std::string(control), std::string(control) + "Value"})
            if (UIWnd* w = FindChild(name.c_str()))
                w->SetHidden(!open);
    if (open)
        WritePanel();
}

void UIEditor::WritePanel() {
    const sLevelSettings s = session_.level.Settings();
    setChoice(FindChild("Look"), s.look);
    setChoice(FindChild("Music"), s.music);
    setChoice(FindChild("Snow"), s.snow ? 1 : 0);
    setChoice(FindChild("Waves"), std::clamp(s.waves, 1, 3) - 1);
    setChoice(FindChild("Bonuses"), s.bonuses);
    const int values[] = {s.gifts, s.weights[0], s.weights[1], s.weights[2], s.interval, s.thiefWait};
    for (size_t i = 0; i < std::size(kSliders); ++i) {
        setSlider(FindChild(kSliders[i].name), kSliders[i], values[i]);
        if (UIWnd* label = FindChild((std::string(kSliders[i].name) + "Value").c_str()))
            label->SetText("%d", std::clamp(values[i], kSliders[i].low, kSliders[i].high));
    }
}

void UIEditor::ReadPanel() {
    sLevelSettings s = session_.level.Settings();
    s.look = choice(FindChild("Look"));
    s.music = choice(FindChild("Music"));
    s.snow = choice(FindChild("Snow")) != 0;
    s.waves = choice(FindChild("Waves")) + 1;
    s.bonuses = choice(FindChild("Bonuses"));
    int* targets[] = {&s.gifts, &s.weights[0], &s.weights[1], &s.weights[2], &s.interval, &s.thiefWait};
    for (size_t i = 0; i < std::size(kSliders); ++i)
        *targets[i] = sliderValue(FindChild(kSliders[i].name), kSliders[i]);
    if (session_.level.SetSettings(s))
        Rebuild();
    else
        WritePanel();
}

bool UIEditor::Save() {
    const std::string folder = Game::packOwnFolder();
    const std::string name =
        session_.savedAs.empty() ? levelSaveFileName(folder, session_.openedFrom) : fileNameOf(session_.savedAs);
    std::string why;
    if (!levelSave(session_.level, folder, name, &why)) {
        SetStatus(layoutText("notSaved", {why}));
        return false;
    }
    session_.savedAs = folder + "/" + name;
    SetStatus(layoutText("saved", {name}));
    return true;
}

void UIEditor::Try() {
    if (session_.level.Sledge().empty()) {
        SetStatus(layoutText("needSledgePlay"));
        return;
    }
    if (!Save())
        return;
    action_ = TRY;
}

void UIEditor::Check() {
    if (session_.check.Running()) {
        session_.check.Stop();
        SetStatus(layoutText("checkStopped"));
        return;
    }
    if (session_.level.Sledge().empty()) {
        SetStatus(layoutText("needSledgeCheck"));
        return;
    }
    if (!Save())
        return;
    if (!session_.check.Start(plat::executablePath(), session_.savedAs))
        SetStatus(layoutText("checkNoStart"));
    session_.checkShown = true;
}

void UIEditor::DrawCheckStatus() {
    if (!session_.checkShown)
        return;
    const sCheckSummary s = session_.check.Summary();
    std::string line;
    if (session_.check.Running())
        line = layoutText("checking", {std::to_string(session_.check.Done()), std::to_string(cLevelCheck::kSeeds)});
    else if (s.plays == 0)
        line = layoutText("checkFailed");
    else
        line = layoutText("checked", {std::to_string(s.won), std::to_string(s.lost), std::to_string(s.plays),
                                      decimalText(s.difficulty), decimalText(s.error)});
    if (status_ != line)
        SetStatus(line);
    if (!session_.check.Running())
        session_.checkShown = false;
}

void UIEditor::Leave() {
    if (session_.level.Changed() && !leaveAsked_) {
        leaveAsked_ = true;
        SetStatus(layoutText("unsaved"));
        return;
    }
    action_ = LEAVE;
}

int UIEditor::Update(int ms) {
    switch (action_) {
    case LEAVE:
        session_.check.Stop();
        if (g_leave)
            g_leave();
        else
            Game::showMap();
        return 1; // this screen is gone
    case TRY:
        action_ = NONE;
        Game::levelUseFiles({session_.savedAs});
        Game::setCurrentLevel(1);
        Game::screenFlowSetTrial(backFromTrial);
        Game::startLevel();
        return 1;
    default:
        break;
    }
    session_.check.Poll();
    DrawCheckStatus();
    return UIWnd::Update(ms);
}

// --- drawing ------------------------------------------------------------------------------

void UIEditor::DrawMarks() const {
    constexpr uint32_t kMark = 0xFFFFE060, kSelected = 0xFF40FF40, kRoute = 0xC0FF8080;
    if (session_.grid)
        for (int gx = kGrid; gx < kScreenWidth; gx += kGrid)
            for (int gy = kPaletteBottom + (kGrid - kPaletteBottom % kGrid); gy < kStatusTop; gy += kGrid)
                DrawPoint(gx, gy, 0xA0FFFFFF);
    for (const std::string& section : session_.level.Objects()) {
        const std::string type = session_.level.Type(section);
        const Game::sPoint h = Handle(section);
        const bool picked = section == session_.selection;
        const uint32_t colour = picked ? kSelected : kMark;
        const cLevelText& doc = session_.level.Document();
        if (plat::equalsNoCase(type, "source")) {
            // A way in: a ring and an arrow into the field.
            const float dx = doc.GetFloat(section, "dir_x", 1), dy = doc.GetFloat(section, "dir_y", 0);
            const float length = std::max(std::hypot(dx, dy), 0.01f);
            const int ex = h.x + int(40 * dx / length), ey = h.y + int(40 * dy / length);
            FillRect(h.x - kMarkRadius, h.y - kMarkRadius, h.x + kMarkRadius, h.y + kMarkRadius,
                     0xA0000000 | (colour & 0xFFFFFF));
            DrawRect(h.x - kMarkRadius, h.y - kMarkRadius, h.x + kMarkRadius, h.y + kMarkRadius, 0xFF000000);
            DrawLine(h.x, h.y, ex, ey, colour);
            DrawLine(h.x, h.y + 1, ex, ey + 1, colour);
            DrawLine(ex, ey, ex - int(10 * (dx - dy) / length), ey - int(10 * (dy + dx) / length), colour);
            DrawLine(ex, ey, ex - int(10 * (dx + dy) / length), ey - int(10 * (dy - dx) / length), colour);
        } else if (plat::equalsNoCase(type, "bonusPlace")) {
            DrawRect(h.x - kMarkRadius, h.y - kMarkRadius, h.x + kMarkRadius, h.y + kMarkRadius, colour);
            DrawLine(h.x - kMarkRadius, h.y, h.x + kMarkRadius, h.y, colour);
            DrawLine(h.x, h.y - kMarkRadius, h.x, h.y + kMarkRadius, colour);
        } else if (plat::equalsNoCase(type, "grinch")) {
            const int nodes = std::clamp(doc.GetInt(section, "nodes", 0), 0, 64);
            for (int i = 1; i < nodes; ++i) {
                const std::string a = "node" + std::to_string(i - 1), b = "node" + std::to_string(i);
                DrawLine(doc.GetInt(section, a + "x", 0), doc.GetInt(section, a + "y", 0),
                         doc.GetInt(section, b + "x", 0), doc.GetInt(section, b + "y", 0), kRoute);
            }
            DrawRect(h.x - kMarkRadius, h.y - kMarkRadius, h.x + kMarkRadius, h.y + kMarkRadius, colour);
        } else if (picked) {
            // The picked object's picture framed, so that it reads at once which one it is.
            Game::cObject* o = ViewObject(section);
            const CSprite* picture = o ? o->CurrentAnim().sprite : nullptr;
            const int hw = picture ? picture->Width() / 2 : kMarkRadius,
                      hh = picture ? picture->Height() / 2 : kMarkRadius;
            const int cx = o ? int(o->x) : h.x, cy = o ? int(o->y) : h.y;
            DrawRect(cx - hw, cy - hh, cx + hw, cy + hh, colour);
            DrawRect(cx - hw + 1, cy - hh + 1, cx + hw - 1, cy + hh - 1, colour);
        }
        if (picked)
            DrawDebugText(h.x + kMarkRadius + 2, h.y - 4, section.c_str(), kSelected);
    }
}

void UIEditor::DrawPalette() const {
    FillRect(0, 0, kScreenWidth, kPaletteBottom, 0xB0102040);
    const std::vector<const sPaletteKind*> kinds = paletteForLook(look_);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int left = 4 + int(i) * kPaletteCell, cx = left + kPaletteCell / 2 - 2,
                  cy = (kPaletteTop + kPaletteBottom) / 2;
        const bool armed = int(i) == armed_, over = int(i) == hovered_;
        FillRect(left, kPaletteTop + 2, left + kPaletteCell - 4, kPaletteBottom - 2,
                 armed  ? 0xE040A040
                 : over ? 0xC0406080
                        : 0x80304060);
        CAnimState look;
        if (kinds[i]->picture && Game::objectAnimationLookup()(kinds[i]->picture, &look) && look.sprite) {
            const float fit = float(kPaletteCell - 10);
            const float scale = std::min({1.0f, fit / float(look.sprite->Width()), fit / float(look.sprite->Height())});
            DrawAnimScaled(cx, cy, look, 255, scale, 0);
        } else if (kinds[i]->role == ROLE_SOURCE) {
            DrawRect(cx - 16, cy - 10, cx - 4, cy + 2, 0xFFFFE060);
            DrawLine(cx - 10, cy - 4, cx + 16, cy - 4, 0xFFFFE060);
            DrawLine(cx + 16, cy - 4, cx + 8, cy - 12, 0xFFFFE060);
            DrawLine(cx + 16, cy - 4, cx + 8, cy + 4, 0xFFFFE060);
        } else {
            DrawRect(cx - 12, cy - 12, cx + 12, cy + 12, 0xFFFFE060);
            DrawLine(cx - 12, cy, cx + 12, cy, 0xFFFFE060);
            DrawLine(cx, cy - 12, cx, cy + 12, 0xFFFFE060);
        }
    }
}

int UIEditor::Render() {
    const Game::cObjectList& list = view_->objects;
    Game::objectDrawLow(list);
    Game::objectDrawHigh(list);
    for (Game::cObject* o : list.Items())
        if (!plat::equalsNoCase(o->type, "back"))
            boundDraw(o->bound);
    DrawMarks();
    DrawPalette();
    FillRect(0, kStatusTop, kScreenWidth, kScreenHeight, 0xC0102040);
    if (panelOpen_)
        FillRect(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, 0xE0183050);
    if (armed_ >= 0 && pointerY_ >= kPaletteBottom && pointerY_ < kStatusTop) {
        const int gx = snapToGrid(pointerX_, session_.grid ? kGrid : 0),
                  gy = snapToGrid(pointerY_, session_.grid ? kGrid : 0);
        DrawRect(gx - kMarkRadius, gy - kMarkRadius, gx + kMarkRadius, gy + kMarkRadius, 0xFF40FF40);
    }
    return UIWnd::Render();
}

// --- the start page ---------------------------------------------------------------------------

namespace {

class UIEditorStart : public UIWnd {
public:
    UIEditorStart() {
        SetName("EditorStart");
        Load(kLayout, "Start");
        for (const char* control : {"StartTitle", "NewVillage", "NewForest", "NewNorthPole", "OwnTitle", "StartBack"})
            CreateControl(kLayout, control, this, false);
        own_ = editorOwnLevels();
        for (size_t i = 0; i < own_.size() && i < kOwnShown; ++i)
            if (UIWnd* w = CreateControl(kLayout, ("Own" + std::to_string(i)).c_str(), this, false)) {
                const std::string name = fileNameOf(own_[i]);
                w->SetText("%s", name.substr(0, name.size() - 4).c_str());
            }
        if (own_.empty())
            if (UIWnd* w = FindChild("OwnTitle"))
                w->SetText("%s", layoutText("noOwn").c_str());
    }
    int OnMouseMove(int buttons, int32_t position) override {
        HoverSelect(plat::positionX(position), plat::positionY(position));
        return UIWnd::OnMouseMove(buttons, position);
    }
    int OnKeyDown(int code, int32_t param) override {
        if (code == VK_ESCAPE) {
            next_ = LEAVE_START;
            return 1;
        }
        if (code == VK_LBUTTON)
            HoverSelect(plat::positionX(param), plat::positionY(param));
        return UIWnd::OnKeyDown(code, param);
    }
    int OnCommand(UIWnd* source) override {
        const char* const looks[] = {"NewVillage", "NewForest", "NewNorthPole"};
        for (int look = 0; look < LOOK_COUNT; ++look)
            if (named(source, looks[look])) {
                editorOpenNew(look);
                next_ = OPEN;
                return 1;
            }
        for (size_t i = 0; i < own_.size() && i < kOwnShown; ++i)
            if (named(source, ("Own" + std::to_string(i)).c_str())) {
                std::string why;
                if (editorOpenFile(own_[i], &why))
                    next_ = OPEN;
                else
                    source->SetText("%s", layoutText("damaged").c_str());
                return 1;
            }
        if (named(source, "StartBack"))
            next_ = LEAVE_START;
        return UIWnd::OnCommand(source);
    }
    int Update(int ms) override {
        if (next_ == OPEN) {
            Game::replaceScreen(makeEditorScreen());
            return 1;
        }
        if (next_ == LEAVE_START) {
            Game::showMap();
            return 1;
        }
        return UIWnd::Update(ms);
    }
    int Render() override {
        FillRect(0, 0, kScreenWidth, kScreenHeight, 0xFF183050);
        return UIWnd::Render();
    }

private:
    enum { STAY = 0, OPEN, LEAVE_START };
    static constexpr size_t kOwnShown = 8;
    std::vector<std::string> own_;
    int next_ = STAY;
};

} // namespace

UIWnd* makeEditorStart() { return new UIEditorStart(); }

} // namespace Editor
