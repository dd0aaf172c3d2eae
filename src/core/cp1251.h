// Windows-1251, the game's single-byte text encoding. Sources stay UTF-8;
// Russian literals become code-page bytes at compile time:
//   const char* caption = "Новая игра"_cp1251;
// Tools convert whole strings both ways at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp1251_detail {

// Code points of the bytes 0x80..0xBF; 0 where the code page has no character.
inline constexpr char16_t kHighTable[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Decodes one UTF-8 sequence at s[i] (advancing i); malformed input gives
// U+FFFD for one byte so that conversion always moves on.
constexpr char32_t DecodeUtf8(const char* s, size_t n, size_t& i) {
  unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : 0;
  if (extra == 0 || n - i <= extra) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = b0 & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    unsigned char b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace cp1251_detail

// The byte for a code point, or -1 when the code page cannot show it.
constexpr int Cp1251FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  for (int i = 0; i < 64; ++i)
    if (cp1251_detail::kHighTable[i] != 0 && cp1251_detail::kHighTable[i] == cp) return 0x80 + i;
  return -1;
}

// The code point of a byte; 0 for the one byte (0x98) without a character.
constexpr char32_t Cp1251ToCodePoint(uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return cp1251_detail::kHighTable[byte - 0x80];
}

// Bytes needed for the code-page form of a UTF-8 text (no terminator).
constexpr size_t Cp1251Length(const char* utf8, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < n;) {
    cp1251_detail::DecodeUtf8(utf8, n, i);
    ++count;
  }
  return count;
}

// Converts UTF-8 to Windows-1251 into out (room for Cp1251Length bytes);
// characters the code page lacks become '?'. Returns the bytes written.
constexpr size_t Utf8ToCp1251(const char* utf8, size_t n, char* out) {
  size_t o = 0;
  for (size_t i = 0; i < n;) {
    int b = Cp1251FromCodePoint(cp1251_detail::DecodeUtf8(utf8, n, i));
    out[o++] = static_cast<char>(b < 0 ? '?' : b);
  }
  return o;
}

std::string Utf8ToCp1251(std::string_view utf8);
// Windows-1251 to UTF-8; the unassigned byte 0x98 becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view text);

namespace cp1251_detail {

// A UTF-8 string literal carried as a template argument.
template <size_t N>
struct Utf8Literal {
  char chars[N] = {};
  consteval Utf8Literal(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};

// The converted bytes of a literal, NUL-terminated, in static storage.
template <Utf8Literal S>
struct Converted {
  static constexpr size_t kLength = Cp1251Length(S.chars, sizeof(S.chars) - 1);
  struct Storage {
    char bytes[kLength + 1] = {};
  };
  static constexpr Storage Make() {
    Storage s;
    Utf8ToCp1251(S.chars, sizeof(S.chars) - 1, s.bytes);
    return s;
  }
  static constexpr Storage kValue = Make();
};

}  // namespace cp1251_detail

// "Привет"_cp1251: the Windows-1251 bytes of a UTF-8 literal, made at compile time.
template <cp1251_detail::Utf8Literal S>
constexpr const char* operator""_cp1251() {
  return cp1251_detail::Converted<S>::kValue.bytes;
}
