#pragma once

// How the window tells of a save that failed: a short reason in Chinese and the address cut to
// fit the hint line. The reason in English goes to the log; the command line keeps it.

#include "save/batch_saver.h"

#include <string>
#include <string_view>

namespace pg::save {

// The save's reason in Chinese, as platform::FetchFailureWords tells it.
std::string FailureReason(const SaveOutcome& outcome);

// The text cut in its middle to at most `maxCharacters` characters, "…" standing for what
// was cut; never inside a UTF-8 character.
std::string ShortenedInMiddle(std::string_view text, size_t maxCharacters);

// "保存失败：ADDRESS  REASON", the address shortened to `maxAddressCharacters`.
std::string FailedSaveHint(const SaveOutcome& outcome, size_t maxAddressCharacters = 60);

} // namespace pg::save
