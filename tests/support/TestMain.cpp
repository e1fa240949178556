// The main of every test executable: a QApplication (offscreen unless told
// otherwise) so widget tests can drive real windows.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TessalyTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
