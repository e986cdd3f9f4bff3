#pragma once
// The general error classes every layer raises; messages are UTF-8.
#include <stdexcept>
#include <string>

namespace corvane {

// The general error class with a message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// An operating-system failure: "システム エラー。コード: %d。\r\n%s%s".
class EOSError : public Exception {
 public:
  EOSError(int code, const std::string& systemText, const std::string& extra);
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

// A list index outside the list: "リストのインデックスが範囲を超えています (%d)".
class EListError : public Exception {
 public:
  explicit EListError(long long index);
};

// A stream that delivered fewer bytes than asked for.
class EReadError : public Exception {
 public:
  EReadError() : Exception("Stream read error") {}
};

// A stream that took fewer bytes than it was given.
class EWriteError : public Exception {
 public:
  EWriteError() : Exception("Stream write error") {}
};

// Raises EOSError for an errno value, with the system's text for it.
[[noreturn]] void RaiseOSError(int code, const std::string& extra = std::string());

// Formats like printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvane

// Short names for the rest of the code.
using corvane::EListError;
using corvane::EOSError;
using corvane::EReadError;
using corvane::EWriteError;
using corvane::Exception;
using corvane::Format;
using corvane::RaiseOSError;
