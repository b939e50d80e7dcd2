#include "cli/outcome_text.h"

#include "cli/json_lines.h"
#include "cli/terminal_text.h"

namespace pg::cli {

std::string ReasonWithoutAddress(const std::string& address, const std::string& reason) {
    const std::string prefix = address + ": ";
    return reason.starts_with(prefix) && reason.size() > prefix.size()
               ? reason.substr(prefix.size())
               : reason;
}

const char* StatusName(save::SaveOutcome::Kind kind) {
    switch (kind) {
    case save::SaveOutcome::Kind::Saved:
        return "saved";
    case save::SaveOutcome::Kind::Same:
        return "same";
    case save::SaveOutcome::Kind::Skipped:
        return "skipped";
    case save::SaveOutcome::Kind::Failed:
        break;
    }
    return "failed";
}

std::string OutcomeText(const save::SaveOutcome& outcome, bool json) {
    const std::string status = StatusName(outcome.kind);
    if (json)
        return OutcomeLine(outcome.address, status, outcome.path,
                           ReasonWithoutAddress(outcome.address, outcome.reason));
    // Every line starts with the address; a saved file, and one whose bytes were already
    // there, then name the file, so a script can pair each address with its name.
    std::string line = status + '\t' + TerminalAddress(outcome.address);
    // A failure says why; so does a download skipped for what its bytes are.
    if (outcome.kind == save::SaveOutcome::Kind::Failed ||
        (outcome.kind == save::SaveOutcome::Kind::Skipped && !outcome.reason.empty()))
        line += '\t' + TerminalText(ReasonWithoutAddress(outcome.address, outcome.reason));
    if (outcome.kind == save::SaveOutcome::Kind::Same ||
        outcome.kind == save::SaveOutcome::Kind::Saved)
        line += '\t' + TerminalAddress(outcome.path);
    return line;
}

} // namespace pg::cli
