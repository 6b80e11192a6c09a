#include "platform/leak_check.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TT_HAS_LEAK_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TT_HAS_LEAK_SANITIZER 1
#endif

#ifdef TT_HAS_LEAK_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {

#ifdef TT_HAS_LEAK_SANITIZER
bool leakCheckAvailable() { return true; }
bool leakCheckNow() { return __lsan_do_recoverable_leak_check() != 0; }
#else
bool leakCheckAvailable() { return false; }
bool leakCheckNow() { return false; }
#endif

} // namespace plat
