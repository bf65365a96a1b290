#pragma once
// KORVEN_SANITIZED is defined in a build with AddressSanitizer, which runs
// the arithmetic several times slower, reserves terabytes of address space
// and keeps freed memory in quarantine: sample sizes are cut there, and
// limits on a program's memory say nothing.

#if defined(__SANITIZE_ADDRESS__)
#define KORVEN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEN_SANITIZED 1
#endif
#endif
