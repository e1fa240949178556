// QTKorvan: the point of sale.
#include "core/MemoryReuse.h"
#include "pos/Main.h"

#include <QApplication>

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    return pos::RunQTKorvan();
}
