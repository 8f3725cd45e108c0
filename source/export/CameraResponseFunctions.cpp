/*
 * Converts between positions in a fixed list of response-curve files and paths to those files.
 * From position to path, a bad position is replaced by a valid one; from path to position, the
 * text is first brought to one form and a failed search is reported. Both directions rest on the
 * same array, so its order and spelling are part of the contract.
 */
#include "source/export/CameraResponseFunctions.h"

#include "utils/text/StringUtils.h"

#include <algorithm>

// Reordering or removing entries would make stored positions name other curves. The last entry, at
// index 58, lies beyond the range both lookups accept.
const char* const CAMERA_RESPONSE_FUNCTIONS[CAMERA_RESPONSE_FUNCTION_COUNT + 1] = {
    "Advantix-100CD.txt",
    "Advantix-200CD.txt",
    "Advantix-400CD.txt",
    "agfachrome-ctpecisa-200CD.txt",
    "agfachrome-ctprecisa-100CD.txt",
    "agfachrome-rsx2-050CD.txt",
    "agfachrome-rsx2-100CD.txt",
    "agfachrome-rsx2-200CD.txt",
    "agfacolor-futura-100CD.txt",
    "agfacolor-futura-200CD.txt",
    "agfacolor-futura-400CD.txt",
    "agfacolor-futuraII-100CD.txt",
    "agfacolor-futuraII-200CD.txt",
    "agfacolor-futuraII-400C.txt",
    "agfacolor-hdc-100-plusCD.txt",
    "agfacolor-hdc-200-plusCD.txt",
    "agfacolor-hdc-400-plusCD.txt",
    "agfacolor-optimaII-100CD.txt",
    "agfacolor-optimaII-200CD.txt",
    "agfacolor-ultra-050-CD.txt",
    "agfacolor-vista-100CD.txt",
    "agfacolor-vista-200CD.txt",
    "agfacolor-vista-400CD.txt",
    "agfacolor-vista-800CD.txt",
    "agfapan-apx-025CD.txt",
    "agfapan-apx-100CD.txt",
    "agfapan-apx-400-sCD.txt",
    "agfapan-apx-400CD.txt",
    "dscs315.txt",
    "dscs315_2.txt",
    "dscs315_3.txt",
    "dscs315_4.txt",
    "dscs315_5.txt",
    "dscs315_6.txt",
    "Ektachrome-100-plusCD.txt",
    "Ektachrome-100CD.txt",
    "Ektachrome-320TCD.txt",
    "Ektachrome-400XCD.txt",
    "Ektachrome-64CD.txt",
    "Ektachrome-64TCD.txt",
    "Ektachrome-E100SCD.txt",
    "F125CD.txt",
    "F250CD.txt",
    "F400CD.txt",
    "FCICD.txt",
    "FP2900Z.txt",
    "Gold-100CD.txt",
    "Gold-200CD.txt",
    "Kodachrome-200CD.txt",
    "Kodachrome-25.txt",
    "Kodachrome-64CD.txt",
    "Max-Zoom-800CD.txt",
    "Portra-100TCD.txt",
    "Portra-160NCCD.txt",
    "Portra-160VCCD.txt",
    "Portra-400NCCD.txt",
    "Portra-400VCCD.txt",
    "Portra-800CD.txt",
    "",
};

const char* cameraResponseFunctionName(LONG index) {
  // A stored choice outside the list (from an older or damaged document) must not read past its end.
  if (index < 0 || index >= CAMERA_RESPONSE_FUNCTION_COUNT) index = 0;
  return CAMERA_RESPONSE_FUNCTIONS[index];
}

LONG findCameraResponseFunction(const std::string& path) {
  std::string name = StringUtils::toLowerCase(path);
  // Must come before the folder search, which knows only forward slashes.
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::string folder = "data/camera_response_functions/";
  // After an erase the rest of the text moves up to the same place, so searching on from there
  // also catches a folder that is repeated. "Data\Camera_Response_Functions\F125CD.txt" becomes
  // "f125cd.txt" and matches index 41.
  for (size_t at = name.find(folder); at != std::string::npos; at = name.find(folder, at))
    name.erase(at, folder.size());
  for (LONG i = 0; i < CAMERA_RESPONSE_FUNCTION_COUNT; ++i)
    if (StringUtils::toLowerCase(CAMERA_RESPONSE_FUNCTIONS[i]) == name) return i;
  // Callers should test for -1 before using it as a position, because cameraResponseFunctionName
  // would turn it into the first entry.
  return -1;
}

std::string cameraResponseFunctionPath(LONG index) {
  return std::string("data/camera_response_functions/") + cameraResponseFunctionName(index);
}
