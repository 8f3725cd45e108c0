#include "source/command/HeaderCustomGui.h"

#include "c4d.h"
#include "source/EntryGuard.h"
#include "source/GuardedPluginData.h"
#include "source/PluginIds.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

const char* const kOwner = "the header GUI";
const char* const kInitialValue = "[default";
constexpr LONG kUserAreaId = 1000;
constexpr LONG kUserAreaFlags = 56;
constexpr LONG kUserAreaWidth = 15;
constexpr LONG kMinimumHeight = 25;
// The host's interface colours of the band: the background it fades into and the colour it starts in.
constexpr LONG kBackgroundColour = 1000;
constexpr LONG kBandColour = 1007;
// The band leaves this many rows at the top and bottom and columns at the left in the background colour, and
// fades into it at this share of the width.
constexpr LONG kBandRowMargin = 4;
constexpr LONG kBandLeftMargin = 12;
constexpr double kBandFadeShare = 0.6;

// Kept for as long as the plug-in is loaded: the host calls through it.
CustomGuiLibrary gHeaderGuiLibrary;

struct Rgb {
  LONG r = 0;
  LONG g = 0;
  LONG b = 0;
};

struct BitmapFree {
  void operator()(BaseBitmap* bitmap) const { BaseBitmap::Free(bitmap); }
};
using BitmapHolder = std::unique_ptr<BaseBitmap, BitmapFree>;

Rgb pixelAt(const BaseBitmap& bitmap, LONG x, LONG y) {
  Rgb c;
  bitmap.GetPixel(x, y, &c.r, &c.g, &c.b);
  return c;
}

// a * first + (1 - a) * second per component, each truncated.
Rgb mix(const Rgb& first, const Rgb& second, double a) {
  return {LONG(first.r * a + second.r * (1.0 - a)), LONG(first.g * a + second.g * (1.0 - a)),
          LONG(first.b * a + second.b * (1.0 - a))};
}

void setPixel(BaseBitmap& bitmap, LONG x, LONG y, const Rgb& c) { bitmap.SetPixel(x, y, c.r, c.g, c.b); }

// The band starts in the band colour near the left edge and fades into the background at the fade share.
void drawBand(BaseBitmap& bitmap, const Rgb& background, const Rgb& band) {
  const LONG fadeEnd = LONG(kBandFadeShare * bitmap.GetBw());
  for (LONG y = kBandRowMargin; y <= bitmap.GetBh() - 1 - kBandRowMargin; ++y)
    for (LONG x = kBandLeftMargin; x < fadeEnd; ++x) setPixel(bitmap, x, y, mix(background, band, double(x) / fadeEnd));
}

// The picture's top rows over the working bitmap, by the picture's alpha.
void blendPicture(BaseBitmap& bitmap, const BaseBitmap& picture) {
  const LONG columns = std::min(bitmap.GetBw(), picture.GetBw());
  for (LONG y = 0; y < bitmap.GetBh(); ++y) {
    for (LONG x = 0; x < columns; ++x) {
      const double a = picture.GetAlphaPixel(x, y) / 255.0;
      setPixel(bitmap, x, y, mix(pixelAt(picture, x, y), pixelAt(bitmap, x, y), a));
    }
  }
}

}  // namespace

HeaderUserArea::~HeaderUserArea() { BaseBitmap::Free(header); }

void HeaderUserArea::allocateHeader() {
  if (!header) header = BaseBitmap::Alloc();
}

Bool HeaderUserArea::Init() {
  width = 0;
  height = 0;
  if (!header) return FALSE;
  // A picture that is missing or cannot be read leaves the bitmap empty, and the area draws nothing.
  header->Init(GeGetPluginPath() + Filename("res") + Filename("tarvilHeader.tif"), -1);
  return TRUE;
}

Bool HeaderUserArea::GetMinSize(LONG& w, LONG& h) {
  w = 0;
  h = kMinimumHeight;
  return TRUE;
}

void HeaderUserArea::Sized(LONG w, LONG h) {
  width = w;
  height = h;
}

void HeaderUserArea::DrawMsg(LONG /*x1*/, LONG /*y1*/, LONG /*x2*/, LONG /*y2*/, const BaseContainer& /*msg*/) {
  if (!header) return;
  width = GetWidth();
  height = GetHeight();
  OffScreenOn();
  Rgb background;
  Rgb band;
  GetInterfaceColor(kBackgroundColour, background.r, background.g, background.b);
  GetInterfaceColor(kBandColour, band.r, band.g, band.b);

  BitmapHolder work(BaseBitmap::Alloc());
  if (!work || work->Init(width, height, 24) != IMAGE_OK) return;
  work->Clear(background.r, background.g, background.b);
  drawBand(*work, background, band);

  // Only a picture whose height is a whole multiple of the area's is shown, and only with its alpha.
  if (height == 0 || header->GetBh() % height != 0 || !header->HasAlphaChannel()) return;
  blendPicture(*work, *header);
  DrawBitmap(work.get(), 0, 0, width, height, 0, 0, width, height, 0);
}

HeaderCustomGui::HeaderCustomGui(const BaseContainer& settings, CustomGuiData* plugin)
    : CustomGuiDialog(settings, plugin), value(kInitialValue) {}

Bool HeaderCustomGui::CreateLayout() {
  AddUserArea(kUserAreaId, kUserAreaFlags, kUserAreaWidth, 0);
  AttachUserArea(userArea, kUserAreaId, 0);
  return TRUE;
}

Bool HeaderCustomGui::InitValues() { return TRUE; }

Bool HeaderCustomGui::Command(LONG /*id*/, const BaseContainer& /*msg*/) { return TRUE; }

void HeaderCustomGui::DestroyWindow() {}

Bool HeaderCustomGui::SetData(const TriStateData& data) {
  return guardEntry("SetData", kOwner, Bool(FALSE), [&] {
    value = data.value.GetString();
    return InitValues();
  });
}

TriStateData HeaderCustomGui::GetData() {
  // A mixed value changes nothing in the host's nodes, so it is the safe answer when the value cannot be told.
  return guardEntry("GetData", kOwner, TriStateData{GeData(), true}, [&] {
    GetString(kUserAreaId, value);
    return TriStateData{GeData(value), false};
  });
}

void HeaderCustomGui::Redraw() {
  guardEntry("Redraw", kOwner, [&] { userArea.Redraw(FALSE); });
}

LONG HeaderCustomGuiData::GetId() { return ID_HEADER_CUSTOM_GUI; }

void* HeaderCustomGuiData::Alloc(const BaseContainer& settings) {
  auto* gui = new (std::nothrow) GuardedDialog<HeaderCustomGui>(kOwner, settings, FindCustomGuiPlugin(GetId()));
  if (!gui) return nullptr;
  // Without its bitmap the area draws nothing; the GUI still keeps its value.
  gui->allocateHeader();
  return CustomGuiHandle(gui);
}

void HeaderCustomGuiData::Free(void* handle, void* gui) {
  if (handle && gui) delete static_cast<CustomGuiDialog*>(gui);
}

const CHAR* HeaderCustomGuiData::GetResourceSym() { return "TARVIL_HEADER_GUI"; }

LONG HeaderCustomGuiData::GetResourceDataType(LONG*& table) {
  static LONG types[] = {DTYPE_STRING};
  table = types;
  return 1;
}

bool registerHeaderCustomGui() {
  gHeaderGuiLibrary = CustomGuiLibrary{};
  FillCustomGuiLibrary(gHeaderGuiLibrary);
  if (!InstallLibrary(ID_HEADER_CUSTOM_GUI, &gHeaderGuiLibrary, CUSTOMGUI_LIBRARY_VERSION,
                      LONG(sizeof gHeaderGuiLibrary)))
    return false;
  return RegisterCustomGuiPlugin("My String GUI", 0, new GuardedCustomGuiData<HeaderCustomGuiData>(kOwner));
}
