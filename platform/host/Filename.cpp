#include "platform/host/Filename.h"

#include "platform/host/HostState.h"

namespace {

LONG lastSeparator(const String& s) {
  LONG pos = -1;
  return s.FindLast('/', &pos) ? pos : -1;
}

LONG lowerChar(LONG c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace

Filename Filename::GetDirectory() const {
  LONG p = lastSeparator(path_);
  if (p < 0) return Filename();
  if (p == 0) return Filename("/");
  return Filename(path_.Left(p));
}

Filename Filename::GetFile() const {
  LONG p = lastSeparator(path_);
  return Filename(path_.SubStr(p + 1, path_.GetLength()));
}

void Filename::SetDirectory(const Filename& directory) { *this = directory + GetFile(); }

void Filename::SetFile(const Filename& file) { *this = GetDirectory() + file; }

String Filename::GetSuffix() const {
  String file = GetFileString();
  LONG dot = -1;
  if (!file.FindLast('.', &dot) || dot == 0) return String();
  return file.SubStr(dot + 1, file.GetLength());
}

Bool Filename::CheckSuffix(const String& suffix) const {
  String mine = GetSuffix();
  if (mine.GetLength() != suffix.GetLength()) return FALSE;
  for (LONG i = 0; i < mine.GetLength(); ++i)
    if (lowerChar(mine[i]) != lowerChar(suffix[i])) return FALSE;
  return TRUE;
}

void Filename::ClearSuffix() {
  String file = GetFileString();
  LONG dot = -1;
  if (!file.FindLast('.', &dot) || dot == 0) return;
  LONG removed = file.GetLength() - dot;
  path_.Delete(path_.GetLength() - removed, removed);
}

void Filename::SetSuffix(const String& suffix) {
  ClearSuffix();
  path_ += String(".") + suffix;
}

Filename Filename::operator+(const Filename& o) const {
  if (!path_.Content()) return o;
  if (!o.path_.Content()) return *this;
  bool endsWithSeparator = path_[path_.GetLength() - 1] == '/';
  bool startsWithSeparator = o.path_[0] == '/';
  if (endsWithSeparator && startsWithSeparator) return Filename(path_ + o.path_.SubStr(1, o.path_.GetLength()));
  if (endsWithSeparator || startsWithSeparator) return Filename(path_ + o.path_);
  return Filename(path_ + String("/") + o.path_);
}

Bool Filename::FileSelect(LONG type, LONG flags, const String* title) {
  String answer;
  if (!HostState::get().answerFileDialog(type, flags, title ? *title : String(), answer)) return FALSE;
  path_ = answer;
  return TRUE;
}
