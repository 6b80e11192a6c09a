// The start-up logos from arbitrary bytes: the input is "data/logo/logo.ini", and every logo
// it names is made, run through its fades and sequence and drawn while it has a picture. A
// logo that ends hands over to the next screen, which the screen flow puts under a root
// window of the harness until the input is done; pictures stay decoded for the next input. This
// target's data/logo is a folder of its own holding links to the shipped logo pictures, so
// its writes reach no other target's data.
#include "screens/logo.h"
#include "files/ini.h"
#include "graphics/device.h"
#include "platform/fs.h"
#include "screens/screen_flow.h"
#include "support/fuzz_game.h"
#include "ui/UIWnd.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void ownLogoFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_symlink("data/logo", ec))
        return;
    const fs::path shipped = fs::canonical("data/logo", ec);
    fs::remove("data/logo", ec);
    fs::create_directory("data/logo", ec);
    for (const auto& entry : fs::directory_iterator(shipped, ec))
        if (entry.path().filename() != "logo.ini")
            fs::create_symlink(entry.path(), fs::path("data/logo") / entry.path().filename(), ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static UIWnd root;
    static bool ready = (ownLogoFolder(), fuzz::startDrawing(), Game::screenFlowSetRoot(&root), true);
    (void)ready;
    if (!fuzz::writeFile("data/logo/logo.ini", std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    iniReleaseAll();
    for (int index = 0; index < 4; ++index) {
        Game::UILogo logo(index);
        fuzz::keepShippedPictures();
        for (int step = 0; step < 12; ++step) {
            logo.Update(step < 6 ? 25 : 1000 << step);
            // A logo without its picture hands over to the loading screen, which is the
            // screen flow's work, not the logo file's: it is drawn only with a picture.
            if (!logo.Picture())
                break;
            grFrameStart();
            logo.Render();
            grFlip();
            fuzz::keepShippedPictures();
        }
    }
    Game::replaceScreen(nullptr); // nothing of this input stays under the root
    iniReleaseAll();
    return 0;
}
