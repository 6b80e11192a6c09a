/*
 * Runs LeakSanitizer's recoverable check in an address-sanitizer build, where found leaks do not
 * end the process; otherwise answers false.
 */
#include "platform/leak_check.h"

#include "platform/sanitizer_build.h"

#ifdef TT_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {

#ifdef TT_ADDRESS_SANITIZER
bool leakCheckAvailable() { return true; }
bool leakCheckNow() { return __lsan_do_recoverable_leak_check() != 0; }
#else
bool leakCheckAvailable() { return false; }
bool leakCheckNow() { return false; }
#endif

} // namespace plat
