/*
 * Manages the files behind the IES preview: one fixed scene file, and image files whose names are
 * generated. A new image name is built to pass the same check that is later applied to a stored
 * one, so the two functions must change together. The scene is edited as XML and written back over
 * itself, so each preview starts from the profile path the last one left.
 */
#include "source/tag/IesPreview.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/XmlDocumentFiles.h"
#include "source/XmlElements.h"

#include <tinyxml.h>

#include <string>

namespace {

// Two timer readings a millisecond apart give the same name again; give up well before the user would notice.
constexpr int kMaxNameAttempts = 1000;

void reportUnwritable(const std::string& path, const std::string& why) {
  GePrint(toHostString("The IES preview scene '" + path + "' " + why + "; the preview is not rendered."));
}

}  // namespace

Filename iesPreviewScenePath() { return GeGetPluginPath() + Filename("preview") + Filename("iespreview.zvs"); }

Filename iesPreviewRendersFolder() { return GeGetPluginPath() + Filename("preview") + Filename("renders"); }

// Needs at least one digit: "ies123.png" passes, while "ies.png" has only the 7 characters of
// prefix and suffix and is refused. The comparison is case-sensitive.
bool isIesPreviewImagePath(const Filename& path) {
  if (path.GetDirectory() != iesPreviewRendersFolder()) return false;
  const std::string name = toStdString(path.GetFile());
  const std::string prefix = "ies";
  const std::string suffix = ".png";
  if (name.size() <= prefix.size() + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size() - suffix.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// Readings of 5012 and 5012 give "ies50125012.png". Only the name is chosen here; no file is
// created, so the name is not reserved.
Filename makeIesPreviewImagePath() {
  const Filename folder = iesPreviewRendersFolder();
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    LONG t1 = GeGetTimer();
    LONG t2 = GeGetTimer();
    Filename image = folder + Filename(String("ies") + LongToString(t1) + LongToString(t2) + String(".png"));
    if (!GeFExist(image)) return image;
  }
  return Filename();
}

// Nothing is written to disk until the profile has been replaced in memory, so a scene without the
// expected elements stays unchanged.
bool writeIesPreviewScene(const Filename& iesFile) {
  const std::string path = toStdString(iesPreviewScenePath());
  TiXmlDocument document;
  if (!loadXmlDocument(document, path)) {
    reportUnwritable(path, "cannot be opened");
    return false;
  }
  TiXmlElement* scene = document.FirstChildElement("scene");
  if (!scene) {
    reportUnwritable(path, "has no 'scene' element");
    return false;
  }
  for (TiXmlElement* model = scene->FirstChildElement("model"); model; model = model->NextSiblingElement("model")) {
    TiXmlElement* profile = model->FirstChildElement("ies_profile");
    if (!profile) continue;
    // The old path goes first, because adding alone would leave two path elements after the second
    // preview. RemoveChild also deletes the element, so the pointer must not be used afterwards.
    if (TiXmlElement* old = profile->FirstChildElement("path")) profile->RemoveChild(old);
    addXmlTextElement("path", toStdString(iesFile), profile);
    if (!saveXmlDocument(document, path)) {
      reportUnwritable(path, "cannot be written");
      return false;
    }
    return true;
  }
  reportUnwritable(path, "has no model with an 'ies_profile'");
  return false;
}
