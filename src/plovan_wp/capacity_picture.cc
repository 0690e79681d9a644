/*
 * Weighs the bytes of each WP file against WP_FILE_SIZE and renders the result as an SVG picture
 * or as lines of text. capacity_settings supplies a picture with the capacity and format but no
 * files; the caller fills in the files and hands it to a renderer. Both renderers take their
 * marking from over_mark, so they agree on which files are too full, and both add the words of
 * capacity_remedy only when some file is marked.
 */
#include "plovan_wp/capacity_picture.h"

#include <algorithm>

#include "plovan_wp/markup.h"
#include "shell/program.h"

namespace plovan::wp {

// Multiplies before dividing, so the integer division loses only the fraction: 29120 of 32000
// gives 91. A capacity below 1 counts as 1, which keeps the division from failing on zero.
std::int64_t CapacityPicture::percent(const FileFill& f) const {
  return f.bytes * 100 / std::max<std::int64_t>(capacity, 1);
}

// Compares products instead of the rounded percentage, so the limit is exact: of 32000, 27200
// bytes are not over it and 27201 are, though percent gives 85 for both.
bool over_mark(std::int64_t bytes, std::int64_t capacity) {
  return bytes * 100 > kMarkedPercent * std::max<std::int64_t>(capacity, 1);
}

bool CapacityPicture::marked(const FileFill& f) const { return over_mark(f.bytes, capacity); }

bool CapacityPicture::any_marked() const {
  return std::any_of(files.begin(), files.end(), [&](const FileFill& f) { return marked(f); });
}

CapacityPicture capacity_settings(const Program& p) {
  CapacityPicture picture;
  // A setting of zero or less becomes 1, so the capacity shown in the texts is positive as well.
  picture.capacity = p.WP_FILE_SIZE > 0 ? p.WP_FILE_SIZE : 1;
  picture.master = !p.small_format();
  return picture;
}

namespace {

// The most WP_FILE_SIZE can say; above it the settings read 32000.
constexpr std::int64_t kLargestCapacity = 32000;

}  // namespace

std::string capacity_remedy(const CapacityPicture& picture) {
  std::string text =
      "A WP file over " + std::to_string(kMarkedPercent) +
      "% of WP_FILE_SIZE may end the next run that adds to it on \"Wpage capacity exceeded make "
      "larger filesize\". ";
  // At 32000 there is nothing left to raise, so the sentence is left out and the format advice
  // stands alone.
  if (picture.capacity < kLargestCapacity)
    text += "Raise ;WP_FILE_SIZE in PARMS.ZQ toward 32000 (now " + std::to_string(picture.capacity) + "). ";
  if (!picture.master) {
    // The order matters to the reader: check --fix moves lines by the naming rule in force, so the
    // new type has to be set first.
    text +=
        "The way out is the MASTER format: set ;WP_FILE_TYPE = M in PARMS.ZQ (WP files 0A.WP to 9Z.WP, ten "
        "times as many), then run plovan-wp check --fix, which moves every entry line to the WP file it "
        "then belongs in.";
  } else {
    text +=
        "The MASTER format is in force already: expire what nobody has confirmed for long with plovan-wp "
        "purge --older-than DAYS (--dry-run first).";
  }
  return text;
}

namespace {

// Widths in SVG units: names take 0 to 64, bars 64 to 504, and the percentage starts at 512, which
// leaves 128 for it.
constexpr int kWidth = 640;
constexpr int kNameWidth = 64;
constexpr int kBarWidth = 440;
constexpr int kRow = 18;
constexpr int kTop = 26;
constexpr std::size_t kRemedyColumns = 96;
// Each cell of the text bar stands for 5%.
constexpr int kTextCells = 20;

const char* const kBarColour = "#4a7fb5";
const char* const kMarkedColour = "#c0392b";

// The words of |text| in lines of at most |columns| characters (a longer
// word alone on its line).
std::vector<std::string> wrapped(const std::string& text, std::size_t columns) {
  // Starting with one empty line keeps back() valid throughout; a text without words comes back as
  // that single empty line.
  std::vector<std::string> lines(1);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // Two spaces in a row yield an empty word, which is skipped, so runs of spaces shrink to one.
    if (word.empty()) continue;
    // The 1 is the joining space: with 96 columns, a line of 90 still takes a word of 5 but not
    // one of 6. The first test keeps an overlong word from leaving an empty line before it.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > columns) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  return lines;
}

std::string number(std::int64_t n) { return std::to_string(n); }

}  // namespace

std::string capacity_svg(const CapacityPicture& picture, bool document) {
  std::vector<std::string> remedy;
  // Wrapped before anything is written, because the height in the opening tag depends on the
  // number of remedy lines.
  if (picture.any_marked()) remedy = wrapped(capacity_remedy(picture), kRemedyColumns);
  const int rows = static_cast<int>(picture.files.size());
  const int bars_end = kTop + rows * kRow;
  // Two files and no remedy give 26 + 36 + 10 = 72; with no file, the extra 16 makes room for the
  // notice that takes the bars' place.
  const int height = bars_end + 10 + static_cast<int>(remedy.size()) * 16 + (rows == 0 ? 16 : 0);
  // 64 + 440 * 85 / 100 = 438, on the same scale as the bars.
  const int mark_x = kNameWidth + kBarWidth * kMarkedPercent / 100;

  std::string s;
  if (document) s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(kWidth) + " " + number(height) +
       "\"";
  s += document ? " width=\"" + number(kWidth) + "\" height=\"" + number(height) + "\""
                : " class=\"capacity\"";
  s += " font-family=\"sans-serif\" font-size=\"12\" role=\"img\">\n";
  s += "<title>How full each WP file is against WP_FILE_SIZE</title>\n";
  s += "<text x=\"0\" y=\"14\" font-weight=\"bold\">WP files against WP_FILE_SIZE " +
       number(picture.capacity) + " bytes; the line marks " + number(kMarkedPercent) + "%</text>\n";
  for (int i = 0; i < rows; ++i) {
    const FileFill& f = picture.files[static_cast<std::size_t>(i)];
    const bool marked = picture.marked(f);
    // Only the bar is capped: a file at 120% fills the 440 units and is still labelled 120%.
    const std::int64_t shown = std::min<std::int64_t>(picture.percent(f), 100);
    const int y = kTop + i * kRow;
    s += "<g class=\"";
    s += marked ? "file marked" : "file";
    s += "\"><text x=\"0\" y=\"" + number(y + 11) + "\">";
    append_escaped(s, f.name);
    // The grey track comes first and the fill after it, since SVG paints later elements on top. At
    // 50% the fill is 220 wide.
    s += "</text><rect x=\"" + number(kNameWidth) + "\" y=\"" + number(y) + "\" width=\"" +
         number(kBarWidth) + "\" height=\"12\" fill=\"#e8e8e8\"/><rect x=\"" + number(kNameWidth) +
         "\" y=\"" + number(y) + "\" width=\"" + number(kBarWidth * shown / 100) +
         "\" height=\"12\" fill=\"" + (marked ? kMarkedColour : kBarColour) + "\"/><text x=\"" +
         number(kNameWidth + kBarWidth + 8) + "\" y=\"" + number(y + 11) + "\"" +
         (marked ? " fill=\"" + std::string(kMarkedColour) + "\"" : "") + ">" + number(picture.percent(f)) +
         "%" + (marked ? " over " + number(kMarkedPercent) + "%" : "") + "</text></g>\n";
  }
  if (rows == 0) s += "<text x=\"0\" y=\"" + number(kTop + 11) + "\">No WP file yet.</text>\n";
  // Written after the bars so that it stays visible across them. With no file it still spans one
  // row, down to 44.
  s += "<line x1=\"" + number(mark_x) + "\" y1=\"" + number(kTop - 4) + "\" x2=\"" + number(mark_x) +
       "\" y2=\"" + number(std::max(bars_end, kTop + kRow)) +
       "\" stroke=\"#333\" stroke-dasharray=\"3 2\"/>\n";
  for (std::size_t i = 0; i < remedy.size(); ++i) {
    // Baselines lie 16 apart, and the last one ends 6 above the bottom edge that the height allows
    // for.
    s += "<text class=\"remedy\" x=\"0\" y=\"" + number(bars_end + 20 + static_cast<int>(i) * 16) + "\">";
    append_escaped(s, remedy[i]);
    s += "</text>\n";
  }
  s += "</svg>\n";
  return s;
}

std::vector<std::string> capacity_text_lines(const CapacityPicture& picture) {
  std::vector<std::string> lines;
  std::size_t name_width = 0;
  // Names are padded to the longest marked one, since the other files get no line.
  for (const FileFill& f : picture.files)
    if (picture.marked(f)) name_width = std::max(name_width, f.name.size());
  for (const FileFill& f : picture.files) {
    if (!picture.marked(f)) continue;
    std::int64_t percent = picture.percent(f);
    // 91% gives 91 * 20 / 100 = 18 cells. The cap at 20 also keeps the unsigned count of dots from
    // wrapping round for a file over its capacity.
    auto full = static_cast<std::size_t>(std::min<std::int64_t>(kTextCells, percent * kTextCells / 100));
    std::string line = f.name + std::string(name_width - f.name.size(), ' ');
    std::string p = number(percent) + "%";
    // Percentages are set flush right in five columns; a longer one is written whole and pushes
    // the bar along.
    line += std::string(p.size() < 5 ? 5 - p.size() : 0, ' ') + p;
    line += " [" + std::string(full, '#') + std::string(kTextCells - full, '.') + "]  ";
    line += number(f.bytes) + " of " + number(picture.capacity) + " bytes";
    lines.push_back(std::move(line));
  }
  if (!lines.empty()) lines.push_back(capacity_remedy(picture));
  return lines;
}

}  // namespace plovan::wp
