// --write --dry-run: what the write would send, read, keep and give, a
// line each in the order the write does it, without opening the port; the
// log and the ledger are left alone.
#pragma once
#include <vector>

#include "commands/command_context.h"
#include "commands/identity_claim.h"

// The lines of the write of `files`, with the row of the identity table
// the claim picked (if any) and, on several ports, the rows the next radios
// would take.
int write_dry_run(command_context &c, identity_claim &claim, const std::vector<int> &files);
