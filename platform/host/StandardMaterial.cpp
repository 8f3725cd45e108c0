#include "platform/host/StandardMaterial.h"

#include "platform/host/BaseMaterial.h"
#include "platform/host/HostIds.h"

namespace {

// The channel switches lie in the material's settings, one bool per channel from this id on.
constexpr LONG channelStateBase = 1900;

}  // namespace

Bool GetChannelState(const BaseMaterial* mat, LONG channel) {
  if (!mat || mat->GetType() != Mmaterial) return FALSE;
  return mat->GetDataInstance()->GetBool(channelStateBase + channel, FALSE);
}

void SetChannelState(BaseMaterial* mat, LONG channel, Bool on) {
  if (!mat || mat->GetType() != Mmaterial) return;
  mat->GetDataInstance()->SetBool(channelStateBase + channel, on);
}
