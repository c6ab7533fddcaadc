#include "ErrorTypes.h"

#include <gtest/gtest.h>

#include <string>

TEST(DCErrorMake, GivesTheCatalogueMessages)
{
    const struct {
        std::uint32_t code;
        const char* message;
    } cases[] = {
        {0, ""},           {50, "Undefined error."},         {99, ""},  {100, "Object not found in database."},
        {101, ""},         {102, "Object already created."}, {103, ""}, {7, ""},
        {4000000000u, ""},
    };
    for (const auto& c : cases) {
        const DCError error = DCErrorMake(static_cast<DCErrorType>(c.code));
        EXPECT_EQ(error.code, static_cast<std::int32_t>(c.code));
        ASSERT_NE(error.description, nullptr);
        EXPECT_STREQ(error.description, c.message) << c.code;
    }
}

TEST(DCErrorMake, DescriptionOutlivesTheCallThatMadeIt)
{
    DCError kept{};
    [&] { kept = DCErrorMake(DCErrorNotFound); }();
    EXPECT_EQ(std::string(kept.description), "Object not found in database.");
}

TEST(DCErrorMakeWithDetail, AppendsTheDetailToTheCodesMessage)
{
    const struct {
        DCErrorType type;
        const char* detail;
        const char* description;
    } cases[] = {
        {DCErrorUndefined, "SQLite: disk I/O error", "Undefined error. SQLite: disk I/O error"},
        {DCErrorNoDatabase, "SQLite: unable to open database file", "SQLite: unable to open database file"},
        {DCErrorUndefined, "", "Undefined error."},
        {DCErrorUndefined, nullptr, "Undefined error."},
    };
    for (const auto& c : cases) {
        const DCError error = DCErrorMakeWithDetail(c.type, c.detail);
        EXPECT_EQ(error.code, static_cast<std::int32_t>(c.type));
        EXPECT_STREQ(error.description, c.description);
    }
}

TEST(DCErrorMakeWithDetail, DescriptionOutlivesTheDetailItWasMadeFrom)
{
    DCError kept{};
    {
        std::string detail = "SQLite: database is locked";
        kept = DCErrorMakeWithDetail(DCErrorUndefined, detail.c_str());
        detail.assign(detail.size(), 'x');
    }
    EXPECT_STREQ(kept.description, "Undefined error. SQLite: database is locked");
    EXPECT_EQ(DCErrorMakeWithDetail(DCErrorUndefined, "SQLite: database is locked").description, kept.description);
}
