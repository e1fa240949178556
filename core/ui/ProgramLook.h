#pragma once
// What every program of the system sets up before its first window.

// The application font that shows Chinese captions ("WenQuanYi Zen Hei", 10
// points, when installed) and the message dialog as the handler of the
// message routines (InstallMessageDialog).
void InstallProgramLook();
