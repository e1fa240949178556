// Builds Upgrade.dat from the template scripts and the version files:
//     MakeUpgradePackage <output file> <versions folder>
#include "db/UpgradePackage.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is the program's own name, so two entries mean that an output was given.
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: MakeUpgradePackage <output> [versions folder]\n");
        return 2;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The scratch database is created in the data folder, so it lands in this temporary folder,
    // which QTemporaryDir removes when main ends.
    SetDataFolder(scratch.path());
    try {
        BuildUpgradePackage(args.at(1), args.size() > 2 ? args.at(2) : QString());
    } catch (const DbError& e) {
        std::fprintf(stderr, "MakeUpgradePackage: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
