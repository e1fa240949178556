// Tessaly: the back office. The whole run lives in RunTessaly
// (backoffice/shell/TessalyProgram.h) so that tests take the same road.
#include "backoffice/shell/TessalyProgram.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return RunTessaly();
}
