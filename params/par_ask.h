// The one question the parameter database asks while it moves a file to or
// from the radio: go on after the radio refused a parameter, or after a
// comparison found that the radio holds another value.
#pragma once

class parameter;

// `p` is the parameter; `radio` is the radio's copy when a comparison found
// a difference, null when the radio refused `p`. Returns true to go on with
// the next parameter, false to stop after this one.
//
// The start-up installs the real question (the ask box with txt_continue:
// `ask_compare` when `radio` is given, `ask_param` otherwise, both with the
// keep flag 1, see shell/msg_box.h) by setting `par_question`. Until then
// the default, `par_question_go_on`, answers as that box would on Enter: go
// on.
using par_question_fn = bool (*)(const parameter &p, const parameter *radio);

extern par_question_fn par_question;

bool par_question_go_on(const parameter &p, const parameter *radio);
