#pragma once
// The five windows reach each other through these pointers. They point into the one TVindle
// object while it lives and are null otherwise.

namespace vindle {

class TfMain;
class TfLog;
class TfReg;
class TfMemDump;
class TfFlash;

extern TfMain* fMain;
extern TfLog* fLog;
extern TfReg* fReg;
extern TfMemDump* fMemDump;
extern TfFlash* fFlash;

}  // namespace vindle
