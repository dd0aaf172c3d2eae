// Pieces of C++20 that the browser toolchain's standard library (Debian's
// emscripten 3.1.6) lacks, given to every file of the page's build so that
// the game's sources compile as they are.
#pragma once

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

// Round-trip digits (not always the shortest ones, which only traces see).
inline to_chars_result to_chars(char* first, char* last, float value) {
  char text[32];
  int n = snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  if (n <= 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(n));
  return {first + n, errc()};
}

}  // namespace std
