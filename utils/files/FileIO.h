// Opening, reading and writing files.
//
// The regular-file opener, whole-file reads and writes, the loop that writes all bytes to an open file, and the words
// that say why a system call failed. Every failure throws FileUtils::FileUtilsExcep.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "utils/files/FileUtilsExcep.h"

namespace FileIO {

// The size of a regular file (a link to one counts) from seeking to its end; throws "File open failed:
// <reason>.", where the reason may be what stands there ("it is a FIFO, not a regular file").
int64_t getFileSize(const std::string& path);

// Whole-file reads through a memory map; throws "Could not open '<path>' for reading: <reason>".
void readEntireFile(const std::string& path, std::string& out);
void readEntireFile(const std::string& path, std::vector<unsigned char>& out);
// Every line followed by "\n"; throws "could not open '<path>' for reading." also for what is no regular file,
// which is refused as openRegularFileForReading refuses it, and "could not read '<path>': File read failed:
// <reason>." when a read fails or the file changes while it is read (FileContents).
void readEntireFileTextMode(const std::string& path, std::string& out);

// Replaces the file (see FileReplacement) with one holding all bytes, creating it when missing; throws "Could not
// open '<path>' for writing: <reason>." when no file can be made there (the reason may be what stands there: "it
// is a FIFO, not a regular file") or "Write to '<path>' failed: <reason>." when the bytes do not all reach the
// file, which then keeps its old content.
void writeEntireFile(const std::string& path, const unsigned char* data, size_t count);
void writeEntireFile(const std::string& path, const std::string& data);
void writeEntireFile(const std::string& path, const std::vector<unsigned char>& data);
void writeEntireFileTextMode(const std::string& path, const std::string& data);

void copyFile(const std::string& src, const std::string& dest);

// fopen; null on failure, nothing thrown.
FILE* openFile(const std::string& path, const std::string& mode);
// A binary read stream of a regular file (a link to one counts); null, at once and without reading, for a
// FIFO, a directory, a device or a path that cannot be opened. What is there is looked at through a handle that
// opens nothing, so that no device is ever opened, and the file read is the one looked at, opened again through
// that handle: nothing put at the path after the look is read, nor can it make the reader wait.
FILE* openRegularFileForReading(const std::string& path);
// The same, with why not when it gives null: the system's reason ("No such file or directory") or what stands
// there ("it is a FIFO, not a regular file").
FILE* openRegularFileForReading(const std::string& path, std::string& whyNot);
// The same as an open descriptor (blocking again), -1 with why not; the opened file's status in *opened when
// given.
int openRegularFileDescriptor(const std::string& path, std::string& whyNot, struct stat* opened = nullptr);

// Writes all bytes to the open file, going on after partial writes and interruptions; 0, or the errno of the
// write that failed (ENOSPC for one that wrote nothing: the file takes no more), or ECANCELED once a stop is asked
// for (utils/files/WriteStop.h), looked at before every slice of bytes.
int writeAll(int file, const void* bytes, size_t count);
// The same for several pieces written one after the other, many in one call; the pieces
// are used up (their starts and lengths moved on) as they are written.
int writeAll(int file, iovec* pieces, int count);
// Writes all bytes to the open file at offset, leaving its position as it is (safe from several threads writing
// apart at once), with writeAll's rules: short writes and interruptions go on, a write that writes nothing gives
// ENOSPC, a stop asked for gives ECANCELED before the next slice.
int writeAllAt(int file, const void* bytes, size_t count, uint64_t offset);
// The system's words for an errno value ("No space left on device").
std::string systemReason(int error);
// What a file of this mode is, with its article: "a folder", "a FIFO", "a socket", "a character device", "a
// block device", "a symbolic link", "a regular file".
std::string kindOfFile(mode_t mode);

}  // namespace FileIO
