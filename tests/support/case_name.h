#pragma once

// Names the cases of a parameterised test by their `name` field, so that test names stay
// readable and stay the same when cases are added or reordered.

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};
