/*
 * Keeps the camera settings in the tag's container and builds the panel that edits them. Init
 * fills in the defaults; when the host asks for the description, GetDDescription loads the
 * resource, rebuilds the response function choice and then hides what the current choices leave
 * unused. Draw reads the render region from the same container and outlines it in the view, while
 * Free acts on the camera object itself by undoing its scale. The functions at the end hand the
 * tag and a menu command to the host.
 */
#include "source/tag/CameraTag.h"

#include "c4d.h"
#include "source/DescriptionElements.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/export/CameraResponseFunctions.h"
#include "source/tag/CameraTagIds.h"
#include "source/GuardedPluginData.h"

#include <new>
#include <cmath>
#include <initializer_list>

namespace {

// The host view setting given a value before the region frame and the focus plane are drawn.
constexpr LONG kViewSetting = 1;
constexpr LONG kRegionFrameViewSetting = 20;
constexpr LONG kFocusPlaneViewSetting = 150;

// Relies on a freshly loaded description: what a case does not mention, and what belongs to an
// unlisted value, keeps the visibility the resource gave it. Linear tone mapping, for example,
// hides post scale, burn and the camera group but leaves the scale group alone.
void showOnlyWhatTheChoicesUse(Description* description, const BaseContainer& data) {
  switch (data.GetLong(CAMERATAG_TONEMAPPING)) {
    case CAMERATAG_TONEMAPPING_REINHARD:
      setHidden(description, {CAMERATAG_POST_SCALE, CAMERATAG_BURN}, false);
      setHidden(description, {CAMERATAG_CAMERA_TONEMAP_GROUP}, true);
      break;
    case CAMERATAG_TONEMAPPING_CAMERA:
      setHidden(description, {CAMERATAG_CAMERA_TONEMAP_GROUP}, false);
      setHidden(description, {CAMERATAG_SCALE_GROUP}, true);
      break;
    case CAMERATAG_TONEMAPPING_LINEAR:
      setHidden(description, {CAMERATAG_POST_SCALE, CAMERATAG_BURN, CAMERATAG_CAMERA_TONEMAP_GROUP}, true);
      break;
    default:
      break;
  }
  // The generated shape and the aperture image exclude each other, so each case shows one group
  // and hides the other; a circular aperture needs neither.
  switch (data.GetLong(CAMERATAG_APERTURE_SHAPE)) {
    case CAMERATAG_APERTURE_GENERATED:
      setHidden(description, {CAMERATAG_GENERATED_APERTURE_GROUP}, false);
      setHidden(description, {CAMERATAG_APERTURE_IMAGE_GROUP}, true);
      break;
    case CAMERATAG_APERTURE_IMAGE:
      setHidden(description, {CAMERATAG_APERTURE_IMAGE_GROUP}, false);
      setHidden(description, {CAMERATAG_GENERATED_APERTURE_GROUP}, true);
      break;
    case CAMERATAG_APERTURE_CIRCULAR:
      setHidden(description, {CAMERATAG_GENERATED_APERTURE_GROUP, CAMERATAG_APERTURE_IMAGE_GROUP}, true);
      break;
    default:
      break;
  }
  // Ring and blur count only for the MN cubic filter, so any other splat filter hides them; the
  // downsize filter below follows the same rule and has a radius as well.
  setHidden(description, {CAMERATAG_SPLAT_RING, CAMERATAG_SPLAT_BLUR},
            data.GetLong(CAMERATAG_SPLAT_FILTER) != CAMERATAG_FILTER_MN_CUBIC);
  setHidden(description, {CAMERATAG_DOWNSIZE_RING, CAMERATAG_DOWNSIZE_BLUR, CAMERATAG_DOWNSIZE_RADIUS},
            data.GetLong(CAMERATAG_DOWNSIZE_FILTER) != CAMERATAG_FILTER_MN_CUBIC);
  setHidden(description, {CAMERATAG_RENDER_REGION_GROUP}, !data.GetBool(CAMERATAG_RENDER_REGION));
}

// Lists the response functions as the choices of CAMERATAG_CRF. A file the user picked through
// CAMERATAG_CRF_FILE selects the function of the same name (the file itself cannot be added); the pick is
// then forgotten.
bool buildResponseFunctionCycle(Description* description, BaseContainer* data) {
  if (!description || !data) return false;
  const BaseContainer* element = description->GetParameterI(DescID(DescLevel(CAMERATAG_CRF)));
  // Without the element there is nothing to rebuild. The panel still loads, and the stored index
  // and a picked file stay as they are.
  if (!element) return true;
  // The label has to be read before the parameter is replaced, because the new one is given the
  // same name.
  String name = element->GetString(DESC_NAME);

  // The stored index stands unless a picked file matches a function; a file with an unknown name
  // therefore changes nothing.
  LONG selected = data->GetLong(CAMERATAG_CRF, 0);
  String picked;
  if (data->GetDataPointer(CAMERATAG_CRF_FILE)) picked = data->GetFilename(CAMERATAG_CRF_FILE).GetFileString();
  String pickedLower = picked.ToLower();

  BaseContainer cycle;
  for (LONG i = 0; i < CAMERA_RESPONSE_FUNCTION_COUNT; ++i) {
    String function(CAMERA_RESPONSE_FUNCTIONS[i]);
    // The position in the list is the value that gets stored, so reordering the list would make
    // saved settings select other functions.
    cycle.SetString(i, function);
    if (picked.Content() && function.ToLower() == pickedLower) selected = i;
  }
  // From here on the index is valid for the list: -1 or a value equal to the count falls back to
  // 0.
  if (selected < 0 || selected > CAMERA_RESPONSE_FUNCTION_COUNT - 1) selected = 0;

  addCycleParameter(description, CAMERATAG_CRF, name, CAMERATAG_CRF_GROUP, cycle);
  data->SetLong(CAMERATAG_CRF, selected);
  // If the pick stayed, the next description request would apply it again and override a function
  // chosen from the list since.
  data->RemoveData(CAMERATAG_CRF_FILE);
  return true;
}

// Every axis of the local matrix back to unit length, keeping its direction.
void resetScale(BaseObject* op) {
  Matrix m = op->GetMl();
  const Vector unit[3] = {Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)};
  Vector* axes[3] = {&m.v1, &m.v2, &m.v3};
  for (int i = 0; i < 3; ++i) {
    // An axis of (0, 0, 2) has length 2 and becomes (0, 0, 1). An axis of length 0 has no
    // direction to keep and takes the matching unit axis, which also avoids a division by zero.
    Real length = axes[i]->Len();
    *axes[i] = length > 0.0f ? *axes[i] / length : unit[i];
  }
  op->SetMl(m);
}

}  // namespace

NodeData* CameraTag::Alloc() { return new (std::nothrow) GuardedTagData<CameraTag>("the camera tag"); }

// The defaults also decide the first look of the panel: the circular aperture hides both aperture
// groups, the fast box filter hides the splat ring and blur, and MN cubic keeps the three downsize
// values visible.
Bool CameraTag::Init(GeListNode* node) {
  BaseContainer* data = static_cast<BaseList2D*>(node)->GetDataInstance();
  data->SetLong(CAMERATAG_WHITE_BALANCE, CAMERATAG_WB_D65);
  data->SetBool(CAMERATAG_AUTOFOCUS, TRUE);
  data->SetReal(CAMERATAG_SHUTTER_SPEED, 500.0f);
  data->SetReal(CAMERATAG_F_NUMBER, 16.0f);
  data->SetBool(CAMERATAG_RESERVED_1996, FALSE);
  data->SetReal(CAMERATAG_FILM_ISO, 400.0f);
  data->SetReal(CAMERATAG_EV_ADJUST, 0.0f);
  data->SetLong(CAMERATAG_TONEMAPPING, CAMERATAG_TONEMAPPING_REINHARD);
  data->SetReal(CAMERATAG_SCALE, 3.0f);
  data->SetReal(CAMERATAG_POST_SCALE, 1.0f);
  data->SetReal(CAMERATAG_BURN, 10.0f);
  data->SetLong(CAMERATAG_SUPER_SAMPLE_FACTOR, 2);
  data->SetBool(CAMERATAG_WATERMARK, FALSE);
  data->SetBool(CAMERATAG_INFO_OVERLAY, FALSE);
  data->SetLong(CAMERATAG_APERTURE_SHAPE, CAMERATAG_APERTURE_CIRCULAR);
  data->SetLong(CAMERATAG_BLADES, 6);
  data->SetReal(CAMERATAG_BLADE_OFFSET, 0.4f);
  data->SetReal(CAMERATAG_BLADE_CURVATURE, 3.0f);
  data->SetReal(CAMERATAG_START_ANGLE, 0.2f);
  data->SetLong(CAMERATAG_SPLAT_FILTER, CAMERATAG_FILTER_FAST_BOX);
  data->SetLong(CAMERATAG_DOWNSIZE_FILTER, CAMERATAG_FILTER_MN_CUBIC);
  data->SetLong(CAMERATAG_DIFFRACTION, CAMERATAG_DIFFRACTION_POST_PROCESS);
  data->SetBool(CAMERATAG_APERTURE_DIFFRACTION, FALSE);
  data->SetReal(CAMERATAG_SPLAT_RING, 0.2f);
  data->SetReal(CAMERATAG_SPLAT_BLUR, 0.6f);
  data->SetReal(CAMERATAG_DOWNSIZE_RING, 0.0f);
  data->SetReal(CAMERATAG_DOWNSIZE_BLUR, 1.0f);
  data->SetReal(CAMERATAG_DOWNSIZE_RADIUS, 1.6f);
  data->SetBool(CAMERATAG_RENDER_REGION, FALSE);
  data->SetLong(CAMERATAG_REGION_X1, 0);
  data->SetLong(CAMERATAG_REGION_Y1, 0);
  data->SetLong(CAMERATAG_REGION_X2, 150);
  data->SetLong(CAMERATAG_REGION_Y2, 150);
  data->SetLong(CAMERATAG_CRF, 1);
  return TRUE;
}

// Changes the object the tag sits on, not just the tag: a camera loses its local scale when its
// tag is freed. A tag without an object, or on another type of object, changes nothing.
void CameraTag::Free(GeListNode* node) {
  BaseObject* op = node ? static_cast<BaseTag*>(node)->GetObject() : nullptr;
  if (op && op->GetType() == Ocamera) resetScale(op);
}

Bool CameraTag::Message(GeListNode* /*node*/, LONG /*type*/, void* /*data*/) { return TRUE; }

// The order matters: the resource must be loaded before its elements can be replaced or hidden.
// Building the response function list may also correct the stored index, so a description request
// can write to the container.
Bool CameraTag::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!node || !description || !description->LoadDescription(ID_CAMERA_TAG)) return FALSE;
  BaseContainer* data = static_cast<BaseList2D*>(node)->GetDataInstance();
  if (!buildResponseFunctionCycle(description, data)) return FALSE;
  showOnlyWhatTheChoicesUse(description, *data);
  flags |= DESCFLAGS_DESC_LOADED;
  return TRUE;
}

// Takes a copy of two settings on the way; the value the host asked for still comes from the base
// class.
Bool CameraTag::GetDParameter(GeListNode* node, const DescID& id, GeData& data, LONG& flags) {
  if (node) {
    const BaseContainer* settings = static_cast<BaseList2D*>(node)->GetDataInstance();
    shutterSpeed_ = settings->GetReal(CAMERATAG_SHUTTER_SPEED);
    fNumber_ = settings->GetReal(CAMERATAG_F_NUMBER);
  }
  return TagData::GetDParameter(node, id, data, flags);
}

// Decides only for the obstacle map's file; other parameters get the base class's answer.
Bool CameraTag::GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                             const BaseContainer* itemDescription) {
  if (!node) return FALSE;
  if (id[0].id == CAMERATAG_OBSTACLE_MAP_FILE)
    return static_cast<BaseList2D*>(node)->GetDataInstance()->GetBool(CAMERATAG_OBSTACLE_MAP) ? TRUE : FALSE;
  return TagData::GetDEnabling(node, id, data, flags, itemDescription);
}

Bool CameraTag::SetDParameter(GeListNode* node, const DescID& id, const GeData& data, LONG& flags) {
  return TagData::SetDParameter(node, id, data, flags);
}

// Region corners are stored in pixels of the output image, so they are scaled to the view before
// the four edges are drawn. Without render settings there is no image size to scale by, and the
// method returns FALSE; a region that is off or belongs to another camera is no failure and
// returns TRUE.
Bool CameraTag::Draw(PluginTag* tag, BaseObject* op, BaseDraw* bd, BaseDrawHelp* /*bh*/) {
  BaseDocument* doc = tag ? tag->GetDocument() : nullptr;
  RenderData* rd = doc ? doc->GetActiveRenderData() : nullptr;
  const BaseContainer* render = rd ? rd->GetDataInstance() : nullptr;
  if (!render || !bd) return FALSE;
  const Real width = Real(render->GetLong(HOST_RDATA_XRES, 0));
  const Real height = Real(render->GetLong(HOST_RDATA_YRES, 0));

  const BaseContainer* data = tag->GetDataInstance();
  if (!data->GetBool(CAMERATAG_RENDER_REGION)) return TRUE;
  // The region belongs to one camera's image, so the frame appears only in a view that looks
  // through that camera.
  if (!op || op->GetType() != Ocamera || bd->GetSceneCamera(doc) != op) return TRUE;

  LONG left = 0, top = 0, right = 0, bottom = 0;
  bd->GetFrame(&left, &top, &right, &bottom);
  LONG from = 0, to = 0, orientation = 0;
  bd->GetSafeFrame(&from, &to, &orientation);

  // The fallbacks 10 and 20 apply only when a corner is absent from the container; Init stores a
  // region from (0, 0) to (150, 150).
  Real x1 = Real(data->GetLong(CAMERATAG_REGION_X1, 10));
  Real x2 = Real(data->GetLong(CAMERATAG_REGION_X2, 10));
  Real y1 = Real(data->GetLong(CAMERATAG_REGION_Y1, 20));
  Real y2 = Real(data->GetLong(CAMERATAG_REGION_Y2, 20));
  bd->SetPen(Vector(1.0f, 0.0f, 0.0f));

  // Image pixels to view pixels: the image fills the safe frame along its orientation and the whole view
  // across it.
  if (orientation == SAFEFRAME_WIDTH) {
    // With a safe frame from 100 to 500 and an image 800 wide, the factor is 400 / 800 = 0.5, so x
    // = 150 lands at 150 * 0.5 + 100 + 1 = 176.
    Real sx = Real(to - from) / width;
    x1 = x1 * sx + Real(from) + 1.0f;
    x2 = Real(from) + sx * x2 + 1.0f;
    Real sy = Real(bottom) / height;
    y1 = y1 * sy;
    y2 = sy * y2;
  } else if (orientation == SAFEFRAME_HEIGHT) {
    Real sx = Real(right) / width;
    x1 = x1 * sx;
    x2 = sx * x2;
    // Here the safe frame limits the height, so its start is added to y and not to x.
    Real sy = Real(to - from) / height;
    y1 = y1 * sy + Real(from) + 1.0f;
    y2 = Real(from) + sy * y2 + 1.0f;
  }

  // Set before the lines, since it governs how the following draw calls are placed.
  bd->SetDrawParam(kViewSetting, GeData(kRegionFrameViewSetting));
  bd->Line2D(Vector(x1, y1, 0.0f), Vector(x2, y1, 0.0f));
  bd->Line2D(Vector(x1, y2, 0.0f), Vector(x2, y2, 0.0f));
  bd->Line2D(Vector(x1, y1, 0.0f), Vector(x1, y2, 0.0f));
  bd->Line2D(Vector(x2, y1, 0.0f), Vector(x2, y2, 0.0f));
  return TRUE;
}

LONG CameraTag::Execute(PluginTag* /*tag*/, BaseDocument* /*doc*/, BaseObject* /*op*/, BaseThread* /*bt*/,
                        LONG /*priority*/, LONG /*flags*/) {
  return EXECUTION_RESULT_OK;
}

// Builds the rectangle from the camera matrix: v3 leads to its centre, v1 and v2 span its width
// and height. The aspect ratio must not be 0.
void CameraTag::drawFocusPlane(BaseDraw* bd, Real distance, Real fov, Real aspect, const Matrix& camera) {
  if (!bd) return;
  // Half the width is the distance times the tangent of half the angle: at distance 100 and a
  // field of view of 90 degrees, tan(45 degrees) = 1 gives a width of 200, and an aspect ratio of
  // 2 then gives a height of 100.
  const Real w = 2.0f * distance * std::tan(fov / 2.0f);
  const Real h = w / aspect;
  const Vector centre = camera.off + camera.v3 * distance;
  const Vector across = camera.v1 * (w / 2.0f);
  const Vector up = camera.v2 * (h / 2.0f);
  // The corners run around the edge in order; swapping two neighbours would make the polygon cross
  // itself.
  Vector corners[4] = {centre - across - up, centre - across + up, centre + across + up, centre + across - up};
  const Vector colour(0.29412f, 0.0f, 0.5098f);
  Vector colours[4] = {colour, colour, colour, colour};
  bd->SetDrawParam(kViewSetting, GeData(kFocusPlaneViewSetting));
  bd->Polygon3D(corners, colours, TRUE);
}

bool registerCameraTag() {
  String name = GeLoadString(IDS_CAMERA_TAG);
  if (!name.Content()) return true;
  return RegisterTagPlugin(ID_CAMERA_TAG, name, 1, CameraTag::Alloc, "TCameraTag", "CameraTag.tif", 0) != FALSE;
}

// Uses the plain CommandData base class inside the guarded wrapper, since the entry needs a name
// but no action.
bool registerMenuSeparatorCommand() {
  return RegisterCommandPlugin(ID_MENU_SEPARATOR_COMMAND, "#$3 --", 0, String(), String(),
                               new GuardedCommandData<CommandData>("the menu separator")) != FALSE;
}
