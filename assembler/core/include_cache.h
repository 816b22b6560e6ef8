// IncludeCache: the texts of small include and macro files, kept from the
// first time they are read, so that the eight passes (and every further
// INCLUDE( or MACRO( of the same file) read them from memory instead of
// opening them again. A file is taken from the cache only while it is
// unchanged on disk (same size and modification and change times), which is
// looked at the first time the file is named in a pass; the output file is
// never kept, since the run itself writes it, and nothing kept survives the
// writing of any other file by the run. Any other file, and any file
// once the cache is full, is opened as usual.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

struct TextInput;

class IncludeCache {
 public:
  // An input over the file's text, from the cache where it can; nullptr
  // when the file cannot be opened. `pass` tells the passes apart; `output`
  // is the file being written (or nullptr); `files_written` counts the other
  // files the run has written: when it changes, all that was kept is dropped.
  TextInput* open(const char* path, std::size_t block_size, int pass, std::FILE* output, int files_written = 0);

  // True when open() has served `path` from memory in this pass: the name
  // was found a regular file, unchanged, when the pass first named it.
  bool served_in_pass(const char* path, int pass, int files_written) const;

  std::size_t files() const { return entries_.size(); }

 private:
  struct Entry {
    long long size = 0;
    long long mtime_ns = 0;
    long long ctime_ns = 0;
    std::string text;
  };
  struct Checked {
    int pass = -1;
    Entry* entry = nullptr;
  };
  std::map<std::pair<unsigned long long, unsigned long long>, std::unique_ptr<Entry>> entries_;  // by device and inode
  std::map<std::string, Checked> checked_;  // by name: the entry found unchanged in a pass
  std::size_t bytes_ = 0;
  int files_written_ = 0;
};
