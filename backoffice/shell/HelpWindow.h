#pragma once
// The help pages that ship with the program, shown in a window of the program
// itself: no browser is needed, and the pages' links to each other (Chinese,
// English) are followed inside it.

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit THelpWindow(QWidget* owner = nullptr);
    // Shows the page (a file); false when it cannot be read.
    bool showPage(const QString& file);

    QTextBrowser* txtHelp = nullptr;
    QPushButton* btnClose = nullptr;
};

// The owner's help window (made on first use, then brought to the front)
// showing the page; false, and nothing shown, when the page cannot be read.
bool ShowHelpWindow(QWidget* owner, const QString& file);
