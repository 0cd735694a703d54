// The program-wide windows and the help line, defined in one place.
#include "screen/windows.h"

#include "screen/help_bar.h"

qv_win screen_win;
qv_win *cur_win = nullptr;
qv_win msg_win;
qv_win xfer_msg_win;
qv_win xfer_prog_win;
qv_win file_msg_win;
qv_win file_prog_win;
help_bar the_help;
