#pragma once
// Start-up: the settings read from PARMS.ZQ in the current directory.

#include <string>

namespace plovan {

struct Program;

/// Reads PARMS.ZQ into the settings of |p|. A missing or unreadable file
/// raises its Failure with the values as far as they were set; the
/// WP_FILE_SIZE rule (0 or more than 32000 becomes 32000) is then not
/// applied.
void read_parameters(Program& p);

/// The number written at the start of |text| (sign, digits, fraction,
/// exponent), rounded half to even; 0 when there is none. Raises error 6
/// when it lies outside -32768..32767.
int read_file_size(const std::string& text);

}  // namespace plovan
