/*
 * Joins a base name with a frame number, an extension or a folder prefix into plain names, without
 * adding a directory.
 */
#include "source/export/SceneFileNames.h"

#include <cstdio>

String makeFrameSceneFileName(const String& baseName, LONG frame, LONG animation, const String& extension) {
  if (!animation) return baseName + extension;
  // Wide enough for every int: -2147483648 takes eleven characters and the terminator.
  char number[16];
  std::snprintf(number, sizeof number, "%06d", int(frame));
  return baseName + String("_frame") + String(number) + extension;
}

String makeTextureFolderName(const String& baseName) { return String("textures.") + baseName; }
