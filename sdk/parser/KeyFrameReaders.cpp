/*
 * Turns position and keyframe elements into KeyFrame values appended to the caller's list.
 * parsePositionOrKeyFrames picks the form and hands over to one of the other two functions, which
 * share no state.
 */
#include "sdk/parser/KeyFrameReaders.h"

#include "sdk/parser/SceneParser.h"

namespace Zorvan::SceneParser {

KeyFrame keyFromPosition(const Vec3d& pos) {
  KeyFrame key;
  key.pos = pos;
  return key;
}

void parseKeyFrames(const TiXmlElement& element, Vector<KeyFrame>& keys) {
  static const char* const rotationChildren[] = {"axis", "angle", nullptr};
  for (const TiXmlElement* frame = element.FirstChildElement("keyframe"); frame;
       frame = frame->NextSiblingElement("keyframe")) {
    const TiXmlElement& rotation = getChildElement(*frame, "rotation_quaternion");
    checkAllowedChildElements(rotation, rotationChildren);
    KeyFrame key;
    key.angle = parseChildReal(rotation, "angle");
    key.axis = parseChildVec3(rotation, "axis");
    key.pos = parseChildVec3(*frame, "pos");
    key.time = parseChildReal(*frame, "time");
    // The key is appended only after its fields are read, so a read that throws leaves the keys of
    // earlier frames in the list but no partial one.
    keys.push_back(key);
  }
}

void parsePositionOrKeyFrames(const TiXmlElement& element, const char* position, Vector<KeyFrame>& keys) {
  if (element.FirstChildElement(position))
    keys.push_back(keyFromPosition(parseChildVec3(element, position)));
  else
    parseKeyFrames(element, keys);
}

}  // namespace Zorvan::SceneParser
