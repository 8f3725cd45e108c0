// Which host nodes exist right now, by serial number, so that links held in containers resolve only to
// live nodes (a link to a freed node reads as null). Process-wide and locked: nodes are made on any thread.
#pragma once

#include <cstdint>

class BaseList2D;

namespace NodeRegistry {

std::uint64_t add(BaseList2D* node);
void remove(std::uint64_t serial);
BaseList2D* find(std::uint64_t serial);
// Points a serial number at another node.
void rebind(std::uint64_t serial, BaseList2D* node);

}  // namespace NodeRegistry
