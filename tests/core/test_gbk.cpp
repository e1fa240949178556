// GBK both ways: known bytes of "中文", Chinese text round trips, and text
// that GBK cannot hold or bytes that are not GBK are reported, not hidden.

#include "core/Gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, KnownBytesOfChineseText) {
    EXPECT_EQ(ToGbk(QStringLiteral("中文")), QByteArray::fromHex("d6d0cec4"));
    EXPECT_EQ(FromGbk(QByteArray::fromHex("d6d0cec4")), QStringLiteral("中文"));
    // ASCII stays one byte each, line ends included.
    EXPECT_EQ(ToGbk(QStringLiteral("A001\r\n")), QByteArray("A001\r\n"));
}

TEST(Gbk, ChineseTextRoundTrips) {
    const QStringList texts = {QStringLiteral("条码打印"), QStringLiteral("T恤 O'Neil 红色/XL 120.00"),
                               QStringLiteral("皮料：头层牛皮"), QString()};
    for (const QString& text : texts) {
        bool lossless = false;
        const QByteArray bytes = ToGbk(text, &lossless);
        EXPECT_TRUE(lossless) << text.toStdString();
        bool valid = false;
        EXPECT_EQ(FromGbk(bytes, &valid), text);
        EXPECT_TRUE(valid);
    }
    // Two bytes per Chinese character.
    EXPECT_EQ(ToGbk(QStringLiteral("条码打印")).size(), 8);
}

TEST(Gbk, WhatGbkCannotHoldIsReported) {
    bool lossless = true;
    EXPECT_EQ(ToGbk(QStringLiteral("a\U0001F600b"), &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
    bool valid = true;
    const QString cut = FromGbk(QByteArray::fromHex("d6d0ce"), &valid); // the second character cut in half
    EXPECT_FALSE(valid);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("中")));
}
