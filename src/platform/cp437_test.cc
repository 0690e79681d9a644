/*
 * Checks the two directions of the code page mapping, byte to glyph and character to byte, over
 * whole ranges where a rule must hold throughout and on samples where the exact glyph matters.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace plovan {
namespace {

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

TEST(Cp437, GivesNoByteAControlCharacter) {
  for (int b = 0; b < 256; ++b)
    EXPECT_FALSE(is_control(cp437_glyph(static_cast<std::uint8_t>(b)))) << "byte " << b;
}

TEST(Cp437, ShowsTheDosGlyphsOfSampleBytes) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  };
  // 0xFF gives the no-break space and not a plain one: code points below 128 lead back to
  // themselves, so a plain space would come back as 32.
  const Case cases[] = {
      {0, U' '},    {1, U'☺'},    {7, U'•'},    {8, U'◘'},    {9, U'○'},         {10, U'◙'},   {13, U'♪'},
      {27, U'←'},   {'A', U'A'},  {'~', U'~'},  {127, U'⌂'},  {0x80, U'Ç'},      {0x82, U'é'}, {0x9E, U'₧'},
      {0xB0, U'░'}, {0xC9, U'╔'}, {0xE1, U'ß'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_glyph(c.byte), c.glyph) << "byte " << int(c.byte);
}

TEST(Cp437, GivesEveryHighByteAGlyphOfItsOwn) {
  // A glyph typed at the keyboard must lead back to exactly one byte.
  std::set<char32_t> seen;
  for (int b = 0x80; b < 0x100; ++b) {
    char32_t glyph = cp437_glyph(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << b;
    EXPECT_EQ(cp437_byte(glyph), std::optional<std::uint8_t>(static_cast<std::uint8_t>(b)));
  }
}

TEST(Cp437, TakesTypedAsciiAsItselfAndRefusesForeignCharacters) {
  EXPECT_EQ(cp437_byte(U'q'), std::optional<std::uint8_t>('q'));
  // Byte 27 shows as an arrow, yet a typed Esc character is still taken as 27.
  EXPECT_EQ(cp437_byte(U'\x1b'), std::optional<std::uint8_t>(27));
  EXPECT_EQ(cp437_byte(U'€'), std::nullopt);
  EXPECT_EQ(cp437_byte(U'ж'), std::nullopt);
}

}  // namespace
}  // namespace plovan
