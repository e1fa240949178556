/*
 * Checks that the local file's path is built below the data folder.
 */
#include "pos/data/LocalFile.h"

#include <gtest/gtest.h>

TEST(PosLocalFilePath, LiesInTheSysFileFolder) {
    EXPECT_EQ(pos::LocalFilePath(QStringLiteral("/d")), QStringLiteral("/d/SysFile/Korvan.mdb"));
}
