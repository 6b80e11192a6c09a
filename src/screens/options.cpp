#include "screens/options.h"

#include "files/language.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "screens/screen_flow.h"
#include "ui/layout.h"

namespace Game {

namespace {
// Drawn in this order from the top: the panel last, under everything.
const char* const kControls[] = {"Logo",          "Heading",     "LanguageStr", "LanguagePrev", "LanguageName",
                                 "LanguageNext",  "LanguagePad", "MusicStr",    "SoundStr",     "MusicStrGlow",
                                 "Music",         "Sound",       "MusicPad",    "SoundPad",     "OptionsMenu",
                                 "FullScreenStr", "FullScreen",  "Frame",       "Back"};

bool named(const UIWnd* window, const char* name) { return window && plat::equalsNoCase(window->name, name); }

// A slider's new value goes to one channel. Turning a channel on restores its default
// volume, so the slider's own volume is given after it: the player hears what the slider
// shows.
void applyVolume(float value, sProgress& p, void (*setVolume)(float, sProgress&), void (*setOn)(bool, sProgress&)) {
    if (value > 0) {
        setOn(true, p);
        setVolume(value, p);
    } else {
        setVolume(value, p);
        setOn(false, p);
    }
}
} // namespace

float snapVolume(float value) {
    if (value < 0.03f)
        return 0.0f;
    if (value > 0.97f)
        return 1.0f;
    return value;
}

std::string nextLanguage(const std::vector<sLanguage>& languages, const std::string& current, int step) {
    if (languages.empty())
        return current;
    int at = 0;
    for (int i = 0; i < int(languages.size()); ++i)
        if (languages[i].code == current)
            at = i;
    const int count = int(languages.size());
    return languages[size_t(((at + step) % count + count) % count)].code;
}

UIOptions::UIOptions(sProgress* progress) : progress_(progress) { Load("data/menu/options.ini", "Main"); }

void UIOptions::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    for (const char* control : kControls)
        CreateControl(layoutPath, control, this, true);
    // The switch's looks are its items: 0 a window, 1 full screen.
    if (UIWnd* full = FindChild("FullScreen"); full && full->ChildCount() == 2)
        full->selected = int8_t(screenFlowIsFullScreen() ? 1 : 0);
    showLanguage();
    if (!progress_)
        return;
    if (UIWnd* sound = FindChild("Sound"))
        sound->SetValue(progress_->soundVolume);
    if (UIWnd* music = FindChild("Music"))
        music->SetValue(progress_->musicVolume);
}

void UIOptions::showLanguage() {
    UIWnd* shown = FindChild("LanguageName");
    if (!shown)
        return;
    for (const sLanguage& language : languageList())
        if (language.code == languageCurrent())
            shown->SetTextW(language.name.c_str());
}

// The new language shows at once: the window is built again in it, the focus kept on the
// arrow that chose it. Done in the step after the press, when no control's handler runs.
void UIOptions::stepLanguage() {
    const bool focused = UI_ACTIVE == (SelectedChild() ? SelectedChild()->state : UI_NORMAL);
    languageChoose(nextLanguage(languageList(), languageCurrent(), languageStep_));
    Reload();
    const int index = FindChildIndex(languageStep_ > 0 ? "LanguageNext" : "LanguagePrev");
    languageStep_ = 0;
    if (focused && index >= 0) {
        selected = int8_t(index);
        Child(index)->SetState(UI_ACTIVE);
    }
}

int UIOptions::Update(int ms) {
    if (languageStep_ != 0)
        stepLanguage();
    return UIWnd::Update(ms);
}

int UIOptions::OnKeyDown(int code, int32_t param) {
    if (code == VK_ESCAPE) {
        if (UIWnd* done = FindChild("OptionsMenu"))
            return OnCommand(done);
    }
    return UIWnd::OnKeyDown(code, param);
}

int UIOptions::OnMouseMove(int buttons, int32_t position) {
    HoverSelect(plat::positionX(position), plat::positionY(position));
    return UIWnd::OnMouseMove(buttons, position);
}

int UIOptions::OnCommand(UIWnd* source) {
    bool music = named(source, "Music");
    if (music || named(source, "Sound")) {
        source->SetValue(snapVolume(source->GetValue()));
        float value = source->GetValue();
        if (progress_) {
            if (music)
                applyVolume(value, *progress_, progressSetMusicVolume, progressSetMusicOn);
            else
                applyVolume(value, *progress_, progressSetSoundVolume, progressSetSoundOn);
        }
    }
    if (named(source, "FullScreen"))
        screenFlowToggleFullScreen();
    if (named(source, "LanguagePrev"))
        languageStep_ = -1;
    if (named(source, "LanguageNext"))
        languageStep_ = 1;
    // The menu under the window hears every command too: "OptionsMenu" closes the window there.
    return UIWnd::OnCommand(source);
}

} // namespace Game
