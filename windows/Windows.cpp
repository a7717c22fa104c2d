#include "Windows.h"

namespace vindle {

// Set by the program object while it holds the windows.
TfMain* fMain = nullptr;
TfLog* fLog = nullptr;
TfReg* fReg = nullptr;
TfMemDump* fMemDump = nullptr;
TfFlash* fFlash = nullptr;

}  // namespace vindle
