// A small plug-in module that registers one class of each kind with the host, so that tests and hostsim
// can show loading, registration, commands and core messages end to end.
#include "c4d.h"
#include "tests/host/plugin/TestPluginIds.h"

#include <cstdint>

namespace {

class TestTag : public TagData {
 public:
  static NodeData* Alloc() { return new TestTag; }

  // Runs for a new tag. Enabled starts as TRUE, so the strength is visible in a tag nobody has
  // edited.
  Bool Init(GeListNode* node) override {
    BaseContainer* bc = static_cast<BaseTag*>(node)->GetDataInstance();
    bc->SetBool(TESTTAG_ENABLED, TRUE);
    bc->SetReal(TESTTAG_STRENGTH, 0.4f);
    return TRUE;
  }

  // The strength is shown only while the tag is enabled.
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override {
    if (!description->LoadDescription(ID_TEST_TAG)) return FALSE;
    // A description without the strength gives null here, and the rest of it is still reported as
    // loaded.
    if (BaseContainer* strength = description->GetParameterI(DescLevel(TESTTAG_STRENGTH))) {
      Bool enabled = static_cast<BaseTag*>(node)->GetDataInstance()->GetBool(TESTTAG_ENABLED);
      strength->SetBool(DESC_HIDE, enabled ? FALSE : TRUE);
    }
    // Tells the host that the description has been filled in.
    flags |= DESCFLAGS_DESC_LOADED;
    return TRUE;
  }
};

// Sends its text through the core message queue to TestMessage instead of showing it itself, which
// exercises both classes in one run.
class TestCommand : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override {
    GePrint(String("Test command ran on ") + (doc ? doc->GetName() : String("no document")));
    // The message plug-in shows and frees the text when the host delivers it.
    auto* text = new String("Hello from the test command");
    // The pointer travels as an integer, so ownership passes with the message: this method must
    // not touch the text afterwards.
    SpecialEventAdd(ID_TEST_MESSAGE, 1, reinterpret_cast<std::uintptr_t>(text));
    return TRUE;
  }
};

class TestObject : public ObjectData {
 public:
  static NodeData* Alloc() { return new TestObject; }

  Bool Init(GeListNode* node) override {
    static_cast<BaseObject*>(node)->GetDataInstance()->SetReal(1000, 2.5f);
    return TRUE;
  }
};

class TestVideoPost : public VideoPostData {
 public:
  static NodeData* Alloc() { return new TestVideoPost; }
};

class TestShader : public ShaderData {
 public:
  static NodeData* Alloc() { return new TestShader; }
  Vector Output(PluginShader* /*sh*/, ChannelData* /*cd*/) override { return Vector(0.5f); }
};

class TestMaterial : public MaterialData {
 public:
  static NodeData* Alloc() { return new TestMaterial; }
};

class TestCustomGui : public CustomGuiData {
 public:
  LONG GetId() override { return ID_TEST_CUSTOM_GUI; }
  const CHAR* GetResourceSym() override { return "HOST_TEST_GUI"; }
};

// Receives what TestCommand sends. The two must agree on the id, on a nonzero first parameter and
// on the second being a String made with new.
class TestMessage : public MessageData {
 public:
  Bool CoreMessage(LONG id, const BaseContainer& message) override {
    // Core messages with other ids come through here too, and their parameters must not be taken
    // for a String pointer.
    if (id != ID_TEST_MESSAGE) return TRUE;
    if (!message.GetVoid(BFM_CORE_PAR1)) return TRUE;
    auto* text = static_cast<String*>(message.GetVoid(BFM_CORE_PAR2));
    if (!text) return TRUE;
    MessageDialog(*text);
    // The text is gone after this, so each message needs a String of its own; sending one pointer
    // twice would free it twice.
    delete text;
    return TRUE;
  }
};

// A library table of the size the host expects of custom GUIs, its entries left empty.
struct TestCustomGuiTable : public C4DLibrary {
  char entries[520];
};
// At namespace scope because the host is handed its address and the table has to outlive
// registerAll.
TestCustomGuiTable gCustomGuiTable{};

// Stops at the first registration that fails and reports FALSE; those made before it are not
// undone here.
Bool registerAll() {
  if (!RegisterTagPlugin(ID_TEST_TAG, GeLoadString(IDS_TEST_TAG), 1, TestTag::Alloc, "Thosttesttag", "testtag.tif", 0))
    return FALSE;
  if (!RegisterCommandPlugin(ID_TEST_COMMAND, "Host Test Command", 0, "testcommand.tif", "Runs the test command",
                             new TestCommand))
    return FALSE;
  if (!RegisterObjectPlugin(ID_TEST_OBJECT, GeLoadString(IDS_TEST_OBJECT), 0, TestObject::Alloc, "Ohosttestobject",
                            "testobject.tif", 0))
    return FALSE;
  if (!RegisterVideoPostPlugin(ID_TEST_VIDEOPOST, "Host Test Video Post", 8, TestVideoPost::Alloc, "vphosttestsettings",
                               0, 100))
    return FALSE;
  if (!RegisterShaderPlugin(ID_TEST_SHADER, "Host Test Shader", 0, TestShader::Alloc, "xhosttestshader", 0))
    return FALSE;
  if (!RegisterMaterialPlugin(ID_TEST_MATERIAL, GeLoadString(IDS_TEST_MATERIAL), 0, TestMaterial::Alloc,
                              "Mhosttestmaterial", 0))
    return FALSE;
  // The table goes in under the id that TestCustomGui returns from GetId, before that class is
  // registered. Its size is passed along, so a change to entries changes what the host is told.
  if (!InstallLibrary(ID_TEST_CUSTOM_GUI, &gCustomGuiTable, 1000, LONG(sizeof gCustomGuiTable))) return FALSE;
  if (!RegisterCustomGuiPlugin("Host Test GUI", 0, new TestCustomGui)) return FALSE;
  return RegisterMessagePlugin(ID_TEST_MESSAGE, "Host Test Message", 0, new TestMessage);
}

}  // namespace

// Counts starts within one load of the module: a module that is really unloaded counts from 1 again.
LONG gStartCount = 0;

// Returning FALSE tells the host that the plug-in did not start. The counter goes up before it is
// printed, so the first start reads 1, and a failed start counts as well.
Bool PluginStart() {
  GePrint(String("Host test plug-in starting, start ") + LongToString(++gStartCount));
  if (!registerAll()) {
    GePrint("Host test plug-in: a registration failed");
    return FALSE;
  }
  GePrint("Host test plug-in started");
  return TRUE;
}

void PluginEnd() { GePrint("Host test plug-in ended"); }

// Returns TRUE for the messages it handles and FALSE for unknown ones.
Bool PluginMessage(LONG id, void* /*data*/) {
  switch (id) {
    case C4DPL_INIT_SYS:
      return resource.Init();
    case PLUGIN_MESSAGE_BUILD_MENU: {
      BaseContainer* pv = GetMenuResource("M_PV");
      BaseContainer* first = pv ? pv->GetContainerInstance(MENU_ENTRY_SUBMENU) : nullptr;
      // The menu or its first submenu may be missing, in which case nothing is added. The search
      // keeps a rebuilt menu from getting the entry twice. The number in the string is
      // ID_TEST_COMMAND, so the two must change together.
      if (first && !SearchMenuResource(pv, "PLUGIN_CMD_1900002"))
        first->InsData(MENU_ENTRY_COMMAND, String("PLUGIN_CMD_1900002"));
      return TRUE;
    }
    case 0:
      return TRUE;
    default:
      return FALSE;
  }
}
