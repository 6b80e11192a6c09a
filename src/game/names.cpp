/*
 * Compares two names, folding only A to Z; two nulls are equal, while a null differs from every
 * text, even an empty one.
 */
#include "game/names.h"

namespace Game {

bool sameNoCase(const char* a, const char* b) {
    if (!a || !b)
        return a == b;
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z')
            ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = char(cb - 'A' + 'a');
        if (ca != cb)
            return false;
        if (!ca)
            return true;
    }
}

} // namespace Game
