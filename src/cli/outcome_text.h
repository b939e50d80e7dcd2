#pragma once

// A saved item's outcome as the command line prints it, in a batch as in a crawl.

#include "save/batch_saver.h"

#include <string>

namespace pg::cli {

// A save's outcome as the line the command line prints.
std::string OutcomeText(const save::SaveOutcome& outcome, bool json);
// The word a save's outcome is printed with: saved, same, skipped or failed.
const char* StatusName(save::SaveOutcome::Kind kind);

} // namespace pg::cli
