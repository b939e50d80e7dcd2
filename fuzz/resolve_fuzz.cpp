#include "extract/url_resolution.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [base, reference] = SplitInput(data, size);
    const std::string resolved = pg::extract::ResolveUrl(base, reference);
    // A result always carries a scheme; once normalised as an absolute address it stays the
    // same whatever base it is resolved against again.
    if (resolved.find("://") == std::string::npos)
        std::abort();
    const std::string normalised = pg::extract::ResolveUrl("", resolved);
    if (pg::extract::ResolveUrl(reference, normalised) != normalised)
        std::abort();
    pg::extract::GetSiteRoot(base);
    return 0;
}
