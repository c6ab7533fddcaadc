/*
 * Checks that the wrapper hands on the converter's text as a QString, and that an id in another
 * letter case or an empty one gives the plain number.
 */
#include "SystemLayer/OSAL/Wrappers/ValueConverterWrapper.h"

#include <gtest/gtest.h>

TEST(ValueConverterWrapper, PassesThroughTheConverter)
{
    const ValueConverterWrapper wrapper;
    const ValueConverter converter;
    EXPECT_EQ(wrapper.translateValueForParamId("Level Trim", 1),
              QString::fromStdString(converter.translate("Level Trim", 1)));
    EXPECT_EQ(wrapper.translateValueForParamId("level trim", 64), QString("64"));
    EXPECT_EQ(wrapper.translateValueForParamId("", -5), QString("-5"));
}
