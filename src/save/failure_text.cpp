#include "save/failure_text.h"

#include "platform/fetch_failure_words.h"

#include <vector>

namespace pg::save {

std::string FailureReason(const SaveOutcome& outcome) {
    return platform::FetchFailureWords(outcome.cause, outcome.status);
}

std::string ShortenedInMiddle(std::string_view text, size_t maxCharacters) {
    // Where each character starts.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    if (starts.size() <= maxCharacters || maxCharacters < 3)
        return std::string(text);
    const size_t keep = maxCharacters - 1; // one for "…"
    const size_t head = (keep + 1) / 2, tail = keep - head;
    return std::string(text.substr(0, starts[head])) + "…" +
           std::string(text.substr(starts[starts.size() - tail]));
}

std::string FailedSaveHint(const SaveOutcome& outcome, size_t maxAddressCharacters) {
    return "保存失败：" + ShortenedInMiddle(outcome.address, maxAddressCharacters) + "  " +
           FailureReason(outcome);
}

} // namespace pg::save
