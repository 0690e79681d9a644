/*
 * Holds what the file layer can do without knowing the file system: reading a file whole through
 * File's virtual calls, a read-only File over a string, and naming, recognising and removing
 * temporaries. Maker and test of temporary names share one suffix.
 */
#include "platform/file_system.h"

#include "platform/text.h"

namespace plovan {

std::string File::read_all(std::size_t room) {
  auto len = static_cast<std::size_t>(length());
  std::string data;
  data.reserve(len + room);
  data.resize(len);
  std::size_t got = read_at(0, data.data(), data.size());
  // Fewer bytes than length() gave may arrive, as when the file is cut between the calls; the
  // zeros from resize() must not pass for content.
  data.resize(got);
  return data;
}

namespace {
constexpr std::string_view kTemporarySuffix = ".~TMP";

class TextFile : public File {
 public:
  explicit TextFile(std::string text) : text_(std::move(text)) {}
  std::int64_t length() override { return static_cast<std::int64_t>(text_.size()); }
  std::size_t read_at(std::int64_t pos, char* out, std::size_t n) override {
    auto at = static_cast<std::size_t>(pos);
    // string::copy throws for a position past the size; before the end it clips, so 3 bytes asked
    // at 2 of "abc" give 1.
    if (at >= text_.size()) return 0;
    return text_.copy(out, n, at);
  }
  void write_at(std::int64_t /*pos*/, std::string_view /*data*/) override {
    throw Failure{error::kBadFileMode};
  }
  void truncate(std::int64_t /*length*/) override { throw Failure{error::kBadFileMode}; }
  std::int64_t stored_length() override { return length(); }
  void sync() override {}

 private:
  std::string text_;
};
}  // namespace

std::unique_ptr<File> text_file(std::string text) { return std::make_unique<TextFile>(std::move(text)); }

std::string temporary_name(const std::string& name) { return name + std::string(kTemporarySuffix); }

bool is_temporary_name(std::string_view name) {
  if (name.size() < kTemporarySuffix.size()) return false;
  return upper_cased(std::string(name.substr(name.size() - kTemporarySuffix.size()))) == kTemporarySuffix;
}

void remove_temporary(FileSystem& fs, const std::string& name) {
  constexpr int kTries = 2;
  for (int tried = 1;; ++tried) {
    try {
      fs.remove(name);
      return;
    } catch (const Failure& f) {
      if (f.number == error::kFileNotFound) return;
      // Error 53 ends the loop on either try, another number only on the second.
      if (tried == kTries) throw;
    }
  }
}

}  // namespace plovan
