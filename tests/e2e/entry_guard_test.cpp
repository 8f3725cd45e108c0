// Nothing thrown inside the plug-in reaches the host: every entry point of every registered class of the built
// plug-in folder is driven while the memory it asks for runs out (the first, second, ... allocation of the call
// throws std::bad_alloc). Each call must return to the host; when the failure escaped the class's own code, the
// console holds one line for it and the host got the failure value.
#include "platform/host/BaseBitmap.h"
#include "c4d.h"
#include "platform/host/harness/HostCustomGui.h"
#include "platform/host/harness/HostHarness.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What arm() makes fail: each call builds its arguments first and arms right before the entry point.
long armedCount = -1;
// The count travels through armedCount because the calls take no arguments: drive() sets it, and
// the call passes it on at the moment its own preparations are finished.
void arm() { testsupport::failAllocationAfter(armedCount); }

}  // namespace

namespace {

namespace fs = std::filesystem;

// A message no class handles, so that its data may be null.
constexpr LONG kUnknownMessage = 0x5A564E4F;
// The allocations of one call that are made to fail, one run each.
constexpr long kFailingAllocations = 4;

// One entry point: calls it and tells whether the host got the failure value.
struct EntryCall {
  std::string name;
  // True means the host got the failure value. Entries that return nothing and leave no trace to
  // inspect answer true at once, so for them drive() checks only the escaping exception and the
  // number of console lines.
  std::function<bool()> answersFailure;
};

// Gadgets without a user area are passed over, so a dialog that has none counts as initialised.
bool allUserAreasInitialised(const GeDialog& dialog) {
  for (const DialogGadget& g : dialog.HostGadgets())
    if (g.userArea && !g.userArea->HostInitialised()) return false;
  return true;
}

// Loads a private copy of the plug-in into a host harness and offers the two steps the test
// repeats: nodeCalls() lists the entry points shared by all node classes, and drive() runs one
// entry point under failing memory. The harness stays loaded for the whole test, so console lines
// and document contents build up from call to call.
class EntryGuardTest : public testing::Test {
 protected:
  EntryGuardTest() {
    // The copy and the data folder are both in place before the test body starts the plug-in, so
    // it finds its files and its user data under root_.
    fs::copy(ZV_PLUGIN_FOLDER, root_ / "plugin", fs::copy_options::recursive);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  }
  // A destructor's body runs before the members are destroyed, so the plug-in is unloaded while
  // the harness and the temporary folder still exist.
  ~EntryGuardTest() override { host_.unload(); }

  // Runs the call with its k-th allocation failing, for k = 0 .. kFailingAllocations - 1, and checks each run.
  void drive(const std::string& owner, const EntryCall& call) {
    // The loop ends early once a run no longer reaches its failing allocation. A call that makes
    // two allocations each time fails at k = 0 and k = 1, completes at k = 2, and is not run for k
    // = 3.
    for (long k = 0; k < kFailingAllocations; ++k) {
      // The console is never cleared between runs, so its length now marks where this run's lines
      // will begin.
      const size_t before = host_.console().size();
      bool failureValue = false;
      armedCount = k;
      try {
        failureValue = call.answersFailure();
      } catch (...) {
        // Disarming comes first because building the failure message below allocates too, and must
        // not meet the failure still pending from this run.
        testsupport::disarmAllocationFailure();
        armedCount = -1;
        ADD_FAILURE() << call.name << " of " << owner << " let an exception reach the host (allocation " << k << ")";
        continue;
      }
      // Disarm before copying the console, which allocates. The result tells whether the armed
      // failure was actually met.
      const bool fired = testsupport::disarmAllocationFailure();
      armedCount = -1;
      std::vector<std::string> lines = host_.console();
      // Keeps only this run's lines: with 7 lines before the call and 8 after it, the first 7 are
      // dropped and one remains.
      lines.erase(lines.begin(), lines.begin() + long(before));
      // A line counts only if it starts with the plug-in's prefix, which rfind at position 0
      // tests, and also names the out-of-memory failure. Other output of the call is ignored.
      size_t reports = 0;
      for (const std::string& line : lines)
        if (line.rfind("Zorvan: ", 0) == 0 && line.find(" failed: out of memory") != std::string::npos) ++reports;
      // No report is accepted, because code may handle its own failed allocation and still answer
      // success. Once a guard has reported, there must be exactly one line and the host must have
      // received the failure value.
      if (reports > 0) {
        ++guardedFailures_;
        EXPECT_EQ(reports, 1u) << call.name << " of " << owner;
        EXPECT_TRUE(failureValue) << call.name << " of " << owner << " reported a failure but answered success";
      }
      // Nothing more to fail in this call.
      if (!fired) break;
    }
  }

  // The entries hold the raw node pointer and ask it for its data on each call, so the node must
  // live until they have all been driven.
  std::vector<EntryCall> nodeCalls(BaseList2D* node) {
    auto data = [node] { return node->GetNodeData(); };
    // In the short entries the comma operator arms first and then makes the call, in that
    // guaranteed order. The longer ones build their arguments before arming, so that an allocation
    // made by an argument does not use up the count meant for the plug-in.
    return {
        {"Message", [=] { return arm(), !data()->Message(node, kUnknownMessage, nullptr); }},
        {"GetDDescription",
         [=] {
           Description description;
           LONG flags = 0;
           arm();
           return !data()->GetDDescription(node, &description, flags);
         }},
        {"GetDParameter",
         [=] {
           GeData value;
           LONG flags = 0;
           const DescID id(1000);
           arm();
           return !data()->GetDParameter(node, id, value, flags);
         }},
        {"SetDParameter",
         [=] {
           LONG flags = 0;
           const DescID id(1000);
           const GeData value(LONG(1));
           arm();
           return !data()->SetDParameter(node, id, value, flags);
         }},
        {"GetDEnabling",
         [=] {
           const DescID id(1000);
           const GeData value;
           arm();
           return !data()->GetDEnabling(node, id, value, 0, nullptr);
         }},
        {"Init", [=] { return arm(), !data()->Init(node); }},
    };
  }

  testsupport::TemporaryFolder root_{"zv_e2e_guard"};
  HostHarness host_;
  // Counts runs, not entry points: one entry point can add up to kFailingAllocations to it.
  int guardedFailures_ = 0;
};

// For each registration, makes an instance where the kind needs one, attaches it where the host
// would keep it, collects its entry points and drives them before going on to the next. The
// failure value differs by kind and method, so each entry compares with its own.
TEST_F(EntryGuardTest, EveryRegisteredClassAnswersTheHostWhenItsMemoryRunsOut) {
  ASSERT_TRUE(host_.startPlugin(root_ / "plugin")) << host_.error();
  BaseDocument* doc = host_.document();
  // Tags are attached to this object and shaders to the material below, so both are driven as
  // parts of a document.
  BaseObject* carrier = BaseObject::Alloc(Ocube);
  doc->InsertObject(carrier, nullptr, nullptr);
  BaseMaterial* holder = BaseMaterial::Alloc(Mmaterial);
  doc->InsertMaterial(holder);
  BaseDraw* bd = doc->GetActiveBaseDraw();
  BaseDrawHelp bh(bd, doc);

  // Video posts belong to no document here; they are freed after the run.
  std::vector<PluginVideoPost*> videoPosts;
  for (const PluginRecord& record : host_.registrations()) {
    const std::string owner = HostHarness::describeRegistration(record);
    std::vector<EntryCall> calls;
    switch (record.kind) {
      case PluginKind::Tag: {
        BaseTag* tag = BaseTag::Alloc(record.id);
        ASSERT_NE(tag, nullptr) << owner;
        carrier->InsertTag(tag);
        calls = nodeCalls(tag);
        // The cast relies on the registration's kind: a class registered as a tag has TagData as
        // its node data. The other node kinds do the same with their own base class.
        auto* data = static_cast<TagData*>(tag->GetNodeData());
        calls.push_back({"Execute", [=] {
                           return arm(), data->Execute(static_cast<PluginTag*>(tag), doc, carrier, nullptr, 0, 0) ==
                                             EXECUTION_RESULT_MEMORYERROR;
                         }});
        // The draw help is captured by reference, which holds because the calls are driven inside
        // this loop, while it is still in scope.
        calls.push_back(
            {"Draw", [=, &bh] { return arm(), !data->Draw(static_cast<PluginTag*>(tag), carrier, bd, &bh); }});
        break;
      }
      case PluginKind::Object: {
        BaseObject* object = BaseObject::Alloc(record.id);
        ASSERT_NE(object, nullptr) << owner;
        doc->InsertObject(object, nullptr, nullptr);
        calls = nodeCalls(object);
        auto* data = static_cast<ObjectData*>(object->GetNodeData());
        calls.push_back({"GetDimension", [=] {
                           // The method returns nothing, so its failure shows only in the two
                           // vectors. Starting them at 1 means that zeros afterwards must have
                           // been written during the call.
                           Vector mp(1.0f), rad(1.0f);
                           arm();
                           data->GetDimension(static_cast<PluginObject*>(object), &mp, &rad);
                           return mp == Vector() && rad == Vector();
                         }});
        calls.push_back({"Draw", [=, &bh] {
                           return arm(),
                                  data->Draw(static_cast<PluginObject*>(object), DRAWPASS_OBJECT, bd, &bh) == FALSE;
                         }});
        calls.push_back({"GetVirtualObjects", [=] {
                           HierarchyHelp hh(doc, HIERARCHY_EDITOR);
                           arm();
                           BaseObject* made = data->GetVirtualObjects(static_cast<PluginObject*>(object), &hh);
                           // An object that was made despite the armed failure belongs to the
                           // caller and is freed here. Free may clear the pointer, so the entry's
                           // answer is then null even for a successful call.
                           if (made) BaseObject::Free(made);
                           return made == nullptr;
                         }});
        break;
      }
      case PluginKind::Shader: {
        BaseShader* shader = BaseShader::Alloc(record.id);
        ASSERT_NE(shader, nullptr) << owner;
        holder->InsertShader(shader);
        calls = nodeCalls(shader);
        auto* data = static_cast<ShaderData*>(shader->GetNodeData());
        calls.push_back({"InitRender", [=] {
                           InitRenderStruct irs;
                           irs.doc = doc;
                           arm();
                           return data->InitRender(static_cast<PluginShader*>(shader), &irs) == LOAD_UNKNOWN;
                         }});
        calls.push_back({"Output", [=] {
                           ChannelData cd;
                           arm();
                           return data->Output(static_cast<PluginShader*>(shader), &cd) == Vector(0.0f);
                         }});
        // Nothing comes back from this method, so the entry answers true and the run is judged by
        // the exception and the console alone.
        calls.push_back({"FreeRender", [=] {
                           arm();
                           data->FreeRender(static_cast<PluginShader*>(shader));
                           return true;
                         }});
        break;
      }
      case PluginKind::Material: {
        BaseMaterial* material = BaseMaterial::Alloc(record.id);
        ASSERT_NE(material, nullptr) << owner;
        doc->InsertMaterial(material);
        calls = nodeCalls(material);
        auto* data = static_cast<MaterialData*>(material->GetNodeData());
        calls.push_back(
            {"GetRenderInfo", [=] { return arm(), data->GetRenderInfo(static_cast<PluginMaterial*>(material)) == 0; }});
        calls.push_back({"InitRender", [=] {
                           InitRenderStruct irs;
                           irs.doc = doc;
                           arm();
                           return data->InitRender(static_cast<PluginMaterial*>(material), &irs) == LOAD_UNKNOWN;
                         }});
        calls.push_back({"FreeRender", [=] {
                           arm();
                           data->FreeRender(static_cast<PluginMaterial*>(material));
                           return true;
                         }});
        calls.push_back({"CalcSurface", [=] {
                           VolumeData vd;
                           arm();
                           data->CalcSurface(static_cast<PluginMaterial*>(material), &vd);
                           return true;
                         }});
        calls.push_back({"CalcTransparency", [=] {
                           VolumeData vd;
                           arm();
                           data->CalcTransparency(static_cast<PluginMaterial*>(material), &vd);
                           return true;
                         }});
        calls.push_back({"EditorImage", [=] {
                           // The bitmap is made and sized before arming, so only the plug-in's own
                           // drawing can run out of memory. The answer is kept in a variable so
                           // that the bitmap can be freed before returning.
                           BaseBitmap* bitmap = BaseBitmap::Alloc();
                           bitmap->Init(8, 8);
                           BaseThread thread;
                           arm();
                           const bool failed =
                               !data->EditorImage(static_cast<PluginMaterial*>(material), doc, &thread, bitmap);
                           BaseBitmap::Free(bitmap);
                           return failed;
                         }});
        break;
      }
      case PluginKind::Command: {
        CommandData* command = record.command;
        // A command is registered as a ready object, so its methods are called directly on it,
        // with no node to allocate or insert.
        calls = {
            {"Execute", [=] { return arm(), !command->Execute(doc); }},
            {"GetState", [=] { return arm(), command->GetState(doc) == 0; }},
            {"Message", [=] { return arm(), !command->Message(kUnknownMessage, nullptr); }},
            {"RestoreLayout",
             [=] {
               // Gives RestoreLayout a pointer that is not null; being static, the byte stays
               // valid after the entry returns.
               static char layoutData = 0;
               arm();
               return !command->RestoreLayout(&layoutData);
             }},
        };
        // A command whose window is open now: the window's own entries, which the host calls later on.
        if (command->Execute(doc) && host_.openWindow(record.id)) {
          // The entries below keep this raw pointer, so the window must stay open until they are
          // driven after the switch.
          GeDialog* window = host_.openWindow(record.id);
          const std::vector<EntryCall> windowCalls = {
              {"InitValues", [=] { return arm(), !window->InitValues(); }},
              {"Command",
               [=] {
                 const BaseContainer msg(kUnknownMessage);
                 arm();
                 return !window->Command(kUnknownMessage, msg);
               }},
              {"Message",
               [=] {
                 const BaseContainer msg(kUnknownMessage);
                 BaseContainer result;
                 arm();
                 return !window->Message(msg, result);
               }},
              {"CoreMessage",
               [=] {
                 const BaseContainer msg(kUnknownMessage);
                 arm();
                 return !window->CoreMessage(kUnknownMessage, msg);
               }},
              {"AskClose", [=] { return arm(), !window->AskClose(); }},
          };
          // Appended at the end, so the command's own entry points are driven before those of its
          // window.
          calls.insert(calls.end(), windowCalls.begin(), windowCalls.end());
        }
        break;
      }
      case PluginKind::VideoPost: {
        PluginVideoPost* videoPost = PluginVideoPost::Alloc(record.id);
        ASSERT_NE(videoPost, nullptr) << owner;
        videoPosts.push_back(videoPost);
        calls = nodeCalls(videoPost);
        auto* data = static_cast<VideoPostData*>(videoPost->GetNodeData());
        // The stage whose work allocates most: the export of the document when a frame begins.
        calls.push_back({"Execute", [=] {
                           // Job, output and stage description are built anew in every run and
                           // before arming, so a run that failed halfway leaves none of them to
                           // the next.
                           RenderJob job(RenderParameters{8, 6, 0, 0, 7, 5});
                           RenderOutput output(8, 6);
                           VideoPostStruct vps;
                           vps.vp = VP_FRAME;
                           vps.open = TRUE;
                           vps.job = &job;
                           vps.doc = doc;
                           vps.output = &output;
                           vps.renderFlags = RENDERFLAG_PICTURE_VIEWER;
                           arm();
                           return data->Execute(videoPost, &vps) == RENDER_FAILED;
                         }});
        break;
      }
      case PluginKind::Message: {
        MessageData* message = record.message;
        calls = {
            {"CoreMessage",
             [=] {
               const BaseContainer empty;
               arm();
               return !message->CoreMessage(kUnknownMessage, empty);
             }},
            {"GetTimer", [=] { return arm(), message->GetTimer() == 0; }},
        };
        break;
      }
      case PluginKind::CustomGui: {
        CustomGuiData* data = record.customGui;
        LONG* types = nullptr;
        // The call fills in the table pointer and returns the number of types. The count must be
        // above zero before types[0] is read below.
        ASSERT_GT(data->GetResourceDataType(types), 0) << owner;
        // Built once with memory available, then shared by the entries, which each hold a
        // reference to it.
        auto gui = std::make_shared<HostCustomGui>(data->GetResourceSym(), types[0], BaseContainer());
        ASSERT_EQ(gui->error(), "") << owner;
        // Looks up the function table installed under the same id as the registration. The Alloc
        // entry needs it to find the dialog belonging to a handle, which Free takes along with the
        // handle.
        const CustomGuiLibrary* library = nullptr;
        for (const InstalledLibrary& lib : HostState::get().libraries())
          if (lib.id == record.id) library = static_cast<const CustomGuiLibrary*>(lib.table);
        ASSERT_NE(library, nullptr) << owner;
        calls = {
            {"GetId", [=] { return arm(), data->GetId() == 0; }},
            {"GetResourceSym", [=] { return arm(), data->GetResourceSym() == nullptr; }},
            {"GetResourceDataType",
             [=] {
               LONG* table = nullptr;
               arm();
               // Both must hold: a count of zero and a table pointer still null, so the host is
               // never handed a table along with a failure.
               return data->GetResourceDataType(table) == 0 && !table;
             }},
            {"Alloc",
             [=] {
               const BaseContainer settings;
               arm();
               void* handle = data->Alloc(settings);
               if (handle) data->Free(handle, library->dialog(handle));
               return handle == nullptr;
             }},
            // The layout answers for itself, or its user area's Init, which it runs, answers for it.
            {"CreateLayout",
             [=] {
               arm();
               const bool laidOut = gui->dialog()->CreateLayout();
               return !laidOut || !allUserAreasInitialised(*gui->dialog());
             }},
            {"SetData",
             [=] {
               const TriStateData value{GeData(String("header")), false};
               arm();
               return !gui->dialog()->SetData(value);
             }},
            // A value that cannot be told comes back mixed, which changes nothing in the host's nodes.
            {"GetData", [=] { return arm(), gui->dialog()->GetData().mixed; }},
            {"Redraw",
             [=] {
               arm();
               gui->dialog()->Redraw();
               return true;
             }},
        };
        // The user areas of the GUI's dialog, drawn at the size of an attribute manager row. Every call keeps the
        // GUI until the calls are done.
        for (const DialogGadget& g : gui->dialog()->HostGadgets()) {
          if (!g.userArea) continue;
          GeUserArea* area = g.userArea;
          // The size is set once, before any failure is armed. With 300 by 25 pixels the last
          // column is 299 and the last row 24, the corner passed to DrawMsg below.
          area->HostResize(300, 25);
          calls.push_back({"Init of a user area", [area, gui] { return arm(), !area->Init(); }});
          calls.push_back({"DrawMsg of a user area", [area, gui] {
                             const BaseContainer msg(BFM_DRAW);
                             arm();
                             area->DrawMsg(0, 0, 299, 24, msg);
                             return true;
                           }});
        }
        break;
      }
      default:
        // A kind added later without a case here fails the test, so its entry points cannot go
        // untested unnoticed.
        ADD_FAILURE() << "no entry points known for " << owner;
        break;
    }
    for (const EntryCall& call : calls) drive(owner, call);
  }
  // Freed while the plug-in is still loaded, since the fixture unloads it only in its destructor.
  for (PluginVideoPost*& videoPost : videoPosts) PluginVideoPost::Free(videoPost);
  // The failures did reach the guards, not only code that handles its own.
  EXPECT_GT(guardedFailures_, 20);
}

}  // namespace
