#pragma once
// Whether this build runs under AddressSanitizer. Allocators of our own (pools, slabs) step aside in such a
// build, so that the sanitizer sees every object's lifetime.

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif
