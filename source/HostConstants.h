// The host's ids, values and globals that the plug-in names by its own placeholders, defined here and nowhere
// else. Each is the host SDK's name where public code of the SDK's release shows one, and the host's value
// otherwise, so that a build against the real SDK needs this header, c4d.h and the SDK headers it includes beside
// it: the light object's description ids and the custom GUIs of description elements.
#pragma once

#include "c4d.h"
#include "customgui_linkbox.h"
#include "customgui_realslider.h"
#include "olight.h"

// Save formats.
constexpr LONG HOST_FILTER_JPG = 1104;

// Save settings: the JPEG quality, 0 to 100.
constexpr LONG HOST_JPG_QUALITY = 10021;

// Save flags: one grey channel (the mean of red, green and blue) instead of colour.
constexpr LONG HOST_SAVEBIT_GREY = 16;

// Undo entries: a changed element (the host's small change, 42: the element's own data, not its children; added
// before the change) and a new element (added after its insertion).
constexpr LONG HOST_UNDO_CHANGE_SMALL = UNDO_CHANGE_SMALL;
constexpr LONG HOST_UNDO_NEW = UNDO_NEW;

// A bit of the host's own on some objects; the plug-in neither draws nor exports an object that carries it.
constexpr LONG HOST_BIT_0X200 = 0x200;

// File name: the image the shader shows, absolute or relative to the document's folder.
constexpr LONG HOST_BITMAPSHADER_FILENAME = BITMAPSHADER_FILENAME;

// An info flag of a command's registration, given by the picture viewer's render commands.
constexpr LONG HOST_COMMANDFLAG_0X20000000 = 0x20000000;

// A button of the node's description was pressed; the data is a DescriptionCommand.
constexpr LONG HOST_MSG_BUTTON_COMMAND = MSG_DESCRIPTION_COMMAND;

// The host asks for the image of a bitmap-button element; the data is a DescriptionGetBitmap.
constexpr LONG HOST_MSG_GET_BITMAP = MSG_DESCRIPTION_GETBITMAP;

// GeFKill flags: a directory may be deleted (with HOST_FKILL_RECURSIVE together with everything in it).
constexpr LONG HOST_FKILL_DIRECTORY = 1;
constexpr LONG HOST_FKILL_RECURSIVE = 2;

// The host's input message as the dialog's Message receives it: the device and the characters typed.
constexpr LONG HOST_MSG_INPUT = 0x6249504E;     // 'bIPN'
constexpr LONG HOST_INPUT_DEVICE = 0x69706476;  // 'ipdv'
constexpr LONG HOST_INPUT_DEVICE_KEYBOARD = BFM_INPUT_KEYBOARD;
constexpr LONG HOST_INPUT_CHARACTERS = BFM_INPUT_ASC;

// Ranges of number gadgets that the plug-in does not limit.
constexpr LONG HOST_LONG_MAX = MAXLONG;

// The plug-in's resource object (loaded on the plug-in message that asks for it, freed at the end).
inline GeResource& gPluginResource = resource;

// A grouping object: it only holds its children.
constexpr LONG HOST_OBJECT_TYPE_1011146 = 1011146;
constexpr LONG HOST_MOTION_BLUR_TAG = Tmotionblur;

// Render data: the render engine (1 the host's own, or a video post's plug-in id), the output size in
// pixels, the frame range (mode 0 manual, 2 all frames, 3 preview range; first and last frame as times) and
// the frame rate.
constexpr LONG HOST_RDATA_5002 = 5002;
constexpr LONG HOST_RDATA_XRES = RDATA_XRES;
constexpr LONG HOST_RDATA_YRES = RDATA_YRES;
constexpr LONG HOST_RDATA_FRAME_SEQUENCE = 5016;
constexpr LONG HOST_RDATA_FRAME_FROM = 5017;
constexpr LONG HOST_RDATA_FRAME_TO = 5018;
constexpr LONG HOST_RDATA_FRAME_RATE = RDATA_FRAMERATE;
constexpr LONG HOST_RDATA_RENDER_ENGINE = 5300;

// The video-post group of a video post's description, where the host shows its common settings.
constexpr LONG HOST_DESC_VIDEOPOST_GROUP = 1000994;

// World preferences: the document unit (1 km, 2 m, 3 cm, 4 mm).
constexpr LONG HOST_PREF_UNIT = WPREF_UNITS_BASIC;

// Texture tag settings: projection (6 is UVW mapping), the polygon selection it is restricted to, and the
// linked material.
constexpr LONG HOST_TEXTURETAG_PROJECTION = TEXTURETAG_PROJECTION;
constexpr LONG HOST_TEXTURETAG_RESTRICTION = TEXTURETAG_RESTRICTION;
constexpr LONG HOST_TEXTURETAG_MATERIAL = TEXTURETAG_MATERIAL;

// Texture tag: offset and length of the texture in uv space (reals; a new tag has offsets 0, lengths 1).
constexpr LONG HOST_TEXTURETAG_OFFSET_X = TEXTURETAG_OFFSETX;
constexpr LONG HOST_TEXTURETAG_OFFSET_Y = TEXTURETAG_OFFSETY;
constexpr LONG HOST_TEXTURETAG_LENGTH_X = TEXTURETAG_LENGTHX;
constexpr LONG HOST_TEXTURETAG_LENGTH_Y = TEXTURETAG_LENGTHY;
// The texture tag's projection that maps by the object's uvw coordinates.
constexpr LONG HOST_TEXTURETAG_PROJECTION_UVW = TEXTURETAG_PROJECTION_UVW;

// Phong tag: whether the angle limit applies (bool), the limit (real, radians) and edge breaks (bool; no
// polygon object of the host stand-in carries edge breaks).
constexpr LONG HOST_PHONGTAG_ANGLE_LIMIT = PHONGTAG_PHONG_ANGLELIMIT;
constexpr LONG HOST_PHONGTAG_ANGLE = PHONGTAG_PHONG_ANGLE;
constexpr LONG HOST_PHONGTAG_EDGE_BREAKS = PHONGTAG_PHONG_USEEDGES;

// Motion-blur tag: its strength factor (real).
constexpr LONG HOST_MOTION_BLUR_FACTOR = 1000;

// Primitive objects. The orientation turns a plane, disc or cylinder so that its main axis (+Y when
// unturned) points along 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z or 5 -Z of the object.
constexpr LONG HOST_PRIMITIVE_ORIENTATION = 1300;
constexpr LONG HOST_CUBE_SIZE = 1100;  // vector: edge lengths
constexpr LONG HOST_SPHERE_RADIUS = 1110;
constexpr LONG HOST_SPHERE_SEGMENTS = 1111;  // segments around; half as many from pole to pole
constexpr LONG HOST_SPHERE_TYPE = 1112;      // 0 standard, 5 hemisphere
constexpr LONG HOST_SPHERE_TYPE_HEMISPHERE = 5;
constexpr LONG HOST_SPHERE_PERFECT = 1113;  // render as a perfect sphere
constexpr LONG HOST_DISC_RADIUS = 1161;
constexpr LONG HOST_DISC_RADIAL_SEGMENTS = 1162;    // rings from the centre out
constexpr LONG HOST_DISC_ROTATION_SEGMENTS = 1163;  // segments around
constexpr LONG HOST_PLANE_WIDTH = 1230;
constexpr LONG HOST_PLANE_HEIGHT = 1231;
constexpr LONG HOST_PLANE_WIDTH_SEGMENTS = 1232;
constexpr LONG HOST_PLANE_HEIGHT_SEGMENTS = 1233;
constexpr LONG HOST_CYLINDER_RADIUS = 5000;
constexpr LONG HOST_CYLINDER_HEIGHT = 5005;
constexpr LONG HOST_CYLINDER_ROTATION_SEGMENTS = 5008;

// Light objects.
constexpr LONG HOST_LIGHT_COLOR = LIGHT_COLOR;
constexpr LONG HOST_LIGHT_BRIGHTNESS = LIGHT_BRIGHTNESS;
constexpr LONG HOST_LIGHT_TYPE = LIGHT_TYPE;  // 0 omni, 1 spot, 8 area, others not exported
constexpr LONG HOST_LIGHT_TYPE_OMNI = LIGHT_TYPE_OMNI;
constexpr LONG HOST_LIGHT_TYPE_SPOT = LIGHT_TYPE_SPOT;
constexpr LONG HOST_LIGHT_TYPE_AREA = LIGHT_TYPE_AREA;
// The area light's size along its axes, the polygon object of shape 6 (a link), and its shape: 0 disc,
// 1 rectangle, 2 sphere, 3 cylinder, 4 cube, 5 hemisphere, 6 object.
constexpr LONG HOST_LIGHT_AREA_SIZE_X = LIGHT_AREADETAILS_SIZEX;
constexpr LONG HOST_LIGHT_AREA_SIZE_Y = LIGHT_AREADETAILS_SIZEY;
constexpr LONG HOST_LIGHT_AREA_SIZE_Z = LIGHT_AREADETAILS_SIZEZ;
constexpr LONG HOST_LIGHT_AREA_OBJECT = LIGHT_AREADETAILS_OBJECT;
constexpr LONG HOST_LIGHT_AREA_SHAPE = LIGHT_AREADETAILS_SHAPE;

// Camera objects.
constexpr LONG HOST_CAMERA_ZOOM = CAMERA_ZOOM;
constexpr LONG HOST_CAMERA_PROJECTION = CAMERA_PROJECTION;  // 0 perspective, 1 parallel
constexpr LONG HOST_CAMERA_FOV = 1008;                      // horizontal field of view, radians
constexpr LONG HOST_CAMERA_FOCUS = CAMERA_FOCUS;
constexpr LONG HOST_CAMERA_FILM_OFFSET_X = CAMERAOBJECT_FILM_OFFSET_X;
constexpr LONG HOST_CAMERA_FILM_OFFSET_Y = CAMERAOBJECT_FILM_OFFSET_Y;

// Instance objects: the instanced object (link) and whether the renderer sees a real instance (bool).
constexpr LONG HOST_INSTANCE_LINK = 1001;
constexpr LONG HOST_INSTANCE_RENDER_INSTANCE = 1002;

// Standard material: the colour channel's shader link.
constexpr LONG HOST_MATERIAL_COLOR_SHADER = MATERIAL_COLOR_SHADER;

// Host custom GUIs of description elements.
constexpr LONG HOST_CUSTOMGUI_REALSLIDER = CUSTOMGUI_REALSLIDER;
constexpr LONG HOST_CUSTOMGUI_LINKBOX = CUSTOMGUI_LINKBOX;

// Plug-in messages.
constexpr LONG PLUGINMSG_INIT_RESOURCE = C4DPL_INIT_SYS;
constexpr LONG PLUGINMSG_BUILD_MENU = 1001188;

// Sent to a node when the user drops a shader onto one of its shader links; the message data is the shader
// (BaseShader*), which lies in no list yet.
constexpr LONG HOST_MSG_SHADER_DROPPED = 1001073;
constexpr LONG HOST_MATERIAL_CHANNEL_LUMINANCE = CHANNEL_LUMINANCE;
constexpr LONG HOST_MATERIAL_CHANNEL_TRANSPARENCY = CHANNEL_TRANSPARENCY;
constexpr LONG HOST_MATERIAL_CHANNEL_REFLECTION = CHANNEL_REFLECTION;
constexpr LONG HOST_MATERIAL_CHANNEL_BUMP = CHANNEL_BUMP;
constexpr LONG HOST_MATERIAL_CHANNEL_ALPHA = CHANNEL_ALPHA;
constexpr LONG HOST_MATERIAL_CHANNEL_SPECULAR = CHANNEL_SPECULAR;
constexpr LONG HOST_MATERIAL_CHANNEL_SPECULAR_COLOR = CHANNEL_SPECULARCOLOR;
constexpr LONG HOST_MATERIAL_CHANNEL_DISPLACEMENT = 11;
constexpr LONG HOST_MATERIAL_CHANNEL_NORMAL = CHANNEL_NORMAL;

// Values (colours are vectors, the rest reals unless noted).
constexpr LONG HOST_MATERIAL_COLOR = MATERIAL_COLOR_COLOR;
constexpr LONG HOST_MATERIAL_COLOR_BRIGHTNESS = MATERIAL_COLOR_BRIGHTNESS;
constexpr LONG HOST_MATERIAL_LUMINANCE_COLOR = MATERIAL_LUMINANCE_COLOR;
constexpr LONG HOST_MATERIAL_LUMINANCE_BRIGHTNESS = MATERIAL_LUMINANCE_BRIGHTNESS;
constexpr LONG HOST_MATERIAL_TRANSPARENCY_COLOR = MATERIAL_TRANSPARENCY_COLOR;
constexpr LONG HOST_MATERIAL_TRANSPARENCY_BRIGHTNESS = MATERIAL_TRANSPARENCY_BRIGHTNESS;
constexpr LONG HOST_MATERIAL_TRANSPARENCY_REFRACTION = MATERIAL_TRANSPARENCY_REFRACTION;
constexpr LONG HOST_MATERIAL_TRANSPARENCY_BLUR = 8020;
constexpr LONG HOST_MATERIAL_REFLECTION_BRIGHTNESS = MATERIAL_REFLECTION_BRIGHTNESS;
constexpr LONG HOST_MATERIAL_REFLECTION_BLUR = 8021;

// The specular highlight's width and height.
constexpr LONG HOST_MATERIAL_SPECULAR_WIDTH = MATERIAL_SPECULAR_WIDTH;
constexpr LONG HOST_MATERIAL_SPECULAR_HEIGHT = 1017;

// Integer: the illumination model; 2 is Oren-Nayar.
constexpr LONG HOST_MATERIAL_ILLUMINATION_MODEL = MATERIAL_ILLUMINATION_MODEL;
constexpr LONG HOST_MATERIAL_ILLUMINATION_OREN_NAYAR = MATERIAL_ILLUMINATION_MODEL_ORENNAYAR;

// Percent.
constexpr LONG HOST_MATERIAL_BUMP_STRENGTH = MATERIAL_BUMP_STRENGTH;
constexpr LONG HOST_MATERIAL_DISPLACEMENT_STRENGTH = 1025;

// Bool: the alpha shader's value is the alpha itself (off: the alpha is its complement).
constexpr LONG HOST_MATERIAL_ALPHA_FLAG = 1014;

// Shader links (the colour channel's, HOST_MATERIAL_COLOR_SHADER, is above).
constexpr LONG HOST_MATERIAL_LUMINANCE_SHADER = MATERIAL_LUMINANCE_SHADER;
constexpr LONG HOST_MATERIAL_BUMP_SHADER = MATERIAL_BUMP_SHADER;
constexpr LONG HOST_MATERIAL_ALPHA_SHADER = MATERIAL_ALPHA_SHADER;
constexpr LONG HOST_MATERIAL_SPECULAR_COLOR_SHADER = 8008;
constexpr LONG HOST_MATERIAL_DISPLACEMENT_SHADER = 8009;
constexpr LONG HOST_MATERIAL_NORMAL_SHADER = 8012;

// Bake settings. HOST_BAKE_1006 and HOST_BAKE_1009 are accepted and not used.
constexpr LONG HOST_BAKE_1006 = 1006;
constexpr LONG HOST_BAKE_1009 = 1009;

// Bool: bake the colour channel (the only channel the stand-in bakes; off leaves nothing to bake).
constexpr LONG HOST_BAKE_COLOR = 1012;

// The bitmap's size in pixels.
constexpr LONG HOST_BAKE_WIDTH = 1020;
constexpr LONG HOST_BAKE_HEIGHT = 1021;

// Reals: the uv range the bitmap covers.
constexpr LONG HOST_BAKE_U_MIN = 1024;
constexpr LONG HOST_BAKE_U_MAX = 1025;
constexpr LONG HOST_BAKE_V_MIN = 1026;
constexpr LONG HOST_BAKE_V_MAX = 1027;

// Results of InitBakeTexture (through its error argument) and BakeTexture.
constexpr LONG HOST_BAKE_OK = 0;
constexpr LONG HOST_RAYMODE_STRAIGHT = 1;
constexpr LONG HOST_RAYMODE_BENT = 2;

// A bit of the ray flag byte: the ray is one for which the host wants no reflections traced.
constexpr UCHAR HOST_RAYFLAG_NO_REFLECTION = 4;

// The host's messages to a material after one of its parameters was set (its type may have changed), and after
// it changed.
constexpr LONG HOST_MSG_20 = 20;
constexpr LONG HOST_MSG_31 = 31;

// The gamma of a host light's own colour.
constexpr Real HOST_LIGHT_GAMMA = 2.2f;
