// Paths and directories.
//
// Paths are byte strings handed to the operating system as they are; the slash is the separator written, and several
// functions also accept the backslash on input. Every failure throws FileUtils::FileUtilsExcep with a whole-sentence
// message that quotes the path. Opening, reading and writing files are FileIO's (utils/files/FileIO.h); their
// whole-file functions stay callable under FileUtils' names too.
#pragma once

#include <string>
#include <vector>

#include "utils/files/FileIO.h"
#include "utils/files/FileUtilsExcep.h"

// The separator that join() and createDirsForPath() insert between components.
inline constexpr const char* gPlatformDirSeparator = "/";

namespace FileUtils {

// True when stat succeeds: files, directories and anything else alike.
bool fileExists(const std::string& path);
// True when stat succeeds and says directory (a link to a directory counts).
bool isDirectory(const std::string& path);
// True when stat succeeds and says regular file (a link to one counts). A look only: what stands there may change
// before an open, so readers open with openRegularFileForReading, which checks the file it opened.
bool isRegularFile(const std::string& path);

// The path in the form the standard file streams open; on this platform an unchanged copy.
std::string toFStreamPath(const std::string& path);
// A copy with every backslash replaced by a slash.
std::string toPlatformSlashes(const std::string& path);

// A drive form ("C:x"), or a leading slash or backslash. The empty path is not absolute.
bool isPathAbsolute(const std::string& path);
// dir + "/" + path; the path alone when dir is empty or the path is absolute. Existing separators are kept, so
// "a/" and "b" give "a//b".
std::string join(const std::string& dir, const std::string& path);
// The text before the last separator (backslashes count as slashes and come back as slashes), or "".
std::string getDirectory(const std::string& path);
// The text after the last slash or backslash; the whole path when there is none.
std::string getFilename(const std::string& path);
// realpath; throws "Failed to resolve path '<path>': <reason>.".
std::string getCanonicalPath(const std::string& path);

// One level, mode 0777 less the umask, made in the folder its path leads to as a write walks it (see FolderWalk);
// throws "Failed to create directory '<path>': <reason>" (an existing directory included, or the walk's refusal).
void createDir(const std::string& path);
// Throws makeFolder's reason as createDir does.
void createDirIfDoesNotExist(const std::string& path);
// Creates the missing directories of the path's directory part, each as createDir makes it; the last component, a
// file name, is never created, nor is a drive component such as "C:". Empty components inside the path are skipped.
void createDirsForPath(const std::string& path);
// Makes the folder at path unless one stands there already, in the folder its path leads to as a write walks it (see
// FolderWalk): a link on the way or at the end is followed only as a write follows it. Nothing thrown: empty when a
// folder stands there then, else why not: the walk's refusal ("it lies past 'L', a symbolic link of another user in
// a shared sticky folder, which is not followed"), the system's reason, or "something that is no folder is in its
// place". *made, when given, tells whether this call made it.
std::string makeFolder(const std::string& path, bool* made = nullptr);
// The same for the folder and the missing folders above it, made from the top down: why not for the first one that
// could not be made.
std::string makeFolders(const std::string& path);

// Bare entry names in the order the directory lists them, "." and ".." included; throws
// "Failed to open dir '<dir>': <reason>".
std::vector<std::string> getFilesInDir(const std::string& dir);

// remove; throws "Failed to delete file '<path>': <reason>.".
void deleteFile(const std::string& path);
// rmdir; throws "Failed to delete directory '<path>': <reason>.".
void deleteEmptyDir(const std::string& path);
// Deletes a directory tree without following symbolic links, through handles (the path walked as a write walks
// it, see FolderWalk): a link inside the tree is deleted as a link, and a path that is not a directory (a link to
// one included) or does not exist is left alone. A walk that is refused, or a look on the way that fails, throws
// "Failed to delete directory '<path>': <why>." ("it lies past 'L', a symbolic link of another user in a shared
// sticky folder, which is not followed"). An entry that is gone by the time it is deleted (another removal of the
// tree at the same moment) is no failure; the first failure throws and leaves the rest in place.
void deleteDirectoryRecursive(const std::string& path);
// rename; throws "Failed to move file '<src>' to '<dest>': <reason>.".
void moveFile(const std::string& src, const std::string& dest);

// The canonical path of the file whose last component matches regardless of ASCII case; the directory part must
// exist as written. Throws "Could not find file '<path>'" when nothing matches.
std::string findPathIgnoringCase(const std::string& path);

// Every component followed by a slash or backslash, in order (empty ones too); the text after the last separator
// is not included. The output is cleared first.
void splitDirectories(const std::string& path, std::vector<std::string>& out);
// False for the empty path, an absolute path, or one with a ".." component.
bool isPathSafe(const std::string& path);
// The number of slashes and backslashes plus one.
int countPathComponents(const std::string& path);

// Keeps ASCII letters, digits, blank and "()-._"; every other byte becomes "_" + its signed 8-bit value.
std::string makeOSFriendlyFilename(const std::string& name);
// "0" + text when the text is one character long, else the text.
std::string padToTwoDigits(const std::string& text);
// "Sun" for 0 .. "Sat" for 6, else "".
std::string dayOfWeekName(int day);
// "Jan" for 1 .. "Dec" for 12, else "".
std::string monthName(int month);

// The whole-file functions, under the names they had before they moved to FileIO: the same functions, not copies.
using FileIO::copyFile;
using FileIO::getFileSize;
using FileIO::openFile;
using FileIO::readEntireFile;
using FileIO::readEntireFileTextMode;
using FileIO::writeEntireFile;
using FileIO::writeEntireFileTextMode;

}  // namespace FileUtils
