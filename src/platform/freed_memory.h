#pragma once

// Gives the system back the heap memory this process has freed: after a big release (a
// report's renderer and all it drew) the allocator would otherwise keep it for later.

namespace pg::platform {

// Cheap when there is nothing to give back; safe from any thread.
void ReturnFreedMemory();

} // namespace pg::platform
