// Table tests of Set: a content, a path, a value and the exact bytes wanted.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tomlsplice/tomlsplice.h"

namespace tomlsplice {

struct SetCase {
    const char* name;
    std::string content;
    std::vector<std::string> path;
    Value value;
    std::string want;
};

inline void expectSets(std::initializer_list<SetCase> cases) {
    for (const SetCase& c : cases) {
        auto got = Set(c.content, c.path, c.value);
        ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().text();
        EXPECT_EQ(got.value(), c.want) << c.name;
    }
}

}  // namespace tomlsplice
