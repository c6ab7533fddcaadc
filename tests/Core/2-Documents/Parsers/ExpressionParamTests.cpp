/*
 * Checks the defaults of ExpressionParam and that its operator != notices a change in each of the
 * four fields.
 */
#include "Parsers/ExpressionParam.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(ExpressionParam, DefaultsAndInequality)
{
    const ExpressionParam base;
    EXPECT_EQ(base.name, "");
    EXPECT_FALSE(base.enabled);
    EXPECT_EQ(base.heel, 0);
    EXPECT_EQ(base.toe, 255);
    EXPECT_FALSE(base != ExpressionParam());

    struct Case {
        const char* what;
        std::function<void(ExpressionParam&)> change;
    };
    // Each case changes one field of a fresh copy, so a field left out of the comparison fails
    // under its own name. A new field needs a case here.
    const std::vector<Case> cases = {
        {"name", [](ExpressionParam& e) { e.name = "[1]Mix"; }},
        {"enabled", [](ExpressionParam& e) { e.enabled = true; }},
        {"heel", [](ExpressionParam& e) { e.heel = 1; }},
        {"toe", [](ExpressionParam& e) { e.toe = 254; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpressionParam copy = base;
        EXPECT_FALSE(copy != base);
        c.change(copy);
        EXPECT_TRUE(copy != base);
        EXPECT_TRUE(base != copy);
    }
}

} // namespace
