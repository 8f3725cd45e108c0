/*
 * Checks the target path first, then lets the host encode and write the bitmap, with the quality
 * as the only setting passed.
 */
#include "source/JpegFile.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "utils/files/FileReplacement.h"

bool saveJpeg(BaseBitmap& bitmap, const Filename& file, LONG quality, LONG saveFlags) {
  if (!replacementProblem(toStdString(file)).empty()) return false;
  BaseContainer settings;
  settings.SetLong(HOST_JPG_QUALITY, quality);
  return bitmap.Save(file, HOST_FILTER_JPG, &settings, saveFlags) == IMAGE_OK;
}
