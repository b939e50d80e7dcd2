#pragma once

// A slow, step-by-step copy of the scanners as first described: after every hit the rest of
// the text is lower-cased and searched again, and the duplicate test walks the whole list.
// The fast scanners must give exactly what this gives; tests and benchmarks compare the two.
// Like the fast ones, it lists only addresses that can be fetched (IsFetchableAddress).

#include <string>
#include <string_view>
#include <vector>

namespace pg::literal {

struct Lists {
    std::vector<std::string> picture;
    std::vector<std::string> pictureCopy;
    std::vector<std::string> flash;
};

bool IsAlreadyListed(const std::vector<std::string>& list, std::string_view address);

std::vector<std::string> FindReferences(std::string_view extension, std::string text,
                                        std::string_view base);
std::vector<std::string> FindStyleSheet(std::string_view styleSheetUrl,
                                        std::vector<std::string>& lines,
                                        const std::vector<std::string>& extensions);

// Returns the number of progress steps taken.
int ScanPagePictures(std::string_view markup, std::string_view pageUrl, Lists& lists);
void ScanPageFlash(std::string_view markup, std::string_view pageUrl, Lists& lists);

} // namespace pg::literal
