#include "screens/screen_flow.h"

#include "screens/logo.h"

namespace Game {
namespace {
UIWnd* g_root = nullptr;
}

void screenFlowSetRoot(UIWnd* root) { g_root = root; }

void replaceScreen(UIWnd* screen) {
    if (!g_root) {
        delete screen;
        return;
    }
    while (UIWnd* old = g_root->Child(0))
        g_root->RemoveChild(old);
    if (screen)
        g_root->AddChild(screen);
}

void showLogo() { replaceScreen(new UILogo(0)); }

void showLoading() { replaceScreen(nullptr); }

void afterComics(bool) { replaceScreen(nullptr); }

} // namespace Game
