#pragma once
// The text rules every part of the program shares: upper-casing changes
// only a to z, trimming removes only the blank (code 32), and a digit is 0
// to 9.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plovan {

/// A to Z for a to z; nothing else changes.
inline char upper_key(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

/// Upper-cases the |left| bytes at |at| in place, a to z only.
inline void upper_case(char* at, std::size_t left) {
  // Eight bytes at a time: most texts upper-cased are callsigns and boards,
  // too short for the compiler's own loop over sixteen.
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x8080808080808080;
  const auto eight = [](char* block) {
    std::uint64_t x = 0;
    std::memcpy(&x, block, 8);
    std::uint64_t low = x & ~kTops;  // each byte's low seven bits: no carry between bytes below
    std::uint64_t from_a = low + kOnes * (0x80 - 'a');
    std::uint64_t after_z = low + kOnes * (0x80 - 'z' - 1);
    std::uint64_t letters = from_a & ~after_z & ~x & kTops;  // a to z, none of code 128 or more
    x ^= letters >> 2;                                       // 0x80 >> 2 is the case bit
    std::memcpy(block, &x, 8);
  };
  if (left < 8) {
    for (; left > 0; ++at, --left) *at = upper_key(*at);
    return;
  }
  char* const end = at + left;
  for (; end - at >= 8; at += 8) eight(at);
  // The last bytes with the eight that end the text: bytes upper-cased
  // already stay as they are.
  if (at != end) eight(end - 8);
}

/// Upper-cases |text| in place, a to z only.
inline void upper_case(std::string& text) { upper_case(text.data(), text.size()); }

/// |text| upper-cased, a to z only.
inline std::string upper_cased(std::string text) {
  upper_case(text);
  return text;
}

/// |text| without the blanks at its two ends.
inline std::string_view trim_blanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

/// The first CR or LF of |text| at or after |from|, or npos. Sixteen bytes
/// are tested at once where the machine can; the rest, or all of a text on
/// another machine, by two memchr calls (find_first_of("\r\n") tests each
/// byte against the set in turn).
inline std::size_t line_break_at(std::string_view text, std::size_t from = 0) {
  if (from >= text.size()) return std::string_view::npos;
  const char* begin = text.data();
#if defined(__SSE2__)
  // Most lines of a WP file end within three such blocks, sooner than the
  // two calls would start.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; from + 16 <= text.size(); from += 16) {
    __m128i bytes;
    std::memcpy(&bytes, begin + from, 16);
    auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    if (hits != 0) return from + static_cast<std::size_t>(std::countr_zero(hits));
  }
#endif
  const void* lf_at = std::memchr(begin + from, '\n', text.size() - from);
  std::size_t limit =
      lf_at == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(lf_at) - begin);
  const void* cr_at = std::memchr(begin + from, '\r', limit - from);
  if (cr_at != nullptr) return static_cast<std::size_t>(static_cast<const char*>(cr_at) - begin);
  return lf_at == nullptr ? std::string_view::npos : limit;
}

/// True when a character of |text| is a digit 0 to 9 (the test every
/// reader makes of a callsign and a home board).
inline bool has_digit(std::string_view text) {
  for (char c : text)
    if (c >= '0' && c <= '9') return true;
  return false;
}

/// The top bit of each of the eight bytes at |at| that is a control byte,
/// below 32 or 127 (others' may be set too once one is): a byte below 32
/// borrows into its top bit, 127 turns to 0 first.
inline std::uint64_t control_bytes_of_eight(const char* at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x8080808080808080;
  std::uint64_t x = 0;
  std::memcpy(&x, at, 8);
  std::uint64_t y = x ^ (kOnes * 127);
  return (((x - kOnes * 32) & ~x) | ((y - kOnes) & ~y)) & kTops;
}

/// True when |fails| holds for one of the blocks of eight bytes that cover
/// |text| (the last one ending with it, some bytes again), or for one byte
/// of a text under eight by |byte_fails|.
template <typename Eight, typename Byte>
[[gnu::always_inline]] inline bool any_eight_fail(std::string_view text, Eight fails, Byte byte_fails) {
  if (text.size() < 8) {
    for (char c : text)
      if (byte_fails(static_cast<unsigned char>(c))) return true;
    return false;
  }
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    if (fails(text.data() + i)) return true;
  }
  return i < text.size() && fails(text.data() + text.size() - 8);
}

/// True when a byte of |text| is a control byte, below 32 or 127. Eight
/// bytes are tested at once.
inline bool holds_control_byte(std::string_view text) {
  return any_eight_fail(
      text, [](const char* at) { return control_bytes_of_eight(at) != 0; },
      [](unsigned char b) { return b < 32 || b == 127; });
}

/// True when every byte of |text| is printable ASCII, 32 to 126: text that
/// goes out as it stands in any code page. Sixteen bytes are tested at once
/// where the machine can (the last sixteen again for the rest), else eight
/// as holds_control_byte tests them, a top bit set failing them too.
inline bool printable_ascii(std::string_view text) {
#if defined(__SSE2__)
  if (text.size() >= 16) {
    // As signed bytes, those from 128 on are below 32 too.
    auto printable = [](const char* at) {
      __m128i bytes;
      std::memcpy(&bytes, at, 16);
      return _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(32)),
                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8(127)))) == 0;
    };
    std::size_t i = 0;
    for (; i + 16 <= text.size(); i += 16)
      if (!printable(text.data() + i)) return false;
    return i == text.size() || printable(text.data() + text.size() - 16);
  }
#endif
  return !any_eight_fail(
      text,
      [](const char* at) {
        std::uint64_t x = 0;
        std::memcpy(&x, at, 8);
        return ((x & 0x8080808080808080) | control_bytes_of_eight(at)) != 0;
      },
      [](unsigned char b) { return b < 32 || b >= 127; });
}

/// The characters of UTF-8 text |text|: its bytes but those that continue
/// a character (the width of a column of text written out).
inline std::size_t utf8_characters(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace plovan
