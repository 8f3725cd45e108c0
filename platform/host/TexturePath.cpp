/*
 * Tries candidate paths in a fixed order and returns the first that exists.
 */
#include "platform/host/TexturePath.h"

#include "platform/host/FileOps.h"

Bool GenerateTexturePath(const Filename& documentPath, const Filename& file, const Filename& suggestedFolder,
                         Filename* result) {
  if (!file.Content()) return FALSE;
  // Writes result only on a hit, which leaves it untouched after a failed search; result may be
  // null to test for existence alone.
  auto found = [&](const Filename& candidate) {
    if (!candidate.Content() || !GeFExist(candidate)) return false;
    if (result) *result = candidate;
    return true;
  };
  if (file.GetString()[0] == '/') {
    if (found(file)) return TRUE;
  } else {
    for (const Filename& folder : {documentPath, documentPath + Filename("tex"), suggestedFolder})
      if (folder.Content() && found(folder + file)) return TRUE;
  }
  // Second pass with the folders dropped: "maps/wood.png" is now sought as "wood.png", also for an
  // absolute name that was not found.
  Filename name = file.GetFile();
  for (const Filename& folder : {documentPath, documentPath + Filename("tex"), suggestedFolder})
    if (folder.Content() && found(folder + name)) return TRUE;
  return FALSE;
}
