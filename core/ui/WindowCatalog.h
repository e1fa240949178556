#pragma once
// How an area of the back office lists its windows for the main menu: each
// area returns its form names with a factory, and the main menu registers
// them all at start. Registering a new window is one line in its area's list.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

using WindowFactory = std::function<QWidget*(QWidget* owner)>;

struct WindowEntry {
    QString formName;
    WindowFactory factory;
};
using WindowList = std::vector<WindowEntry>;
