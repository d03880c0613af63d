// Readable, stable names for the cases of a parameterised suite: a case's
// `name` field with every character other than a letter or a digit made '_'.
//
//   INSTANTIATE_TEST_SUITE_P(Keys, DialogManager, testing::ValuesIn(cases), testsupport::caseName);
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

inline std::string readableName(std::string name)
{
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
    return name;
}

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return readableName(info.param.name);
    }
};
inline constexpr CaseName caseName;

}  // namespace testsupport
