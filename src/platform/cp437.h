#pragma once
// The characters a DOS screen showed for each byte (code page 437), so that
// data bytes keep their look on a UTF-8 terminal, one cell per byte. Control
// bytes have glyphs of their own here: none of them moves the cursor.

#include <cstdint>
#include <optional>

namespace plovan {

/// The Unicode code point of the glyph code page 437 shows for |byte|.
/// Never a control character; byte 0 is a blank.
char32_t cp437_glyph(std::uint8_t byte);

/// The byte whose glyph is |code_point|: itself below 128, the code page's
/// byte for a glyph above, nothing for a character the code page lacks.
std::optional<std::uint8_t> cp437_byte(char32_t code_point);

}  // namespace plovan
