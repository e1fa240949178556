#pragma once
// "帐套结转" (TfrmNDjiezhuan): the year-end carry-over. The live account is
// backed up to New.dat, the account dialog makes the new account from it in
// its restoring mode, and the new account alone is purged and given the old
// period's closing stock and balances (CarryOverIntoNewAccount). A failure
// drops the new account with its registration; the live account never changes.

#include "core/ui/Root.h"

#include <functional>

class QPushButton;

class TfrmNDjiezhuan : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmNDjiezhuan(QWidget* owner = nullptr);

    QPushButton *suiButton1, *suiButton2;
    void suiButton1Click();

    // Ends the program after a complete run (tests replace it).
    static std::function<void()> carriedHook;
};
