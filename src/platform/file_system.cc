#include "platform/file_system.h"

namespace plovan {

std::string File::read_all() {
  std::int64_t len = length();
  std::string data(static_cast<std::size_t>(len), '\0');
  std::size_t got = read_at(0, data.data(), data.size());
  data.resize(got);
  return data;
}

namespace {
constexpr std::string_view kTemporarySuffix = ".~TMP";
}

std::string temporary_name(const std::string& name) { return name + std::string(kTemporarySuffix); }

bool is_temporary_name(std::string_view name) { return name.ends_with(kTemporarySuffix); }

void replace_file(FileSystem& fs, const std::string& name, std::string_view content) {
  std::string tmp = temporary_name(name);
  try {
    {
      auto file = fs.open(tmp, OpenMode::kCreateTruncate);
      file->write_at(0, content);
    }
    fs.rename(tmp, name);
  } catch (...) {
    try {
      fs.remove(tmp);
    } catch (const Failure&) {
      // Nothing more can be done; the old file is whole either way.
    }
    throw;
  }
}

}  // namespace plovan
