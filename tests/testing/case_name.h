#pragma once
// For table tests: a case's name in the test output is its description
// ("what"), its words joined by "_".

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace plovan::testing {

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name;
    for (const char* c = info.param.what; *c != 0; ++c) {
      if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
        name += *c;
      } else if (!name.empty() && name.back() != '_') {
        name += '_';
      }
    }
    return name;
  }
};

}  // namespace plovan::testing
