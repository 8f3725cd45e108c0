// The document `hostsim export` exports when it is given no model file: a small room of objects that puts
// every part of the export to work. Polygon objects carry custom materials of several kinds (Oren-Nayar with
// a ZSL noise shader for its colour, Phong, specular glass with its medium, glossy transparent, double-sided
// thin, diffuse transmitter, a blend of two others and an emitter) and a host standard material, some of them
// on polygon selections; a host instance and a Zorvan instance repeat one object; a host sphere goes out as a
// native sphere; one object is subdivided through a subdivision tag and one is an exit portal; a section
// plane, omni, spot and area lights (two of them with light tags), a camera with its camera tag, and sun and
// sky from the render settings complete it.
#pragma once

class BaseDocument;

// Fills an empty document. The plug-in must have started (its material, tags and objects are made through the
// host).
void buildDemoDocument(BaseDocument* document);
