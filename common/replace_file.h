// An output file that replaces its target only once the writer is done. The
// bytes go to a temporary file beside the target, which commit() renames over
// it, so a run that dies midway leaves the previous file untouched. Where a
// rename would not keep the target's identity (a device such as /dev/null, a
// file with several hard links, a folder the user may not write in) the
// target itself is opened and written in place, as a plain fopen would. A
// symbolic link is followed: the file it points to is replaced. A hang-up,
// an interrupt, a broken pipe or a termination request that ends the process
// removes the temporary files it leaves (where the program has not set its
// own handling of that signal); only a kill leaves one behind.
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // an uncommitted temporary file is removed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Opens for writing and reading back, like fopen(target, "w+b"); the
  // target itself is not touched before commit() unless written in place.
  bool open(const std::string& target);
  std::FILE* stream() const { return file_; }
  bool is_open() const { return file_ != nullptr; }
  bool in_place() const { return temp_.empty(); }

  // Flushes and closes; a temporary file gets the target's permissions (or
  // those of a new file) and is renamed over the target. False on any failure,
  // with the reason in error(); the target then stays as it was.
  bool commit();
  // Closes and removes the temporary file; the target stays as it was (a file
  // written in place keeps what was written).
  void discard();

  const std::string& target() const { return target_; }
  const std::string& error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  std::string target_;  // after following symbolic links
  std::string temp_;    // empty when written in place
  unsigned mode_ = 0;   // permissions the committed file gets
  bool keep_owner_ = false;
  unsigned owner_ = 0, group_ = 0;
  int pending_slot_ = -1;  // where the signal handler finds temp_
  std::string error_;
};
