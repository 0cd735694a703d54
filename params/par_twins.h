// The parameters an edit reaches beyond the one edited: parameter 950 of
// the file of a key parameter, and the twin bytes 743..747 and 748..752,
// each of which takes the value of the other.
#pragma once

class par_db;
class parameter;

// After `edited` (a parameter of `db` just changed in a byte edit) took its
// new value: marks parameter key_num of its file changed when it has a key
// code, and gives a twin byte its value.
void link_twins(par_db &db, const parameter &edited);
