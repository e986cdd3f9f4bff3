#include "cli/file_error.h"

#include <cstring>

namespace corvane::cli {

namespace {

std::string SystemReason(int Code) {
  char buffer[256];
  // GNU strerror_r returns the text, which may not be in buffer.
  return strerror_r(Code, buffer, sizeof buffer);
}

}  // namespace

EFileError::EFileError(const std::string& Path, const std::string& Reason)
    : Exception("corvane-pdf: " + (Path == "-" ? std::string("standard output") : Path) + ": " +
                Reason) {}

EFileError::EFileError(const std::string& Path, int Code) : EFileError(Path, SystemReason(Code)) {}

void RaiseFileError(const std::string& Path, int Code) {
  throw EFileError(Path, Code);
}

}  // namespace corvane::cli
