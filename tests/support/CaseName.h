#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace support {

// A parameterised test named after its case's description: "post linear,
// end keys" becomes "post_linear_end_keys", so ctest lists the behaviour
// rather than the case's bytes.
inline std::string CaseName(const char* what) {
    std::string name;
    for (const char* c = what; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "case" : name;
}

// For INSTANTIATE_TEST_SUITE_P over cases that carry a `what`.
struct NameByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.what) + "_" + std::to_string(info.index);
    }
};

}  // namespace support
