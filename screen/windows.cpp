// The program-wide windows and the help line, defined in one place.
#include "screen/windows.h"

#include "screen/help_bar.h"

qv_win screen_win;
qv_win *cur_win = nullptr;
qv_win msg_win;
help_bar the_help;
