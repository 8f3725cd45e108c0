// Scenes of many objects are mostly one long run of model elements, each written from its own node alone. Such a
// run is formatted in blocks of nodes on several threads, and the blocks go into the stream in order: the same
// bytes as writing the nodes one after the other, with the text of only a few blocks held at a time.
//
// Model elements write their numbers with appendNumber, whose text is the same in every stream, never with the
// stream's own writeDouble.
#pragma once

#include <cstdint>

#include "sdk/scene/SceneNode.h"
#include "utils/streams/OStream.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

struct WriteOptions;

// Runs of fewer model nodes are written on the calling thread.
inline constexpr uint64_t minThreadedModelRun = 4096;

// The workers a long run is formatted on unless told otherwise, the calling thread one of them: one fewer than the
// processors, leaving one to the host, and at most two; a run takes no more of them than the thread-count rule
// (runnerThreadsFor) gives for its blocks of nodes. Each worker writes the blocks it formats itself, in their turn,
// between the nodes of the next block it formats: the system copies a block into the file about a tenth faster from
// the cache of the core that wrote it. A worker takes a little longer to format a block than the stream takes to
// write it, so two such workers keep the stream nearly busy with nobody waiting; a third would run ahead and only
// sleep for free room, or leave its blocks to other cores. Each worker holds two blocks of text in a megabyte and
// more of room each while the run is written, taken from the large arrays' memory, which keeps it for the next runs,
// as fresh memory costs the kernel a clearing of every page.
unsigned defaultModelRunWorkers();

// Writes the run of model nodes that starts at children[first] (one of them) at depth, each followed by a line
// feed unless it is the last of children, and returns the index after the run, formatting a long run on up to
// workers threads, the calling thread included (fewer than two: on the calling thread alone), which write to the
// stream one at a time. A failure of any node of the run is thrown as writing it alone would throw it,
// after the threads have stopped.
uint64_t writeModelRun(const Vector<Reference<SceneNode>>& children, uint64_t first, OStream& stream, unsigned depth,
                       const WriteOptions& options, unsigned workers = defaultModelRunWorkers());

}  // namespace Zorvan
