/*
 * Ties one BaseSelect to each tag, from the constructor to the destructor.
 */
#include "platform/host/SelectionTag.h"

#include "platform/host/BaseSelect.h"
#include "platform/host/HostIds.h"

SelectionTag::SelectionTag(LONG type) : BaseTag(type), selection_(BaseSelect::Alloc()) {}

SelectionTag::~SelectionTag() { BaseSelect::Free(selection_); }

SelectionTag* SelectionTag::Alloc(LONG type) { return type == Tpolygonselection ? new SelectionTag(type) : nullptr; }

C4DAtom* SelectionTag::cloneAtom(LONG flags) const {
  auto* tag = new SelectionTag(GetType());
  copyBaseTo(tag, flags);
  // Copies the contents, not the pointer, since each tag frees its own selection.
  selection_->CopyTo(tag->selection_);
  return tag;
}
