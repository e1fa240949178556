// QTKorvan: the point of sale.
#include "pos/Main.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return pos::RunQTKorvan();
}
