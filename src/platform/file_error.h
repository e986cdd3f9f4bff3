#pragma once
// A system call on a named file failed: one line as command-line tools print it, the program,
// the path and the system's reason. The program's name is "corvane-pdf" unless the program
// names itself first.
#include <string>

#include "platform/errors.h"

namespace corvane {

class EFileError : public Exception {
 public:
  // "PROGRAM: PATH: REASON"; the path "-" reads "standard output".
  EFileError(const std::string& Path, const std::string& Reason);
  // The reason is the system's text for the errno value Code.
  EFileError(const std::string& Path, int Code);
};

// Called once at start-up, before any file is written.
void SetFileErrorProgram(const char* Name);

[[noreturn]] void RaiseFileError(const std::string& Path, int Code);

}  // namespace corvane
