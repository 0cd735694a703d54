// The transfer question hook and its default answer.
#include "params/par_ask.h"

bool par_question_go_on(const parameter &, const parameter *) { return true; }

par_question_fn par_question = &par_question_go_on;
