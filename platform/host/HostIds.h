// Ids of the host's own node types, settings and gadgets that the plug-in refers to.
#pragma once

#include "platform/host/HostTypes.h"

// Node types.
constexpr LONG Opolygon = 5100;
constexpr LONG Olight = 5102;
constexpr LONG Ocamera = 5103;
constexpr LONG Oinstance = 5126;
constexpr LONG Ocube = 5159;
constexpr LONG Osphere = 5160;
constexpr LONG Odisc = 5164;
constexpr LONG Oplane = 5168;
constexpr LONG Ocylinder = 5170;
// A grouping object: it only holds its children.
constexpr LONG OBJECT_TYPE_1011146 = 1011146;
constexpr LONG Tpoint = 5600;
constexpr LONG Tpolygon = 5604;
constexpr LONG Tphong = 5612;
constexpr LONG Ttexture = 5616;
constexpr LONG Tmotionblur = 5636;
constexpr LONG Tuvw = 5671;
constexpr LONG Tpolygonselection = 5673;
constexpr LONG Mmaterial = 5703;
constexpr LONG Xbitmap = 5833;
// Types of the host's document, render-settings, layer and view nodes.
constexpr LONG ID_HOST_DOCUMENT = 110000;
constexpr LONG ID_HOST_RENDERDATA = 110001;
constexpr LONG ID_HOST_LAYER = 110002;
constexpr LONG ID_HOST_BASEDRAW = 110003;
constexpr LONG ID_HOST_LISTHEAD = 110004;

// Render data: the render engine (1 the host's own, or a video post's plug-in id), the output size in
// pixels, the frame range (mode 0 manual, 2 all frames, 3 preview range; first and last frame as times) and
// the frame rate.
constexpr LONG RDATA_5002 = 5002;
constexpr LONG RDATA_XRES = 5008;
constexpr LONG RDATA_YRES = 5009;
constexpr LONG RDATA_FRAME_SEQUENCE = 5016;
constexpr LONG RDATA_FRAME_FROM = 5017;
constexpr LONG RDATA_FRAME_TO = 5018;
constexpr LONG RDATA_FRAMERATE = 5020;
constexpr LONG RDATA_RENDER_ENGINE = 5300;

// The video-post group of a video post's description, where the host shows its common settings.
constexpr LONG DESC_VIDEOPOST_GROUP = 1000994;
// Asks an element to mark the materials it uses (bit value 4 added to their bits); sent without data.
constexpr LONG MSG_MARK_MATERIALS = 0x40000004;

// World preferences: the document unit (1 km, 2 m, 3 cm, 4 mm).
constexpr LONG WPREF_UNITS_BASIC = 10000;

// Texture tag settings: projection (6 is UVW mapping), the polygon selection it is restricted to, and the
// linked material.
constexpr LONG TEXTURETAG_PROJECTION = 1004;
constexpr LONG TEXTURETAG_RESTRICTION = 1006;
constexpr LONG TEXTURETAG_MATERIAL = 1010;
// Texture tag: offset and length of the texture in uv space (reals; a new tag has offsets 0, lengths 1).
constexpr LONG TEXTURETAG_OFFSETX = 1000;
constexpr LONG TEXTURETAG_OFFSETY = 1001;
constexpr LONG TEXTURETAG_LENGTHX = 1002;
constexpr LONG TEXTURETAG_LENGTHY = 1003;
// Texture tag projections the host generates uvw coordinates for.
constexpr LONG TEXTURETAG_PROJECTION_SPHERICAL = 0;
constexpr LONG TEXTURETAG_PROJECTION_FLAT = 2;
constexpr LONG TEXTURETAG_PROJECTION_CUBIC = 3;
constexpr LONG TEXTURETAG_PROJECTION_UVW = 6;

// Phong tag: whether the angle limit applies (bool), the limit (real, radians) and edge breaks (bool; no
// polygon object of the host stand-in carries edge breaks).
constexpr LONG PHONGTAG_PHONG_ANGLELIMIT = 1001;
constexpr LONG PHONGTAG_PHONG_ANGLE = 1002;
constexpr LONG PHONGTAG_PHONG_USEEDGES = 1003;

// Motion-blur tag: its strength factor (real).
constexpr LONG MOTION_BLUR_FACTOR = 1000;

// Primitive objects. The orientation turns a plane, disc or cylinder so that its main axis (+Y when
// unturned) points along 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z or 5 -Z of the object.
constexpr LONG PRIMITIVE_ORIENTATION = 1300;
constexpr LONG CUBE_SIZE = 1100;  // vector: edge lengths
constexpr LONG SPHERE_RADIUS = 1110;
constexpr LONG SPHERE_SEGMENTS = 1111;  // segments around; half as many from pole to pole
constexpr LONG SPHERE_TYPE = 1112;      // 0 standard, 5 hemisphere
constexpr LONG SPHERE_TYPE_HEMISPHERE = 5;
constexpr LONG SPHERE_PERFECT = 1113;  // render as a perfect sphere
constexpr LONG DISC_RADIUS = 1161;
constexpr LONG DISC_RADIAL_SEGMENTS = 1162;    // rings from the centre out
constexpr LONG DISC_ROTATION_SEGMENTS = 1163;  // segments around
constexpr LONG PLANE_WIDTH = 1230;
constexpr LONG PLANE_HEIGHT = 1231;
constexpr LONG PLANE_WIDTH_SEGMENTS = 1232;
constexpr LONG PLANE_HEIGHT_SEGMENTS = 1233;
constexpr LONG CYLINDER_RADIUS = 5000;
constexpr LONG CYLINDER_HEIGHT = 5005;
constexpr LONG CYLINDER_ROTATION_SEGMENTS = 5008;

// Camera objects.
constexpr LONG CAMERA_ZOOM = 1000;
constexpr LONG CAMERA_PROJECTION = 1001;  // 0 perspective, 1 parallel
constexpr LONG CAMERA_FOV = 1008;         // horizontal field of view, radians
constexpr LONG CAMERA_FOCUS = 1010;
constexpr LONG CAMERAOBJECT_FILM_OFFSET_X = 1118;
constexpr LONG CAMERAOBJECT_FILM_OFFSET_Y = 1119;

// Instance objects: the instanced object (link) and whether the renderer sees a real instance (bool).
constexpr LONG INSTANCE_LINK = 1001;
constexpr LONG INSTANCE_RENDER_INSTANCE = 1002;

// Standard material: the colour channel's shader link.
constexpr LONG MATERIAL_COLOR_SHADER = 8000;
