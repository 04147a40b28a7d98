#include "screen/terminal/terminal_platform.h"
#include "viewer/program.h"

// Arguments are ignored: the viewer takes none.
int main() { return runOnTerminal(runViewer); }
