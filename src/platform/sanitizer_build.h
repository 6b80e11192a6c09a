#pragma once

// Which sanitizer this file is compiled under (g++ names them by macro, clang by feature):
// TT_ADDRESS_SANITIZER and TT_THREAD_SANITIZER are defined as 1 in such builds.

#if defined(__SANITIZE_ADDRESS__)
#define TT_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define TT_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(TT_ADDRESS_SANITIZER)
#define TT_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer) && !defined(TT_THREAD_SANITIZER)
#define TT_THREAD_SANITIZER 1
#endif
#endif
