#include "platform/file_error.h"

#include <cstring>

namespace corvane {

namespace {

std::string SystemReason(int Code) {
  char buffer[256];
  // GNU strerror_r returns the text, which may not be in buffer.
  return strerror_r(Code, buffer, sizeof buffer);
}

const char* ProgramName = "corvane-pdf";

}  // namespace

void SetFileErrorProgram(const char* Name) {
  ProgramName = Name;
}

EFileError::EFileError(const std::string& Path, const std::string& Reason)
    : Exception(std::string(ProgramName) + ": " +
                (Path == "-" ? std::string("standard output") : Path) + ": " + Reason) {}

EFileError::EFileError(const std::string& Path, int Code) : EFileError(Path, SystemReason(Code)) {}

void RaiseFileError(const std::string& Path, int Code) {
  throw EFileError(Path, Code);
}

}  // namespace corvane
