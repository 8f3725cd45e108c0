// The plug-in classes as the host holds them: each wrapper derives from a plug-in class and runs every entry
// point of the host's base through guardEntry, so that nothing thrown reaches the host and the host gets its
// failure value. A class takes the guard where the host gets its instances, e.g.
//   NodeData* MyTag::Alloc() { return new GuardedTagData<MyTag>("the light tag"); }
//   RegisterCommandPlugin(..., new GuardedCommandData<MyCommand>("the bake command"));
// The owner text names the class in the console line ("Zorvan: Message of the light tag failed: ...").
#pragma once

#include "c4d.h"
#include "source/EntryGuard.h"

// The entry points every node plug-in has (tags, objects, shaders, materials, video posts).
template <class Data>
class GuardedNodeData : public Data {
 public:
  // The pointer is kept as it is, without copying the text, so the text must outlive the instance;
  // a string literal, as in the examples above, does. The derived wrappers inherit this
  // constructor through their using declarations.
  explicit GuardedNodeData(const char* owner) : owner_(owner) {}

  // Data::Init is named with its class, which switches off virtual dispatch: a plain Init(node)
  // would land in this override again and recurse without end. The same holds for the other
  // wrappers. The entry points here are final, so a class derived from this one cannot replace a
  // guarded one by an unguarded one.
  Bool Init(GeListNode* node) final {
    return guardEntry("Init", owner_, Bool(FALSE), [&] { return Data::Init(node); });
  }
  // With no result to replace, guardEntry gets no failure value. A throw ends Data::Free where it
  // stands, so whatever it had still to release stays unreleased.
  void Free(GeListNode* node) final {
    guardEntry("Free", owner_, [&] { Data::Free(node); });
  }
  Bool Message(GeListNode* node, LONG type, void* data) final {
    return guardEntry("Message", owner_, Bool(FALSE), [&] { return Data::Message(node, type, data); });
  }
  // When the copy throws midway the host gets FALSE, but the members already written to dest keep
  // their new values.
  Bool CopyTo(NodeData* dest, GeListNode* source, GeListNode* destNode, LONG flags, AliasTrans* trn) final {
    return guardEntry("CopyTo", owner_, Bool(FALSE), [&] { return Data::CopyTo(dest, source, destNode, flags, trn); });
  }
  // The lambda captures by reference, so what Data writes to flags lands in the host's own
  // variable, even when a throw follows and the result is FALSE.
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) final {
    return guardEntry("GetDDescription", owner_, Bool(FALSE),
                      [&] { return Data::GetDDescription(node, description, flags); });
  }
  Bool GetDParameter(GeListNode* node, const DescID& id, GeData& data, LONG& flags) final {
    return guardEntry("GetDParameter", owner_, Bool(FALSE), [&] { return Data::GetDParameter(node, id, data, flags); });
  }
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& data, LONG& flags) final {
    return guardEntry("SetDParameter", owner_, Bool(FALSE), [&] { return Data::SetDParameter(node, id, data, flags); });
  }
  // Unlike in the three entry points above, flags comes by value here: only the returned Bool goes
  // back to the host.
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                    const BaseContainer* itemDescription) final {
    return guardEntry("GetDEnabling", owner_, Bool(FALSE),
                      [&] { return Data::GetDEnabling(node, id, data, flags, itemDescription); });
  }

 protected:
  // Protected because the derived wrappers pass it on. They must write this->owner_, since their
  // base depends on a template parameter and a bare owner_ would not be looked up there.
  const char* owner_;
};

// Adds the entry points that only tags have. Each is marked override, so a signature that differs
// from the host's stops the build instead of leaving a new, never called function beside an
// unguarded entry point.
template <class Data>
class GuardedTagData final : public GuardedNodeData<Data> {
 public:
  using GuardedNodeData<Data>::GuardedNodeData;

  // The host knows no result for a tag that failed: of those it has, running out of memory (what escapes a tag's
  // work, if anything does) is the one that is true, where a user's break would not be.
  LONG Execute(PluginTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt, LONG priority, LONG flags) override {
    return guardEntry("Execute", this->owner_, EXECUTION_RESULT_MEMORYERROR,
                      [&] { return Data::Execute(tag, doc, op, bt, priority, flags); });
  }
  Bool Draw(PluginTag* tag, BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh) override {
    return guardEntry("Draw", this->owner_, Bool(FALSE), [&] { return Data::Draw(tag, op, bd, bh); });
  }
};

template <class Data>
class GuardedObjectData final : public GuardedNodeData<Data> {
 public:
  using GuardedNodeData<Data>::GuardedNodeData;

  // An object whose size cannot be told has none.
  void GetDimension(PluginObject* op, Vector* mp, Vector* rad) override {
    // The entry point is void, yet the code below has to know whether it finished: the lambda
    // returns true at its end, and false is the failure value.
    const bool done = guardEntry("GetDimension", this->owner_, false, [&] {
      Data::GetDimension(op, mp, rad);
      return true;
    });
    if (done) return;
    // Both outputs are reset together, since Data may have written one before it threw: a midpoint
    // of (0, 50, 0) with an unset radius becomes two zero vectors. A null pointer is skipped.
    if (mp) *mp = Vector();
    if (rad) *rad = Vector();
  }
  Bool Draw(PluginObject* op, LONG drawPass, BaseDraw* bd, BaseDrawHelp* bh) override {
    return guardEntry("Draw", this->owner_, Bool(FALSE), [&] { return Data::Draw(op, drawPass, bd, bh); });
  }
  // The cast gives the failure value the type BaseObject*, which a bare nullptr lacks. Objects
  // that Data built before a throw do not reach the host, so Data has to release them itself.
  BaseObject* GetVirtualObjects(PluginObject* op, HierarchyHelp* hh) override {
    return guardEntry("GetVirtualObjects", this->owner_, static_cast<BaseObject*>(nullptr),
                      [&] { return Data::GetVirtualObjects(op, hh); });
  }
};

template <class Data>
class GuardedShaderData final : public GuardedNodeData<Data> {
 public:
  using GuardedNodeData<Data>::GuardedNodeData;

  // The failure value 0 has no info bit set.
  LONG GetRenderInfo(PluginShader* sh) override {
    return guardEntry("GetRenderInfo", this->owner_, LONG(0), [&] { return Data::GetRenderInfo(sh); });
  }
  // A throw becomes an error result, never LOAD_OK, so the host does not take a half prepared
  // shader for a ready one.
  LONG InitRender(PluginShader* sh, InitRenderStruct* irs) override {
    return guardEntry("InitRender", this->owner_, LOAD_UNKNOWN, [&] { return Data::InitRender(sh, irs); });
  }
  void FreeRender(PluginShader* sh) override {
    guardEntry("FreeRender", this->owner_, [&] { Data::FreeRender(sh); });
  }
  // A sample whose shading threw comes out black.
  Vector Output(PluginShader* sh, ChannelData* cd) override {
    return guardEntry("Output", this->owner_, Vector(0.0f), [&] { return Data::Output(sh, cd); });
  }
};

template <class Data>
class GuardedMaterialData final : public GuardedNodeData<Data> {
 public:
  using GuardedNodeData<Data>::GuardedNodeData;

  LONG GetRenderInfo(PluginMaterial* mat) override {
    return guardEntry("GetRenderInfo", this->owner_, LONG(0), [&] { return Data::GetRenderInfo(mat); });
  }
  LONG InitRender(PluginMaterial* mat, InitRenderStruct* irs) override {
    return guardEntry("InitRender", this->owner_, LOAD_UNKNOWN, [&] { return Data::InitRender(mat, irs); });
  }
  void FreeRender(PluginMaterial* mat) override {
    guardEntry("FreeRender", this->owner_, [&] { Data::FreeRender(mat); });
  }
  // The result travels through vd, not through a return value: after a throw vd holds whatever
  // Data had written by then, and no substitute colour is set.
  void CalcSurface(PluginMaterial* mat, VolumeData* vd) override {
    guardEntry("CalcSurface", this->owner_, [&] { Data::CalcSurface(mat, vd); });
  }
  void CalcTransparency(PluginMaterial* mat, VolumeData* vd) override {
    guardEntry("CalcTransparency", this->owner_, [&] { Data::CalcTransparency(mat, vd); });
  }
  // Pixels drawn before a throw stay in the bitmap; FALSE is what tells the host that the image is
  // not finished.
  Bool EditorImage(PluginMaterial* mat, BaseDocument* doc, BaseThread* thread, BaseBitmap* bitmap) override {
    return guardEntry("EditorImage", this->owner_, Bool(FALSE),
                      [&] { return Data::EditorImage(mat, doc, thread, bitmap); });
  }
};

template <class Data>
class GuardedVideoPostData final : public GuardedNodeData<Data> {
 public:
  using GuardedNodeData<Data>::GuardedNodeData;

  // Takes other arguments than a tag's Execute and has its own result codes, hence RENDER_FAILED
  // here in place of the tag's memory error.
  LONG Execute(PluginVideoPost* node, VideoPostStruct* vps) override {
    return guardEntry("Execute", this->owner_, RENDER_FAILED, [&] { return Data::Execute(node, vps); });
  }
};

// Commands are not nodes and have none of the node entry points, so this wrapper derives from Data
// directly and keeps its own owner text.
template <class Data>
class GuardedCommandData final : public Data {
 public:
  explicit GuardedCommandData(const char* owner) : owner_(owner) {}

  Bool Execute(BaseDocument* doc) override {
    return guardEntry("Execute", owner_, Bool(FALSE), [&] { return Data::Execute(doc); });
  }
  Bool ExecuteSubID(BaseDocument* doc, LONG subId) override {
    return guardEntry("ExecuteSubID", owner_, Bool(FALSE), [&] { return Data::ExecuteSubID(doc, subId); });
  }
  // A command whose state cannot be told is shown disabled.
  LONG GetState(BaseDocument* doc) override {
    // Zero carries neither the enabled nor the checked bit.
    return guardEntry("GetState", owner_, LONG(0), [&] { return Data::GetState(doc); });
  }
  // Entries added to subMenu before a throw remain in the host's container, although the result is
  // FALSE.
  Bool GetSubContainer(BaseDocument* doc, BaseContainer& subMenu) override {
    return guardEntry("GetSubContainer", owner_, Bool(FALSE), [&] { return Data::GetSubContainer(doc, subMenu); });
  }
  Bool RestoreLayout(void* secret) override {
    return guardEntry("RestoreLayout", owner_, Bool(FALSE), [&] { return Data::RestoreLayout(secret); });
  }
  String GetScriptName() override {
    return guardEntry("GetScriptName", owner_, String(), [&] { return Data::GetScriptName(); });
  }
  Bool Message(LONG type, void* data) override {
    return guardEntry("Message", owner_, Bool(FALSE), [&] { return Data::Message(type, data); });
  }

 private:
  const char* owner_;
};

// Guards a message plug-in, which like a command is no node and so holds the owner text itself.
template <class Data>
class GuardedMessageData final : public Data {
 public:
  explicit GuardedMessageData(const char* owner) : owner_(owner) {}

  Bool CoreMessage(LONG id, const BaseContainer& message) override {
    return guardEntry("CoreMessage", owner_, Bool(FALSE), [&] { return Data::CoreMessage(id, message); });
  }
  // Zero asks the host for no timer calls, so a class that fails here is left without them.
  LONG GetTimer() override {
    return guardEntry("GetTimer", owner_, LONG(0), [&] { return Data::GetTimer(); });
  }

 private:
  const char* owner_;
};

// Guards the class that creates and frees a custom GUI's instances, not the instances: calls the
// host makes on an allocated GUI do not pass through here.
template <class Data>
class GuardedCustomGuiData final : public Data {
 public:
  explicit GuardedCustomGuiData(const char* owner) : owner_(owner) {}

  LONG GetId() override {
    return guardEntry("GetId", owner_, LONG(0), [&] { return Data::GetId(); });
  }
  // Null tells the host that no GUI was created.
  void* Alloc(const BaseContainer& settings) override {
    return guardEntry("Alloc", owner_, static_cast<void*>(nullptr), [&] { return Data::Alloc(settings); });
  }
  void Free(void* handle, void* gui) override {
    guardEntry("Free", owner_, [&] { Data::Free(handle, gui); });
  }
  // The pointer is handed on unchanged, so the text Data returns must still exist after the call.
  const CHAR* GetResourceSym() override {
    return guardEntry("GetResourceSym", owner_, static_cast<const CHAR*>(nullptr),
                      [&] { return Data::GetResourceSym(); });
  }
  // A GUI whose data types cannot be told shows none.
  LONG GetResourceDataType(LONG*& table) override {
    // Data fills a local pointer, so that a table set just before a throw never reaches the host.
    LONG* types = nullptr;
    const LONG count =
        guardEntry("GetResourceDataType", owner_, LONG(0), [&] { return Data::GetResourceDataType(types); });
    // Keeps count and table in step: 2 types pass through with their table, while a throw, a count
    // of 0 or a count of -1 all give a null table and 0. The host's table is written in every
    // case.
    table = count > 0 ? types : nullptr;
    return count > 0 ? count : 0;
  }

 private:
  const char* owner_;
};
