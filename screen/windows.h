// The program-wide windows, all defined in windows.cpp: beside screen_win
// and cur_win (declared with qv_win), the message window of the edit
// dialogs, and the message and progress windows of the transfer box and of
// the file box. Each keeps its place and colours from one use to the next.
#pragma once
#include "screen/qv_win.h"

// Messages of the edit dialogs.
extern qv_win msg_win;
// The transfer box's closing and error messages, and the progress of one
// file, the word and the history.
extern qv_win xfer_msg_win;
extern qv_win xfer_prog_win;
// The file box's closing message and its progress note.
extern qv_win file_msg_win;
extern qv_win file_prog_win;
