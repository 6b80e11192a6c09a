#pragma once
// Screens tell their controls apart by name, as the layout files spell them; case is ignored.
#include "platform/fs.h"
#include "ui/UIWnd.h"

#include <cstring>

namespace Game {

inline bool isNamed(const UIWnd* window, const char* name) { return window && plat::equalsNoCase(window->name, name); }

// The name begins with `prefix`, case ignored (the player buttons "Player1" to "Player9").
inline bool isNamedLike(const UIWnd* window, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return window && std::strlen(window->name) >= n && plat::equalsNoCase(std::string_view(window->name, n), prefix);
}

} // namespace Game
