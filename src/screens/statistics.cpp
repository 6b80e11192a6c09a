#include "screens/statistics.h"

#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "platform/fs.h"
#include "shared/game_random.h"
#include "sound/sound.h"
#include "ui/controls.h"
#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Game {

namespace {
// The rows and the title on the paper.
const char* const kPaperControls[] = {"LevelScoresPad", "LevelScores",    "LevelScoresNum", "BonusScoresPad",
                                      "BonusScores",    "BonusScoresNum", "SecretsPad",     "Secrets",
                                      "SecretsNum",     "TotalScoresPad", "TotalScores",    "TotalScoresNum",
                                      "Statistics"};
constexpr int kFadeStep = 10; // colour steps a 25 ms step, and pixels of paper unrolled
constexpr int kShakeMs = 500;
constexpr int kMusicDelayMs = 50;
constexpr int kStarGapMs = 350;  // between two stars landing
constexpr int kStarFallMs = 250; // a star shrinks onto its slot in this time
constexpr float kStarFromScale = 2.5f;

// One value in all four bytes, so brightness and the top byte rise together: 128 gives 0x80808080.
// BUTTONS reads the level back from that top byte.
uint32_t grey(int level) {
    uint32_t v = uint32_t(std::clamp(level, 0, 255));
    return v << 24 | v << 16 | v << 8 | v;
}

void setText(UIWnd* paper, const char* name, const char* format, int a, int b = 0) {
    // A layout without the paper or without this field just leaves the number out.
    if (UIWnd* field = paper ? paper->FindChild(name) : nullptr)
        field->SetText(format, a, b);
}

void centreAt(UIWnd* window, float cx, float cy) {
    if (window)
        CentreAt(window, int(std::lround(cx)), int(std::lround(cy)));
}
} // namespace

UIStatistics::UIStatistics(const sLevelResult& result, bool won) : won_(won) {
    Load("data/menu/statistics.ini", "Main");
    setText(paper_.get(), "TotalScoresNum", "%d", result.total);
    setText(paper_.get(), "LevelScoresNum", "%d", result.levelScore);
    setText(paper_.get(), "BonusScoresNum", "%d", result.bonusScore);
    setText(paper_.get(), "SecretsNum", "%d / %d", result.secretsFound, result.secretGoal);
    starsEarned_ = won ? std::clamp(result.stars, 0, kStarSlots) : 0;
    if (!won && result.lostBecause && paper_)
        CreateControl(layoutPath, result.lostBecause, paper_.get(), false);
}

UIStatistics::~UIStatistics() = default;

// A window of the layout that only this screen draws. It takes the screen's font when it has
// none of its own, so that the rows on the paper are written in it.
std::unique_ptr<UIWnd> UIStatistics::MakeWindow(const char* section) {
    std::unique_ptr<UIWnd> window(CreateWindow(layoutPath, section));
    if (window && !window->font && font) {
        window->font = font;
        // The screen and the window now point at the same font, so it is counted once more.
        FontAddRef(font);
    }
    return window;
}

void UIStatistics::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    topRoll_ = MakeWindow("TopRoll");
    bottomRoll_ = MakeWindow("BottomRoll");
    if (bottomRoll_)
        CreateControl(layoutPath, "Stamp", bottomRoll_.get(), false);

    print_ = MakeWindow(won_ ? "PrintWin" : "PrintLose");
    if (print_) {
        print_->SetHidden(true);
        printW_ = print_->xs;
        printH_ = print_->ys;
    }

    buttons_.clear();
    for (const char* name : {"Restart", won_ ? "Next" : "Menu"})
        if (UIWnd* button = CreateControl(layoutPath, name, this, false))
            buttons_.push_back(button);
    // A won level's run is kept and can be watched at once (it comes last among the buttons).
    if (won_)
        if (UIWnd* button = CreateControl(layoutPath, "Watch", this, false))
            buttons_.push_back(button);
    // After a loss, going back to the menu takes the place where "Next" stands after a win.
    if (!won_ && buttons_.size() == 2) { // a lost level has no run to watch
        UIWnd *restart = buttons_[0], *menu = buttons_[1];
        int dx = menu->x - restart->x, dy = menu->y - restart->y;
        restart->Move(dx, dy);
        menu->Move(-dx, -dy);
    }
    for (UIWnd* button : buttons_)
        button->SetHidden(true);

    for (int slot = 0; slot < kStarSlots; ++slot) {
        char name[8];
        std::snprintf(name, sizeof name, "Star%d", slot + 1);
        stars_[slot] = won_ ? MakeWindow(name) : nullptr;
        if (stars_[slot])
            stars_[slot]->state = UI_IGNORE; // the empty slot until its star lands
    }
    starsLanded_ = starsClock_ = 0;

    santa_ = MakeWindow("Santa");
    paper_ = MakeWindow("Back");
    if (paper_)
        for (const char* control : kPaperControls)
            CreateControl(layoutPath, control, paper_.get(), false);

    dim_ = {};
    dim_.period = 1000;
    dim_.flags = CAnimTimer::HOLD;
    TimerStart(dim_);
    dimAlpha_ = 0;
    stage_ = APPEAR;
    counter_ = unrolled_ = 0;
    stampProgress_ = shakeX_ = shakeY_ = 0;
}

int UIStatistics::OnKeyDown(int code, int32_t param) {
    // Escape after a loss is the way back to the menu, once the buttons are there.
    if (code == VK_ESCAPE && !won_ && stage_ == BUTTONS && buttons_.size() == 2)
        return OnCommand(buttons_[1]);
    return UIWnd::OnKeyDown(code, param);
}

int UIStatistics::OnMouseMove(int buttons, int32_t position) {
    HoverSelect(plat::positionX(position), plat::positionY(position));
    return UIWnd::OnMouseMove(buttons, position);
}

// Called once, as STAMP ends, so that each shake offset is added to a fixed centre and the offsets
// don't add up. The print is measured with the size noted in Load, and a missing window gets the
// centre 0, 0.
void UIStatistics::Land() {
    auto centreOf = [](const UIWnd* w, float width, float height) {
        return w ? Centre{float(w->x) + width / 2, float(w->y) + height / 2} : Centre{};
    };
    auto restingCentre = [&](const std::unique_ptr<UIWnd>& w) {
        return w ? centreOf(w.get(), w->xs, w->ys) : Centre{};
    };
    paperAt_ = restingCentre(paper_);
    topRollAt_ = restingCentre(topRoll_);
    bottomRollAt_ = restingCentre(bottomRoll_);
    santaAt_ = restingCentre(santa_);
    printAt_ = centreOf(print_.get(), printW_, printH_);
}

// A won level's jingle, then the menu music (at once where the data has no jingle); a lost
// level's jingle where the data has one, else silence.
void UIStatistics::StartResultsMusic() {
    if (!won_)
        musicPlayIfKnown("level_lost", 0);
    else if (musicPlayIfKnown("level_won", 0))
        menuAfterJingle_ = true;
    else
        musicPlay("menu", 0, 1, nullptr);
}

int UIStatistics::Update(int ms) {
    if (TimerAdvance(music_, ms))
        StartResultsMusic();
    if (menuAfterJingle_ && !musicIsPlaying()) {
        menuAfterJingle_ = false;
        musicPlay("menu", 0, 1, nullptr);
    }
    shakeX_ = shakeY_ = 0;
    if (!(dim_.flags & CAnimTimer::FINISHED)) {
        dimAlpha_ += 0.15f * float(ms);
        TimerAdvance(dim_, ms);
    }
    switch (stage_) {
    case APPEAR:
        counter_ = std::min(counter_ + kFadeStep, 255);
        SetColour(grey(counter_));
        if (bottomRoll_)
            bottomRoll_->SetColour(grey(counter_));
        if (santa_)
            santa_->SetColour(0);
        if (counter_ == 255) {
            stage_ = UNROLL;
            uiPlaySound("scroll_open", 0);
        }
        break;
    case UNROLL: {
        const int full = paper_ ? paper_->ys : 0;
        unrolled_ = std::min(unrolled_ + kFadeStep, full);
        if (unrolled_ >= full) {
            music_ = {};
            music_.period = kMusicDelayMs;
            TimerStart(music_);
            stage_ = STAMP;
            uiPlaySound("stamp_start", 0);
            counter_ = 0;
            if (print_) {
                print_->SetHidden(false);
                print_->SetColour(0);
            }
        }
        break;
    }
    case STAMP:
        counter_ = std::min(counter_ + kFadeStep, 255);
        if (stampProgress_ < 1) {
            stampProgress_ = std::min(float(counter_) / 255.0f, 1.0f);
            if (stampProgress_ >= 1) {
                uiPlaySound("stamp_stop", 0);
                if (won_)
                    uiPlaySound("stamp_stop_win", 0);
            }
        }
        if (print_)
            print_->SetColour(grey(counter_));
        if (santa_)
            santa_->SetColour(grey(counter_));
        if (counter_ == 255) {
            stage_ = SHAKE;
            Land();
            shake_ = {};
            shake_.period = kShakeMs;
            TimerStart(shake_);
        }
        break;
    case SHAKE:
        TimerAdvance(shake_, ms);
        if (shake_.flags & CAnimTimer::FINISHED) {
            stage_ = BUTTONS;
            for (UIWnd* button : buttons_) {
                button->SetHidden(false);
                button->SetColour(0);
            }
        } else {
            int a = 4 * gameRand() / 32768;
            int b = 4 * gameRand() / 32768;
            shakeX_ = float(2 - a);
            shakeY_ = float(2 - b);
        }
        break;
    case BUTTONS: {
        int h = buttons_.empty() ? 0 : std::min(int(buttons_[0]->colour >> 24) + ms, 255);
        for (UIWnd* button : buttons_)
            button->SetColour(grey(h));
        UpdateStars(ms);
        break;
    }
    default:
        break;
    }
    return UIWnd::Update(ms);
}

void UIStatistics::UpdateStars(int ms) {
    starsClock_ += ms;
    while (starsLanded_ < starsEarned_ && starsClock_ >= starsLanded_ * kStarGapMs) {
        if (UIWnd* star = stars_[starsLanded_].get())
            star->state = UI_NORMAL;
        uiPlaySound("result_star", 0);
        ++starsLanded_;
    }
}

float UIStatistics::StarScale(int slot) const {
    if (slot < 0 || slot >= starsLanded_)
        return 1.0f;
    const float age = float(starsClock_ - slot * kStarGapMs) / float(kStarFallMs);
    return age >= 1.0f ? 1.0f : kStarFromScale + (1.0f - kStarFromScale) * std::max(age, 0.0f);
}

void UIStatistics::DrawStars() {
    for (int slot = 0; slot < kStarSlots; ++slot)
        if (stars_[slot])
            DrawPictureScaled(stars_[slot].get(), StarScale(slot));
}

// The order of drawing is the order of depth: paper, bottom roll, falling stamp, top roll, Santa.
void UIStatistics::DrawUnrolling() {
    if (paper_)
        DrawPictureCropped(paper_.get(), 0, 0, float(paper_->xs), float(unrolled_));
    if (bottomRoll_) {
        float left = topRoll_ ? float(topRoll_->x) : float(bottomRoll_->x);
        float top = paper_ ? float(paper_->y) : 0;
        // The bottom roll's upper edge follows the paper's cut edge: with the paper at y 100, 50
        // rows unrolled and a roll 40 high, its centre is at y 170.
        centreAt(bottomRoll_.get(), left + float(bottomRoll_->xs) / 2,
                 top + float(unrolled_) + float(bottomRoll_->ys) / 2);
    }
    if (stage_ == STAMP && print_)
        DrawPictureScaled(print_.get(), StampScale());
    if (topRoll_)
        topRoll_->Render();
    if (santa_)
        santa_->Render();
}

// The paper alone shakes in both directions; the rest move sideways only.
void UIStatistics::DrawShaking() {
    centreAt(paper_.get(), paperAt_.x + shakeX_, paperAt_.y + shakeY_);
    centreAt(topRoll_.get(), topRollAt_.x + shakeX_, topRollAt_.y);
    centreAt(bottomRoll_.get(), bottomRollAt_.x + shakeX_, bottomRollAt_.y);
    centreAt(santa_.get(), santaAt_.x + shakeX_, santaAt_.y);
    centreAt(print_.get(), printAt_.x + shakeX_, printAt_.y);
}

int UIStatistics::Render() {
    if (IsHidden())
        return 0;
    long dim = std::min(255L, std::lround(dimAlpha_));
    FillRect(x, y, x + xs, y + ys + 2, uint32_t(std::max(0L, dim)) << 24);
    if (stage_ <= STAMP)
        DrawUnrolling();
    else
        DrawShaking();
    if (stage_ == BUTTONS)
        DrawStars();
    return UIWnd::Render();
}

} // namespace Game
