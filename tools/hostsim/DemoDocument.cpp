#include "tools/hostsim/DemoDocument.h"

#include "olight.h"
#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"
#include "platform/host/BaseSelect.h"
#include "platform/host/BaseShader.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/PolygonObject.h"
#include "platform/host/Primitives.h"
#include "platform/host/SelectionTag.h"
#include "platform/host/StandardMaterial.h"
#include "platform/host/TextureTag.h"
#include "source/PluginIds.h"
#include "source/object/ZorvanInstanceObject.h"
#include "source/object/ZorvanSectionPlaneObject.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/tag/LightTagIds.h"
#include "tools/hostsim/DocumentBuilding.h"
#include "tools/hostsim/SceneSetup.h"

#include <cmath>
#include <numbers>

namespace {

BaseMaterial* customMaterial(BaseDocument* document, const char* name, LONG type, const Vector& albedo) {
  BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  material->SetName(name);
  BaseContainer* bc = material->GetDataInstance();
  bc->SetLong(ZMAT_TYPE, type);
  setChannelSwitchesForMaterialType(nullptr, bc);
  bc->SetVector(ZMAT_ALBEDO_RGB, albedo);
  document->InsertMaterial(material);
  return material;
}

BaseMaterial* standardMaterial(BaseDocument* document, const char* name, const Vector& colour) {
  BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
  material->SetName(name);
  SetChannelState(material, CHANNEL_COLOR, TRUE);
  material->GetDataInstance()->SetVector(MATERIAL_COLOR_COLOR, colour);
  material->GetDataInstance()->SetReal(MATERIAL_COLOR_BRIGHTNESS, 1.0f);
  SetChannelState(material, CHANNEL_SPECULAR, TRUE);
  document->InsertMaterial(material);
  return material;
}

// A texture tag putting the material on the object, on one of its polygon selections when restriction is set.
void applyMaterial(BaseObject* object, BaseMaterial* material, const char* restriction = nullptr) {
  TextureTag* tag = TextureTag::Alloc();
  tag->SetMaterial(material);
  if (restriction) tag->GetDataInstance()->SetString(TEXTURETAG_RESTRICTION, restriction);
  appendTag(object, tag);
}

// The host's polygon geometry of a primitive as an editable polygon object of its own (with its UVW tag).
PolygonObject* polygonPrimitive(BaseDocument* document, LONG type, const char* name, const BaseContainer& settings,
                                const Matrix& placement) {
  BaseContainer bc = settings;
  auto* object = static_cast<PolygonObject*>(GeneratePrimitive(document, type, bc, 1.0f));
  object->SetName(name);
  object->SetMl(placement);
  appendObject(document, object);
  return object;
}

// The polygon whose face normal points most nearly along direction.
LONG polygonFacing(const PolygonObject* object, const Vector& direction) {
  const Vector* points = object->GetPoints();
  LONG best = 0;
  Real bestDot = -2.0f;
  for (LONG i = 0; i < object->GetPolygonCount(); ++i) {
    const CPolygon& p = object->GetPolygons()[i];
    const Vector n = Cross(points[p.c] - points[p.a], points[p.d] - points[p.b]);
    const Real length = n.Len();
    if (length <= 0.0f) continue;
    const Real dot = n / length * direction;
    if (dot > bestDot) {
      bestDot = dot;
      best = i;
    }
  }
  return best;
}

void addSelection(BaseObject* object, const char* name, LONG polygon) {
  SelectionTag* tag = SelectionTag::Alloc(Tpolygonselection);
  tag->SetName(name);
  tag->GetBaseSelect()->Select(polygon);
  appendTag(object, tag);
}

BaseObject* addLight(BaseDocument* document, const char* name, LONG type, const Matrix& placement) {
  BaseObject* light = BaseObject::Alloc(Olight);
  light->SetName(name);
  light->GetDataInstance()->SetLong(LIGHT_TYPE, type);
  light->SetMl(placement);
  appendObject(document, light);
  return light;
}

// The materials of the demo, made first so that the document lists them in this order.
struct DemoMaterials {
  BaseMaterial* floor;
  BaseMaterial* plastic;
  BaseMaterial* glass;
  BaseMaterial* frosted;
  BaseMaterial* leaf;
  BaseMaterial* paper;
  BaseMaterial* mix;
  BaseMaterial* glow;
  BaseMaterial* concrete;
};

// Every custom kind the demo shows, and one host standard material.
DemoMaterials addMaterials(BaseDocument* document) {
  DemoMaterials m{};
  m.floor = customMaterial(document, "Floor", ZMAT_TYPE_OREN_NAYAR, Vector(0.55f, 0.5f, 0.45f));
  m.floor->GetDataInstance()->SetReal(ZMAT_SIGMA, 0.35f);
  // The floor's colour comes from a ZSL noise shader, exported as shader code.
  BaseShader* noise = BaseShader::Alloc(ID_ZSL_NOISE);
  m.floor->InsertShader(noise);
  m.floor->GetDataInstance()->SetLink(ZMAT_ALBEDO_SHADER, noise);
  m.plastic = customMaterial(document, "Red plastic", ZMAT_TYPE_PHONG, Vector(0.7f, 0.08f, 0.05f));
  m.plastic->GetDataInstance()->SetReal(ZMAT_PHONG_IOR, 1.5f);
  m.plastic->GetDataInstance()->SetReal(ZMAT_EXPONENT, 800.0f);
  m.glass = customMaterial(document, "Glass", ZMAT_TYPE_SPECULAR, Vector(1.0f));
  m.glass->GetDataInstance()->SetBool(ZMAT_SPECULAR_TRANSPARENT, TRUE);
  m.glass->GetDataInstance()->SetReal(ZMAT_MEDIUM_IOR, 1.5f);
  m.frosted = customMaterial(document, "Frosted glass", ZMAT_TYPE_GLOSSY_TRANSPARENT, Vector(1.0f));
  m.frosted->GetDataInstance()->SetReal(ZMAT_EXPONENT, 2000.0f);
  m.frosted->GetDataInstance()->SetReal(ZMAT_MEDIUM_IOR, 1.45f);
  m.leaf = customMaterial(document, "Leaf", ZMAT_TYPE_DOUBLE_SIDED_THIN, Vector(0.2f, 0.5f, 0.1f));
  m.paper = customMaterial(document, "Paper screen", ZMAT_TYPE_DIFFUSE_TRANSMITTER, Vector(0.9f));
  m.mix = customMaterial(document, "Plastic and stone", ZMAT_TYPE_BLEND, Vector(0.8f));
  m.mix->GetDataInstance()->SetLink(ZMAT_BLEND_MATERIAL_A, m.plastic);
  m.mix->GetDataInstance()->SetLink(ZMAT_BLEND_MATERIAL_B, m.floor);
  m.mix->GetDataInstance()->SetReal(ZMAT_BLEND_AMOUNT, 0.5f);
  m.glow = customMaterial(document, "Warm glow", ZMAT_TYPE_DIFFUSE, Vector(0.8f));
  m.glow->GetDataInstance()->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  m.glow->GetDataInstance()->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_BLACKBODY);
  m.glow->GetDataInstance()->SetReal(ZMAT_EMISSION_BB_TEMPERATURE, 2700.0f);
  m.glow->GetDataInstance()->SetReal(ZMAT_EMISSION_BB_GAIN, 1.0f);
  m.concrete = standardMaterial(document, "Concrete", Vector(0.6f, 0.6f, 0.58f));
  return m;
}

// The sun's direction object first (a group holds nothing to export), then the render settings and the camera.
void addSunAndCamera(BaseDocument* document) {
  BaseObject* sun = BaseObject::Alloc(OBJECT_TYPE_1011146);
  sun->SetName("Sun direction");
  sun->SetMl(lookAt(Vector(600.0f, 900.0f, -400.0f), Vector(0.0f)));
  appendObject(document, sun);
  addRenderSettings(document, 960, 540, sun, ZORVAN_RS_SCENE_UNIT_CM);
  addSceneCamera(document, Vector(60.0f, 220.0f, -650.0f), Vector(0.0f, 60.0f, 0.0f));
}

// The floor, and a pedestal in concrete whose top is red plastic and whose front is the blend, with a smooth ball
// on it.
void addFloorAndPedestal(BaseDocument* document, const DemoMaterials& m) {
  BaseContainer plane;
  plane.SetReal(PLANE_WIDTH, 1400.0f);
  plane.SetReal(PLANE_HEIGHT, 1400.0f);
  plane.SetLong(PLANE_WIDTH_SEGMENTS, 4);
  plane.SetLong(PLANE_HEIGHT_SEGMENTS, 4);
  applyMaterial(polygonPrimitive(document, Oplane, "Floor", plane, Matrix()), m.floor);

  BaseContainer cube;
  cube.SetVector(CUBE_SIZE, Vector(120.0f));
  PolygonObject* pedestal = polygonPrimitive(document, Ocube, "Pedestal", cube, at(-220.0f, 60.0f, 0.0f));
  addSelection(pedestal, "Top", polygonFacing(pedestal, Vector(0.0f, 1.0f, 0.0f)));
  addSelection(pedestal, "Front", polygonFacing(pedestal, Vector(0.0f, 0.0f, -1.0f)));
  applyMaterial(pedestal, m.concrete);
  applyMaterial(pedestal, m.plastic, "Top");
  applyMaterial(pedestal, m.mix, "Front");

  // A smooth ball on the pedestal: a polygon sphere with a Phong tag, so its mesh carries normals.
  BaseContainer ball;
  ball.SetReal(SPHERE_RADIUS, 40.0f);
  ball.SetLong(SPHERE_SEGMENTS, 48);
  PolygonObject* smooth = polygonPrimitive(document, Osphere, "Smooth ball", ball, at(-220.0f, 160.0f, 0.0f));
  smooth->MakeTag(Tphong);
  smooth->MakeTag(ID_SUBDIVISION_TAG);
  applyMaterial(smooth, m.plastic);
}

// A vase of frosted glass, repeated by a host instance and by a Zorvan instance.
void addVaseAndInstances(BaseDocument* document, const DemoMaterials& m) {
  BaseContainer cylinder;
  cylinder.SetReal(CYLINDER_RADIUS, 30.0f);
  cylinder.SetReal(CYLINDER_HEIGHT, 140.0f);
  cylinder.SetLong(CYLINDER_ROTATION_SEGMENTS, 64);
  PolygonObject* vase = polygonPrimitive(document, Ocylinder, "Vase", cylinder, at(0.0f, 70.0f, 0.0f));
  applyMaterial(vase, m.frosted);
  BaseObject* hostInstance = BaseObject::Alloc(Oinstance);
  hostInstance->SetName("Vase (instance)");
  hostInstance->GetDataInstance()->SetLink(INSTANCE_LINK, vase);
  hostInstance->GetDataInstance()->SetBool(INSTANCE_RENDER_INSTANCE, TRUE);
  hostInstance->SetMl(at(90.0f, 70.0f, 60.0f));
  appendObject(document, hostInstance);
  BaseObject* zorvanInstance = BaseObject::Alloc(ID_ZORVAN_INSTANCE_OBJECT);
  zorvanInstance->SetName("Vase (Zorvan instance)");
  zorvanInstance->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, vase);
  zorvanInstance->SetMl(at(-60.0f, 70.0f, 110.0f));
  appendObject(document, zorvanInstance);
}

// A perfect host sphere of glass: exported as a native sphere, not as polygons.
void addGlassBall(BaseDocument* document, const DemoMaterials& m) {
  BaseObject* sphere = BaseObject::Alloc(Osphere);
  sphere->SetName("Glass ball");
  sphere->GetDataInstance()->SetReal(SPHERE_RADIUS, 45.0f);
  sphere->GetDataInstance()->SetBool(SPHERE_PERFECT, TRUE);
  sphere->SetMl(at(200.0f, 45.0f, -60.0f));
  applyMaterial(sphere, m.glass);
  appendObject(document, sphere);
}

// A leaf, a paper screen and a glowing bar.
void addLeafScreenAndGlowBar(BaseDocument* document, const DemoMaterials& m) {
  BaseContainer leafPlane;
  leafPlane.SetReal(PLANE_WIDTH, 80.0f);
  leafPlane.SetReal(PLANE_HEIGHT, 50.0f);
  leafPlane.SetLong(PLANE_WIDTH_SEGMENTS, 1);
  leafPlane.SetLong(PLANE_HEIGHT_SEGMENTS, 1);
  const Real tilt = Real(std::numbers::pi / 6.0);
  applyMaterial(polygonPrimitive(document, Oplane, "Leaf", leafPlane,
                                 Matrix(Vector(120.0f, 110.0f, 80.0f), {1, 0, 0}, {0, std::cos(tilt), std::sin(tilt)},
                                        {0, -std::sin(tilt), std::cos(tilt)})),
                m.leaf);
  BaseContainer screen;
  screen.SetReal(PLANE_WIDTH, 300.0f);
  screen.SetReal(PLANE_HEIGHT, 200.0f);
  screen.SetLong(PLANE_WIDTH_SEGMENTS, 1);
  screen.SetLong(PLANE_HEIGHT_SEGMENTS, 1);
  screen.SetLong(PRIMITIVE_ORIENTATION, 5);  // facing -z, towards the camera
  applyMaterial(polygonPrimitive(document, Oplane, "Paper screen", screen, at(0.0f, 100.0f, 300.0f)), m.paper);
  BaseContainer bar;
  bar.SetVector(CUBE_SIZE, Vector(200.0f, 6.0f, 6.0f));
  applyMaterial(polygonPrimitive(document, Ocube, "Glow bar", bar, at(0.0f, 195.0f, 295.0f)), m.glow);
}

// The room the scene stands in: concrete walls and a ceiling around the floor, a window in the right wall whose
// opening is an exit portal (the sky lights the room through it only), and a section plane just inside the front
// wall that cuts the wall away, so that the camera outside looks into the room.
void addRoomWindowAndSectionPlane(BaseDocument* document, const DemoMaterials& m) {
  struct Wall {
    const char* name;
    Real width, height;  // the plane's own sizes before it is turned
    LONG orientation;    // the side it faces
    Matrix placement;
  };
  const Wall walls[] = {
      {"Back wall", 1400.0f, 600.0f, 5, at(0.0f, 300.0f, 700.0f)},
      {"Front wall", 1400.0f, 600.0f, 4, at(0.0f, 300.0f, -500.0f)},
      {"Left wall", 600.0f, 1200.0f, 0, at(-700.0f, 300.0f, 100.0f)},
      // The right wall around the window's opening (y 25 to 275, z -200 to 200).
      {"Right wall, front part", 600.0f, 300.0f, 1, at(700.0f, 300.0f, -350.0f)},
      {"Right wall, back part", 600.0f, 500.0f, 1, at(700.0f, 300.0f, 450.0f)},
      {"Right wall, below the window", 25.0f, 400.0f, 1, at(700.0f, 12.5f, 0.0f)},
      {"Right wall, above the window", 325.0f, 400.0f, 1, at(700.0f, 437.5f, 0.0f)},
      {"Ceiling", 1400.0f, 1200.0f, 3, at(0.0f, 600.0f, 100.0f)},
  };
  for (const Wall& w : walls) {
    BaseContainer plane;
    plane.SetReal(PLANE_WIDTH, w.width);
    plane.SetReal(PLANE_HEIGHT, w.height);
    plane.SetLong(PLANE_WIDTH_SEGMENTS, 1);
    plane.SetLong(PLANE_HEIGHT_SEGMENTS, 1);
    plane.SetLong(PRIMITIVE_ORIENTATION, w.orientation);
    applyMaterial(polygonPrimitive(document, Oplane, w.name, plane, w.placement), m.concrete);
  }

  BaseContainer window;
  window.SetReal(PLANE_WIDTH, 250.0f);
  window.SetReal(PLANE_HEIGHT, 400.0f);
  window.SetLong(PLANE_WIDTH_SEGMENTS, 1);
  window.SetLong(PLANE_HEIGHT_SEGMENTS, 1);
  window.SetLong(PRIMITIVE_ORIENTATION, 1);  // facing -x, into the room
  polygonPrimitive(document, Oplane, "Window", window, at(700.0f, 150.0f, 0.0f))->MakeTag(ID_EXIT_PORTAL_TAG);

  BaseObject* section = BaseObject::Alloc(ID_ZORVAN_SECTION_PLANE);
  section->SetName("Section plane");
  section->SetMl(at(0.0f, 0.0f, -480.0f));
  appendObject(document, section);
}

// A warm omni light and an area light with light tags (their spectra and light layers), a plain spot light.
void addLights(BaseDocument* document) {
  BaseObject* omni = addLight(document, "Omni light", LIGHT_TYPE_OMNI, at(250.0f, 320.0f, -200.0f));
  BaseContainer* omniTag = omni->MakeTag(ID_LIGHT_TAG)->GetDataInstance();
  omniTag->SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_BLACKBODY);
  omniTag->SetReal(LIGHTTAG_BLACKBODY_TEMPERATURE, 3200.0f);
  omniTag->SetLong(LIGHTTAG_LIGHT_LAYER, 1);

  BaseObject* spot = addLight(document, "Spot light", LIGHT_TYPE_SPOT,
                              lookAt(Vector(-350.0f, 400.0f, -250.0f), Vector(-220.0f, 120.0f, 0.0f)));
  spot->GetDataInstance()->SetVector(LIGHT_COLOR, Vector(1.0f, 0.9f, 0.8f));
  spot->GetDataInstance()->SetReal(LIGHT_BRIGHTNESS, 2.0f);

  BaseObject* area =
      addLight(document, "Area light", LIGHT_TYPE_AREA, lookAt(Vector(0.0f, 420.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)));
  area->GetDataInstance()->SetReal(LIGHT_AREADETAILS_SIZEX, 160.0f);
  area->GetDataInstance()->SetReal(LIGHT_AREADETAILS_SIZEY, 160.0f);
  BaseContainer* areaTag = area->MakeTag(ID_LIGHT_TAG)->GetDataInstance();
  areaTag->SetLong(LIGHTTAG_SPECTRUM, LIGHTTAG_SPECTRUM_RGB);
  areaTag->SetVector(LIGHTTAG_RGB_COLOUR, Vector(0.9f, 0.95f, 1.0f));
  areaTag->SetLong(LIGHTTAG_LIGHT_LAYER, 2);
}

}  // namespace

void buildDemoDocument(BaseDocument* document) {
  const DemoMaterials materials = addMaterials(document);
  addSunAndCamera(document);
  addFloorAndPedestal(document, materials);
  addVaseAndInstances(document, materials);
  addGlassBall(document, materials);
  addLeafScreenAndGlowBar(document, materials);
  addRoomWindowAndSectionPlane(document, materials);
  addLights(document);
}
