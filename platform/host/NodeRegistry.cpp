/*
 * Maps serial numbers to nodes under one mutex. Serials count up from 1 and are not handed out
 * again, so a removed one finds null unless rebind enters it anew.
 */
#include "platform/host/NodeRegistry.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
  std::mutex mutex;
  std::uint64_t next = 1;
  std::unordered_map<std::uint64_t, BaseList2D*> nodes;
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: nodes may be freed during process exit
  return *r;
}

}  // namespace

namespace NodeRegistry {

std::uint64_t add(BaseList2D* node) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::uint64_t serial = r.next++;
  r.nodes.emplace(serial, node);
  return serial;
}

void remove(std::uint64_t serial) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.nodes.erase(serial);
}

void rebind(std::uint64_t serial, BaseList2D* node) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Indexing also inserts, so this works for a serial that is no longer in the map.
  r.nodes[serial] = node;
}

BaseList2D* find(std::uint64_t serial) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.nodes.find(serial);
  // The lock ends with the return and does not keep the node alive for the caller.
  return it == r.nodes.end() ? nullptr : it->second;
}

}  // namespace NodeRegistry
