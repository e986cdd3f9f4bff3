#pragma once
// Output files and standard output. Failures raise the OS error with the path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::cli {

// "dir/name.pdf" -> "name.pdf"; "dir/name.pdf" -> "dir/" for FolderOf ("" without one).
std::string BaseName(const std::string& Path);
std::string FolderOf(const std::string& Path);

// Writes all bytes to a new or emptied file; "-" is standard output.
void WriteWholeFile(const std::string& Path, const uint8_t* Data, size_t Size);

// Writes a temporary file beside Path and renames it over Path: readers never see a half
// written file, and nothing is left behind on failure.
void ReplaceFile(const std::string& Path, const uint8_t* Data, size_t Size);

void WriteStdout(std::string_view Text);

// A temporary file beside Path for a writer that needs a file name (Qt's printer); Commit
// renames it over Path. Removed unless committed.
class TTempFile {
 public:
  explicit TTempFile(const std::string& Path);
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  const std::string& Name() const { return FName; }
  void Commit();

 private:
  std::string FPath;
  std::string FName;
  bool FCommitted = false;
};

}  // namespace corvane::cli
