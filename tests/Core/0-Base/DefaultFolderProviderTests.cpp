#include "DefaultFolderProvider.h"

#include <gtest/gtest.h>

TEST(DefaultFolderProvider, BaseAnswersAreEmptyAndTheInstanceIsOne)
{
    DefaultFolderProvider base;
    EXPECT_EQ(base.getTemporaryFolder(), "");
    EXPECT_EQ(base.getDocumentsFolder(), "");
    EXPECT_EQ(base.getLocalFolder(), "");
    EXPECT_EQ(DefaultFolderProvider::getInstance(), DefaultFolderProvider::getInstance());
    EXPECT_NE(DefaultFolderProvider::getInstance(), nullptr);
}
