#pragma once

// A saved item's outcome as the command line prints it, in a batch as in a crawl.

#include "save/batch_saver.h"

#include <string>

namespace pg::cli {

// Why an address failed, as a failed line gives it after the address: without the address
// again ("http://a/x.png: timed out" becomes "timed out").
std::string ReasonWithoutAddress(const std::string& address, const std::string& reason);

// A save's outcome as the line the command line prints.
std::string OutcomeText(const save::SaveOutcome& outcome, bool json);
// The word a save's outcome is printed with: saved, same, skipped or failed.
const char* StatusName(save::SaveOutcome::Kind kind);

} // namespace pg::cli
