#include "platform/errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace corvane {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string result;
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    result.assign(buffer.data(), static_cast<size_t>(n));
  }
  va_end(args);
  return result;
}

EOSError::EOSError(int code, const std::string& systemText, const std::string& extra)
    : Exception(
          Format("システム エラー。コード: %d。\r\n%s%s", code, systemText.c_str(), extra.c_str())),
      code_(code) {}

EListError::EListError(long long index)
    : Exception(Format("リストのインデックスが範囲を超えています (%lld)", index)) {}

void RaiseOSError(int code, const std::string& extra) {
  char buffer[256];
  // GNU strerror_r returns the text, which may not be in buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  throw EOSError(code, text, extra);
}

}  // namespace corvane
