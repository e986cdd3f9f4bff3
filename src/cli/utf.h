#pragma once
// Text conversions for output: everything corvane-pdf prints is UTF-8.
#include <string>
#include <string_view>

namespace corvane::cli {

// Surrogate pairs are joined; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view Text);
// Keeps valid UTF-8 as it is; each byte of a malformed sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view Text);
// UTF-8 to UTF-16, with malformed bytes read as U+FFFD.
std::u16string ToUtf16(std::string_view Text);

}  // namespace corvane::cli
