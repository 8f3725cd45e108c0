// The host's file path: a text path with '/' separators and the path operations the plug-in uses.
#pragma once

#include "platform/host/String.h"

// FileSelect's flags: a file to save instead of one to load (flags 0), a folder.
constexpr LONG GE_SAVE = 1;
constexpr LONG GE_DIRECTORY = 2;

class Filename {
 public:
  Filename() = default;
  Filename(const String& path) : path_(path) {}  // NOLINT: paths convert freely as in the host
  Filename(const CHAR* path) : path_(path) {}    // NOLINT

  const String& GetString() const { return path_; }
  void SetString(const String& path) { path_ = path; }
  Bool Content() const { return path_.Content(); }

  // Everything before the last separator ("/" for a file in the root, empty for a bare name).
  Filename GetDirectory() const;
  // Everything after the last separator.
  Filename GetFile() const;
  String GetFileString() const { return GetFile().GetString(); }
  // Replace the directory part, keeping the file part, and the other way round.
  void SetDirectory(const Filename& directory);
  void SetFile(const Filename& file);

  // Suffix of the file part, without the dot; comparisons ignore case.
  String GetSuffix() const;
  Bool CheckSuffix(const String& suffix) const;
  void ClearSuffix();
  void SetSuffix(const String& suffix);

  // Joins two paths with one separator; an empty side gives the other.
  Filename operator+(const Filename& o) const;
  Filename& operator+=(const Filename& o) { return *this = *this + o; }
  bool operator==(const Filename& o) const { return path_ == o.path_; }
  bool operator!=(const Filename& o) const { return path_ != o.path_; }

  // Asks the user for a file or folder (flags 0, GE_SAVE or GE_DIRECTORY) under the title, if any. On TRUE this
  // file name holds the choice; on a cancel it stays as it was.
  Bool FileSelect(LONG type, LONG flags, const String* title);

 private:
  String path_;
};
