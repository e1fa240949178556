#pragma once
// The back office's run from an existing application object to the end of its
// message loop: the program's names and font, the message dialog as the
// message handler, the main window and the data module, the start-up (splash,
// directory, default account, wizard, data-version check), the maximised main
// window and the message loop. backoffice/main.cpp is only this call, so a
// test can run the very same road offscreen.

// Returns the message loop's exit code, or 0 when the start-up ended the program.
int RunTessaly();
