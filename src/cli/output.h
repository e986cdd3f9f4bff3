#pragma once
// Output files and standard output, all through TOutputFile; failures raise EFileError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::cli {

// "dir/name.pdf" -> "name.pdf"; "dir/name.pdf" -> "dir/" for FolderOf ("" without one).
std::string BaseName(const std::string& Path);
std::string FolderOf(const std::string& Path);

// Data as the whole content of Path; "-" is standard output.
void WriteWholeFile(const std::string& Path, const uint8_t* Data, size_t Size);

void WriteStdout(std::string_view Text);

// Each program of the tool calls this first: a write beyond the file-size limit then fails
// with EFBIG and is reported, instead of the signal ending the program without a word.
void IgnoreFileSizeSignal();

// Each program ends with this: standard output is flushed and closed, and a failure is
// reported on standard error. Returns Status, or 1 after such a failure.
int FinishStandardOutput(int Status);

}  // namespace corvane::cli
