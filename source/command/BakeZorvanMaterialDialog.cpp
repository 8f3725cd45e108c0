/*
 * Lets the user pick channels, image size and output path, then bakes them on a copy of the
 * object. InitValues ticks the boxes from the material. The bake button runs startBake, which
 * clones object and material, points the cloned texture tag at the cloned material, finds or
 * generates a UVW tag and hands all of it to a thread. The timer then polls that thread, and once
 * it has stopped, finishBake links the images into the cloned material and closes the dialog.
 */
#include "source/command/BakeZorvanMaterialDialog.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/ObjectWalks.h"
#include "source/UvwTagGeneration.h"
#include "source/command/BakeChannels.h"
#include "source/command/BakeZorvanMaterialThread.h"
#include "source/command/DialogKeys.h"
#include "source/command/DocumentChange.h"
#include "source/shader/CustomZorvanMaterialIds.h"

#include <utility>

namespace {

const char* const kTitle = "Bake Dialog";
constexpr LONG kTimerMs = 250;
constexpr LONG kGroupFlags = 0x38;
constexpr LONG kGroupBorderFlags = 0x4000;
constexpr LONG kGadgetFlags = 8;

// The check boxes that a material type leaves no use for.
struct TypeRestriction {
  LONG type;
  // Places left over are zero, at which InitValues stops reading; a row that fills all six is
  // bounded by the array's size.
  LONG disabled[6];
};

const TypeRestriction kTypeRestrictions[] = {
    {ZMAT_TYPE_DIFFUSE, {IDC_BAKE_EXPONENT, IDC_BAKE_SIGMA}},
    {ZMAT_TYPE_DIFFUSE_TRANSMITTER, {IDC_BAKE_EXPONENT, IDC_BAKE_SIGMA}},
    {ZMAT_TYPE_OREN_NAYAR, {IDC_BAKE_EXPONENT}},
    {ZMAT_TYPE_PHONG, {IDC_BAKE_SIGMA}},
    {ZMAT_TYPE_SPECULAR, {IDC_BAKE_ALBEDO, IDC_BAKE_EXPONENT, IDC_BAKE_SIGMA}},
    {ZMAT_TYPE_GLOSSY_TRANSPARENT, {IDC_BAKE_ALBEDO, IDC_BAKE_SIGMA}},
    {ZMAT_TYPE_BLEND,
     {IDC_BAKE_ALBEDO, IDC_BAKE_EMISSION, IDC_BAKE_BUMP, IDC_BAKE_DISPLACEMENT, IDC_BAKE_EXPONENT, IDC_BAKE_SIGMA}},
    {ZMAT_TYPE_NULL,
     {IDC_BAKE_ALBEDO, IDC_BAKE_EMISSION, IDC_BAKE_BUMP, IDC_BAKE_DISPLACEMENT, IDC_BAKE_EXPONENT, IDC_BAKE_SIGMA}},
};

// The order in which the dialog ticks its check boxes.
const LONG kInitialOrder[] = {IDC_BAKE_ALBEDO,   IDC_BAKE_BUMP,  IDC_BAKE_DISPLACEMENT, IDC_BAKE_EMISSION,
                              IDC_BAKE_EXPONENT, IDC_BAKE_SIGMA, IDC_BAKE_BLEND};

// The host texture bake's own settings that the bake leaves off, in the order they are set.
const LONG kBakeSettingsOff[] = {1006, 1032, 1009, 1011, 1013, 1014, 1015, 1016, 1017, 1018,
                                 1040, 1041, 2100, 2101, 2102, 2103, 2110, 2120, 2140};
constexpr LONG kBakeSuperSampling = 1030;
constexpr LONG kBakePixelBorder = 1022;

// The plug-in's flags in the order they are set.
const LONG kFlagOrder[][2] = {{BAKE_ALBEDO, IDC_BAKE_ALBEDO},
                              {BAKE_SIGMA, IDC_BAKE_SIGMA},
                              {BAKE_EXPONENT, IDC_BAKE_EXPONENT},
                              {BAKE_BUMP, IDC_BAKE_BUMP},
                              {BAKE_DISPLACEMENT, IDC_BAKE_DISPLACEMENT},
                              {BAKE_EMISSION, IDC_BAKE_EMISSION},
                              {BAKE_BLEND, IDC_BAKE_BLEND}};

const BakeChannel* channelOfCheckBox(LONG id) {
  for (const BakeChannel& c : kBakeChannels)
    if (c.checkBoxId == id) return &c;
  return nullptr;
}

// Position (from 0) of the tag in the object's tag list, -1 when it is not there.
LONG tagPosition(BaseObject* object, BaseTag* tag) {
  LONG position = 0;
  for (BaseTag* t = object->GetFirstTag(); t; t = t->GetNext(), ++position)
    if (t == tag) return position;
  return -1;
}

}  // namespace

BakeZorvanMaterialDialog::BakeZorvanMaterialDialog(BaseDocument* document, TextureTag* textureTag, BaseObject* object,
                                                   BaseMaterial* material)
    : document(document), textureTag(textureTag), object(object), material(material) {}

// A thread still running (a host that closed the dialog anyway) is stopped before its fields go.
BakeZorvanMaterialDialog::~BakeZorvanMaterialDialog() = default;

Bool BakeZorvanMaterialDialog::CreateLayout() {
  SetTitle(kTitle);
  // Opens a bordered group of two columns; the caller adds the gadgets and must close it with
  // GroupEnd.
  auto group = [this](LONG id, const char* title) {
    GroupBegin(id, kGroupFlags, 2, 0, title, kGroupBorderFlags);
    GroupBorder(1);
    GroupBorderSpace(3, 3, 3, 3);
  };
  group(IDC_BAKE_CHANNELS_GROUP, "Channels");
  const std::pair<LONG, const char*> boxes[] = {{IDC_BAKE_ALBEDO, "Albedo"},
                                                {IDC_BAKE_SIGMA, "Sigma"},
                                                {IDC_BAKE_EXPONENT, "Exponent"},
                                                {IDC_BAKE_BUMP, "Bump"},
                                                {IDC_BAKE_DISPLACEMENT, "Displacement"},
                                                {IDC_BAKE_EMISSION, "Emission"},
                                                {IDC_BAKE_BLEND, "Blend"}};
  for (const auto& [id, name] : boxes) AddCheckbox(id, kGadgetFlags, 200, 10, name);
  GroupEnd();

  group(IDC_BAKE_GROUP, "Save to...");
  AddEditText(IDC_BAKE_PATH, kGadgetFlags, 300, 10, 0);
  AddButton(IDC_BAKE_BROWSE, kGadgetFlags, 20, 10, "...");
  GroupEnd();

  group(IDC_BAKE_GROUP, "Bake Settings");
  const std::pair<LONG, std::pair<LONG, const char*>> numbers[] = {
      {IDC_BAKE_RES_X_LABEL, {IDC_BAKE_RES_X, "Res X"}},
      {IDC_BAKE_RES_Y_LABEL, {IDC_BAKE_RES_Y, "Res Y"}},
      {IDC_BAKE_PIXEL_BORDER_LABEL, {IDC_BAKE_PIXEL_BORDER, "Pixel Border"}},
      {IDC_BAKE_SUPER_SAMPLING_LABEL, {IDC_BAKE_SUPER_SAMPLING, "Super Sampling"}}};
  // Label and field are added in turn, so that the two columns put each label beside its number.
  for (const auto& [label, field] : numbers) {
    AddStaticText(label, kGadgetFlags, 100, 10, field.second, 0);
    AddEditNumberArrows(field.first, kGadgetFlags, 100, 10);
  }
  GroupEnd();

  AddButton(IDC_BAKE_SHADERS_BUTTON, 0, 150, 20, "Bake Shaders");
  return TRUE;
}

Bool BakeZorvanMaterialDialog::InitValues() {
  if (!document || !textureTag || !object || !material) return FALSE;
  const BaseContainer* data = material->GetDataInstance();
  if (!data) return FALSE;

  SetLong(IDC_BAKE_RES_X, 1024, 1, HOST_LONG_MAX, 1);
  SetLong(IDC_BAKE_RES_Y, 1024, 1, HOST_LONG_MAX, 1);
  SetLong(IDC_BAKE_PIXEL_BORDER, 5, 0, HOST_LONG_MAX, 1);
  SetLong(IDC_BAKE_SUPER_SAMPLING, 0, 0, HOST_LONG_MAX, 1);

  for (LONG box : kInitialOrder) {
    // Used without a null test, so each id in kInitialOrder needs a row in kBakeChannels.
    const BakeChannel* channel = channelOfCheckBox(box);
    const bool hasShader = data->GetLink(channel->shaderId, document, Xbase) != nullptr;
    // A channel that is switched on but has no shader in its link starts unticked, as there would
    // be nothing to bake.
    SetBool(box, data->GetBool(channel->enableId) && hasShader ? TRUE : FALSE);
  }

  // Has to follow the ticking above, because it clears boxes again: a Phong material with an
  // enabled sigma shader gets its sigma box ticked there, then unticked and greyed out here.
  const LONG type = data->GetLong(ZMAT_TYPE);
  for (const TypeRestriction& r : kTypeRestrictions) {
    if (r.type != type) continue;
    for (LONG box : r.disabled) {
      if (box == 0) break;
      Enable(box, FALSE);
      SetBool(box, FALSE);
    }
  }
  return TRUE;
}

Bool BakeZorvanMaterialDialog::Command(LONG id, const BaseContainer& /*msg*/) {
  switch (id) {
    case DLG_OK:
      Close();
      return TRUE;
    case IDC_BAKE_BROWSE: {
      Filename chosen;
      const String title("Save image to...");
      const Bool picked = chosen.FileSelect(0, GE_SAVE, &title);
      // Cancelling the file selector empties the field, so a bake started after that stops at the
      // request for a path.
      SetString(IDC_BAKE_PATH, picked ? chosen.GetString() : String());
      return TRUE;
    }
    case IDC_BAKE_SHADERS_BUTTON:
      return startBake();
    default:
      return TRUE;
  }
}

// Runs before the thread starts. The thread keeps a container of its own, so later edits in the
// gadgets do not reach a running bake.
BaseContainer BakeZorvanMaterialDialog::makeBakeSettings() const {
  auto number = [this](LONG id) {
    LONG v = 0;
    GetLong(id, v);
    return v;
  };
  BaseContainer settings;
  settings.SetLong(HOST_BAKE_COLOR, 1);
  settings.SetLong(HOST_BAKE_WIDTH, number(IDC_BAKE_RES_X));
  settings.SetLong(HOST_BAKE_HEIGHT, number(IDC_BAKE_RES_Y));
  settings.SetLong(kBakeSuperSampling, number(IDC_BAKE_SUPER_SAMPLING));
  // Bakes the whole unit square of the UVW space, from 0 to 1 in both directions.
  settings.SetReal(HOST_BAKE_U_MIN, 0.0f);
  settings.SetReal(HOST_BAKE_U_MAX, 1.0f);
  settings.SetReal(HOST_BAKE_V_MIN, 0.0f);
  settings.SetReal(HOST_BAKE_V_MAX, 1.0f);
  settings.SetLong(kBakePixelBorder, number(IDC_BAKE_PIXEL_BORDER));
  for (LONG id : kBakeSettingsOff) settings.SetLong(id, 0);
  String path;
  GetString(IDC_BAKE_PATH, path);
  settings.SetString(BAKE_OUTPUT_PATH, path);
  // The channel flags travel in the same container as the host's settings; the thread reads them
  // to decide which channels to bake.
  for (const auto& [flag, box] : kFlagOrder) {
    Bool on = FALSE;
    GetBool(box, on);
    settings.SetLong(flag, on);
  }
  return settings;
}

Bool BakeZorvanMaterialDialog::startBake() {
  if (!document || !textureTag || !object || !material) return FALSE;
  String path;
  GetString(IDC_BAKE_PATH, path);
  // Tested before anything is cloned, so that a missing path leaves the document as it was.
  if (!path.Content()) {
    MessageDialog("You have to specify a file to save to.");
    return FALSE;
  }

  // Everything up to EndUndo forms one undo step, which takes back both clones and the hiding of
  // the original together. Each way out from here on has to close the step.
  document->StartUndo();
  auto* materialClone = static_cast<BaseMaterial*>(material->GetClone(0, nullptr));
  auto* objectClone = static_cast<BaseObject*>(object->GetClone(0, nullptr));
  if (!materialClone || !objectClone) {
    // Neither clone is in the document yet, so the one that succeeded has no other owner and is
    // freed here.
    if (materialClone) BaseMaterial::Free(materialClone);
    if (objectClone) BaseObject::Free(objectClone);
    document->EndUndo();
    return FALSE;
  }
  // Once inserted, the clones belong to the document; later failures take them out through undo
  // and must not free them.
  document->InsertObject(objectClone, nullptr, nullptr);
  document->AddUndo(HOST_UNDO_NEW, objectClone);
  document->InsertMaterial(materialClone);
  document->AddUndo(HOST_UNDO_NEW, materialClone);

  // Recorded before the modes change, so that undo finds the old ones. With the original hidden in
  // editor and render, the clone stands alone in its place.
  document->AddUndo(HOST_UNDO_CHANGE_SMALL, object);
  object->SetEditorMode(MODE_OFF);
  object->SetRenderMode(MODE_OFF);

  // For failures after the insertion: the step is closed first, because undo works on a finished
  // step, and then taken back as a whole.
  auto abandon = [this] {
    document->EndUndo();
    document->DoUndo();
    Close();
    return TRUE;
  };

  // The clone has tag objects of its own, so the matching one is found by its place: the third tag
  // of the original has position 2 and is looked up under that number in the clone. The type test
  // guards the cast.
  const LONG position = tagPosition(object, textureTag);
  BaseTag* found = position >= 0 ? getTagAt(objectClone, position) : nullptr;
  auto* cloneTag = found && found->GetType() == Ttexture ? static_cast<TextureTag*>(found) : nullptr;
  if (!cloneTag) return abandon();
  document->AddUndo(HOST_UNDO_CHANGE_SMALL, cloneTag);
  // From here the cloned object shows the cloned material, so the images linked in later leave the
  // user's material alone.
  cloneTag->SetMaterial(materialClone);

  UVWTag* uvw = nullptr;
  // A copy of the settings: a changed projection reaches the tag only through SetData.
  BaseContainer tagSettings = cloneTag->GetData();
  if (tagSettings.GetLong(HOST_TEXTURETAG_PROJECTION) == HOST_TEXTURETAG_PROJECTION_UVW) {
    BaseTag* own = objectClone->GetTag(Tuvw, position);
    if (!own) own = objectClone->GetTag(Tuvw, 0);
    uvw = static_cast<UVWTag*>(own);
  } else if (BaseTag* generated = generateUvwTag(document, cloneTag, objectClone)) {
    // The generated tag holds the coordinates of the old projection, so the cloned texture tag is
    // switched to UVW projection to read them. Inserting it gives the tag to the cloned object.
    objectClone->InsertTag(generated, cloneTag);
    document->AddUndo(HOST_UNDO_NEW, generated);
    tagSettings.SetLong(HOST_TEXTURETAG_PROJECTION, HOST_TEXTURETAG_PROJECTION_UVW);
    cloneTag->SetData(tagSettings, TRUE);
    uvw = static_cast<UVWTag*>(generated);
  }
  // Reached without a tag when a UVW-projected object has no UVW coordinates or none could be
  // generated for another projection.
  if (!uvw) return abandon();
  document->EndUndo();

  auto thread = std::make_unique<BakeZorvanMaterialThread>(document, objectClone, materialClone, uvw, cloneTag,
                                                           makeBakeSettings());
  if (!thread->Start()) return FALSE;
  waitForThread(std::move(thread));
  return TRUE;
}

void BakeZorvanMaterialDialog::waitForThread(std::unique_ptr<BakeZorvanMaterialThread> thread) {
  // The dialog owns the thread from now on. Disabling the button keeps a second bake from
  // replacing one that is still running.
  bakeThread = std::move(thread);
  Enable(IDC_BAKE_SHADERS_BUTTON, FALSE);
  SetTimer(kTimerMs);
}

void BakeZorvanMaterialDialog::assignBakedImage(LONG shaderId, BaseMaterial* material, const Filename& file) {
  if (!material || !file.Content()) return;
  BaseContainer* data = material->GetDataInstance();
  auto* old = static_cast<BaseShader*>(data->GetLink(shaderId, material->GetDocument(), Xbase));
  if (!old) return;
  // Taken out of its list before it is freed, so that the list does not keep a dangling entry.
  old->Remove();
  BaseShader::Free(old);
  BaseShader* bitmap = BaseShader::Alloc(Xbitmap);
  // Set even when the allocation failed, since the link would otherwise still name the freed
  // shader.
  data->SetLink(shaderId, bitmap);
  if (!bitmap) return;
  // The link only refers to the shader; inserting it makes the material its owner.
  material->InsertShader(bitmap);
  bitmap->GetDataInstance()->SetFilename(HOST_BITMAPSHADER_FILENAME, file);
}

void BakeZorvanMaterialDialog::Timer(const BaseContainer& /*msg*/) {
  if (!bakeThread) return;
  if (bakeThread->IsRunning()) {
    // While the bake runs, the title bar shows the thread's name; finishBake puts the usual title
    // back.
    SetTitle(bakeThread->GetThreadName());
    return;
  }
  finishBake();
}

// Called once the thread has stopped, so its results can be read without a lock. They must all be
// read before the reset below destroys them.
void BakeZorvanMaterialDialog::finishBake() {
  BaseMaterial* baked = bakeThread->bakedMaterial();
  // A channel that was not baked or saved has an empty file name, for which assignBakedImage
  // returns at once and leaves its shader in place.
  for (std::size_t i = 0; i < std::size(kBakeChannels); ++i)
    assignBakedImage(kBakeChannels[i].shaderId, baked, bakeThread->fileOf(i));
  if (baked) baked->Update(TRUE, TRUE);
  String failures;
  for (const char* name : bakeThread->failedChannels()) {
    if (failures.Content()) failures += String("\n");
    failures += String("Baking channel ") + String(name) + String(" failed.");
  }

  Enable(IDC_BAKE_SHADERS_BUTTON, TRUE);
  // Thread and timer go before the message box opens, so a tick arriving meanwhile finds no thread
  // and does not finish the bake twice.
  bakeThread.reset();
  SetTimer(0);
  SetTitle(kTitle);
  if (failures.Content()) MessageDialog(failures);

  announceDocumentChange(document, true);
  Close();
}

// TRUE refuses the close: the dialog stays open while the thread runs, because the thread is its
// member.
Bool BakeZorvanMaterialDialog::AskClose() { return bakeThread && bakeThread->IsRunning() ? TRUE : FALSE; }

LONG BakeZorvanMaterialDialog::Message(const BaseContainer& msg, BaseContainer& result) {
  // The close keys are handled here, so they have to ask AskClose themselves.
  if (isCloseKeyMessage(msg) && !AskClose()) Close();
  return GeDialog::Message(msg, result);
}
