/*
 * Gives every selected object an instance linked to it, with the same name and global matrix,
 * inserted right behind it. The insertions form one undo step, so a single undo removes them
 * together.
 */
#include "source/command/CreateInstancesCommand.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/command/CommandRegistration.h"
#include "source/command/DocumentChange.h"
#include "source/object/ZorvanInstanceObject.h"
#include "source/GuardedPluginData.h"

#include <memory>

Bool CreateInstancesCommand::Execute(BaseDocument* doc) {
  if (!doc) return TRUE;
  std::unique_ptr<AtomArray, void (*)(AtomArray*)> selection(AtomArray::Alloc(),
                                                             [](AtomArray* a) { AtomArray::Free(a); });
  if (!selection) return FALSE;
  doc->GetSelection(selection.get());
  // Leaves only objects in the array, which the cast to BaseObject in the loop relies on.
  selection->FilterObject(NOTOK, Obase);

  doc->StartUndo();
  for (LONG i = 0; i < selection->GetCount(); ++i) {
    auto* source = static_cast<BaseObject*>(selection->GetIndex(i));
    BaseObject* instance = BaseObject::Alloc(ID_ZORVAN_INSTANCE_OBJECT);
    if (!instance) continue;
    instance->GetDataInstance()->SetLink(ZORVAN_INSTANCE_LINK, source);
    doc->InsertObject(instance, nullptr, source);
    // Set after the insertion, because a global matrix is turned into a local one relative to the
    // parent the object has by then.
    instance->SetMg(source->GetMg());
    instance->SetName(source->GetName());
    doc->AddUndo(HOST_UNDO_NEW, instance);
  }
  // Counted after the filter, so a selection without any object also gets the single unlinked
  // instance.
  if (selection->GetCount() == 0) {
    if (BaseObject* instance = BaseObject::Alloc(ID_ZORVAN_INSTANCE_OBJECT)) {
      doc->InsertObject(instance, nullptr, nullptr);
      doc->SetActiveObject(instance, SELECTION_NEW);
      doc->AddUndo(HOST_UNDO_NEW, instance);
    }
  }
  doc->EndUndo();
  announceDocumentChange(doc, true);
  return TRUE;
}

bool registerCreateInstancesCommand() {
  return registerNamedCommand(
      ID_CREATE_INSTANCES_COMMAND, IDS_ZORVAN_INSTANCE, 0x20000000, "instance.tif", "Creates Instances",
      []() -> CommandData* { return new GuardedCommandData<CreateInstancesCommand>("the create-instances command"); });
}
