// What the scene-graph suites share: the message of the ZorvanException an action throws, a uid list as a
// standard vector, and a bind pass over one node.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/FailureText.h"
#include "utils/containers/ZorvanVector.h"

namespace testsupport {

// The message of the ZorvanException an action throws.
inline constexpr auto messageOf = failureText<Zorvan::ZorvanException>;

inline std::vector<uint32_t> listOf(const Zorvan::Vector<uint32_t>& uids) {
  return std::vector<uint32_t>(uids.begin(), uids.end());
}

// The bind pass on this node alone, as finalise runs it on each node.
inline void bind(Zorvan::SceneNode& node) {
  Zorvan::NodeVisitor binder(Zorvan::VISIT_BIND_UIDS);
  node.doVisit(binder);
}

}  // namespace testsupport
