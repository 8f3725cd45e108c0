// Steps of building a host document in code, shared by hostsim's documents, the plug-in suites and the export
// benchmarks: tags and objects appended in the order they are made, placements by offset, and grids of quads.
#pragma once

#include <functional>

#include "platform/host/HostTypes.h"
#include "platform/host/Matrix.h"

class BaseDocument;
class BaseObject;
class BaseTag;
class PolygonObject;

// Inserts the tag after the object's last tag.
void appendTag(BaseObject* object, BaseTag* tag);

// Appends many tags to one object: the object's last tag is found once, not again for every tag.
class TagAppender {
 public:
  explicit TagAppender(BaseObject* object);
  void append(BaseTag* tag);

 private:
  BaseObject* object_;
  BaseTag* last_;
};

// Inserts the object after the document's last top-level object, so the document reads in the order it was built.
void appendObject(BaseDocument* document, BaseObject* object);

// A placement by offset alone.
Matrix at(Real x, Real y, Real z);

// A polygon object named "Grid" of side x side quads over the unit square of (u, v): the point of grid corner
// (i, j) is pointAt(i / side, j / side), each quad runs (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1), and its
// UVW tag gives every corner its (u, v).
PolygonObject* makeGrid(LONG side, const std::function<Vector(Real u, Real v)>& pointAt);
