// Placeholders until the imports land; each goes straight back to the menu.
#include "importers/jobs.h"
#include "importers/strip_ssid.h"

namespace plovan {

void import_user_file(Program&) {}
void import_lookup_file(Program&) {}
void import_other_file(Program&) {}
std::string strip_ssid(const std::string& c_field) { return c_field; }

}  // namespace plovan
