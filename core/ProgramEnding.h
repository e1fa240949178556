#pragma once
// The program is ending: a reconnection failed and said so. From then on a
// lost connection met anywhere is neither shown again nor taken up again
// (RecoverLostConnection answers false, ReportActionError shows nothing), and
// an action that meets it does no further database work. The reconnection
// that failed sets it; ResetGlobals clears it.

bool ProgramEnding();
void SetProgramEnding(bool ending);
