// The program-wide windows, all defined in windows.cpp: beside screen_win
// and cur_win (declared with qv_win), the message window of the edit
// dialogs. It keeps its place and colours from one use to the next. The
// transfer box and the file box keep their windows with them.
#pragma once
#include "screen/qv_win.h"

// Messages of the edit dialogs.
extern qv_win msg_win;