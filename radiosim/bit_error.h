// A bit error on the line, as the fault --flip makes it: the place of one
// memory byte in the frames of the memory command that carries it.
#pragma once
#include <cstdint>

#include "radiosim/sim_frame.h"

// The index, in the data of a memory read or write request and of its
// reply (sub-command, address high, address low, then the bytes), of the
// byte at `addr`; -1 when the request is no such command or does not
// reach that byte.
int mem_data_index(const sim_frame &req, std::uint16_t addr);

// The index in the encoded frame of the data byte `index`.
int encoded_index(const sim_frame &f, int index);
