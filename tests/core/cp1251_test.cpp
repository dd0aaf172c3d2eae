/*
 * Checks the conversion between UTF-8 and Windows-1251 both ways, for literals at compile time and
 * for strings at run time. Bytes 1 to 255 except 0x98 are compared with their own round trip and
 * then with iconv. The last test fixes what bad input turns into.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "core/cp1251.h"

namespace {

TEST(Cp1251, LiteralsConvertAtCompileTime) {
  constexpr const char* hello = "Привет, Ёж!"_cp1251;
  static_assert(hello[0] == static_cast<char>(0xCF));
  // Indices count converted bytes: six Cyrillic letters take 0 to 5, though they fill twelve bytes
  // in UTF-8.
  static_assert(hello[6] == ',');
  static_assert(hello[8] == static_cast<char>(0xA8));
  static_assert(hello[11] == '\0');
  EXPECT_EQ(std::string(hello), "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6!");
  EXPECT_STREQ("ABC"_cp1251, "ABC");
  static_assert(Cp1251FromCodePoint(U'а') == 0xE0);
  static_assert(Cp1251FromCodePoint(U'я') == 0xFF);
  static_assert(Cp1251FromCodePoint(U'ё') == 0xB8);
  static_assert(Cp1251FromCodePoint(U'№') == 0xB9);
  static_assert(Cp1251FromCodePoint(U'€') == 0x88);
  // A character without a byte gives -1, outside the range of byte values.
  static_assert(Cp1251FromCodePoint(U'中') == -1);
}

TEST(Cp1251, EveryByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // the one byte without a character
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << b;
  }
  // The three bytes are U+FFFD, the replacement character, in UTF-8.
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
}

// The C library's own code-page table is an independent check of ours: a
// round trip alone would not see two characters swapped.
TEST(Cp1251, AgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1251 converter installed";
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << b;
    // iconv lowers outLeft by what it wrote, so a two-byte character leaves 6 of 8.
    EXPECT_EQ(Cp1251ToUtf8(std::string(1, in[0])), std::string(out, sizeof out - outLeft)) << b;
  }
  iconv_close(cd);
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1251("a中b"), "a?b");
  EXPECT_EQ(Utf8ToCp1251("x\xD0"), "x?");          // cut sequence
  // The byte that breaks the sequence is not swallowed: it is read again as a character.
  EXPECT_EQ(Utf8ToCp1251("\xD0\x41"), "?A");       // bad continuation
  EXPECT_EQ(Utf8ToCp1251("\xFF\xFE"), "??");
  EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251("Новая игра")), "Новая игра");
}

}  // namespace
