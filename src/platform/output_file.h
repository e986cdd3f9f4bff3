#pragma once
// One destination of a command's output, written safely whatever kind of file is there.
//
// A regular file, or none yet, also when reached through symbolic links: the bytes go into a
// temporary file in the folder of the link's final target, which Commit flushes to disk, gives
// the old file's mode and renames over the target; the links stay links. Without Commit, or
// when anything fails, the temporary file goes and the old content stays untouched.
// A named pipe, a character device or standard output ("-"): the bytes go straight into it as
// a stream; nothing there is ever created, replaced or renamed.
// A folder or any other kind of file: an error before anything is written.
//
// Every failure raises EFileError naming the path as given.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane {

class TOutputFile {
 public:
  explicit TOutputFile(const std::string& Path);
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  void Write(const uint8_t* Data, size_t Size);

  // A file that a writer which opens files by name (Qt's printer) fills instead of Write;
  // Commit delivers its content. Not to be mixed with Write.
  const std::string& ScratchName();

  // The output is complete: make it the destination's content.
  void Commit();

  // After Commit of a file: the file now at the destination as it was written, so that a
  // watcher of its folder can tell this rename from someone else's.
  const struct stat& Committed() const { return FCommitted; }

 private:
  void CommitFile();
  void CommitStream();

  std::string FPath;    // as given, for messages
  std::string FTarget;  // the file to replace, after every link; empty for a stream
  int FFd = -1;         // the temporary file, or the stream
  bool FOwnsFd = false;
  std::string FTemp;  // the temporary file or the scratch file, removed unless renamed
  bool FScratch = false;
  mode_t FMode = 0;  // of the replaced file, or of a new one
  struct stat FCommitted {};
};

}  // namespace corvane
