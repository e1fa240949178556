// Tessaly: the back office. The whole run lives in RunTessaly
// (backoffice/shell/TessalyProgram.h) so that tests take the same road.
#include "backoffice/shell/TessalyProgram.h"
#include "core/MemoryReuse.h"

#include <QApplication>

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    return RunTessaly();
}
