#pragma once
// Loading and saving documents, and the options every document command shares.
#include <string>

#include "cli/args.h"
#include "core/document.h"
#include "platform/secret_memory.h"

namespace corvane::cli {

inline constexpr TOptionSpec kPasswordOption{"--password", true};
inline constexpr TOptionSpec kPasswordFileOption{"--password-file", true};
inline constexpr TOptionSpec kPageOption{"--page", true};

// The password of --password, or the first line of the file --password-file names ("-":
// standard input) without its line end; empty without either. Its memory is wiped when it goes.
TSecretString PasswordOption(const TArguments& A);

// Loads FileName; a file PDFium cannot load raises its error message.
void OpenDocument(TPdfDocument& Document, const std::string& FileName, const std::string& Password,
                  TPdfDocumentLoadOption Option = dloDefault);

// The 0-based pages "--page N" names, or every page without it.
TPageSpan SelectedPages(const TArguments& A, const TPdfDocument& Document);

// Saves through TOutputFile: a file is replaced only once the whole document is on disk, so
// FileName may be the document's own source.
void SaveDocument(TPdfDocument& Document, const std::string& FileName);

}  // namespace corvane::cli
