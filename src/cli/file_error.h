#pragma once
// A system call on a named file failed: one line as command-line tools print it, the program,
// the path and the system's reason.
#include <string>

#include "platform/errors.h"

namespace corvane::cli {

class EFileError : public Exception {
 public:
  // "corvane-pdf: PATH: REASON"; the path "-" reads "standard output".
  EFileError(const std::string& Path, const std::string& Reason);
  // The reason is the system's text for the errno value Code.
  EFileError(const std::string& Path, int Code);
};

[[noreturn]] void RaiseFileError(const std::string& Path, int Code);

}  // namespace corvane::cli
