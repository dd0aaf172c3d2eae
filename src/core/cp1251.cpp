/*
 * Run-time conversion of whole strings: into the code page in two passes, one that measures and
 * one that fills, and back one byte at a time.
 */
#include "core/cp1251.h"

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out(Cp1251Length(utf8.data(), utf8.size()), '\0');
  Utf8ToCp1251(utf8.data(), utf8.size(), out.data());
  return out;
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    char32_t cp = Cp1251ToCodePoint(static_cast<uint8_t>(c));
    // Zero from a nonzero byte means unassigned; a real NUL passes through unchanged.
    if (cp == 0 && c != '\0') cp = 0xFFFD;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}
